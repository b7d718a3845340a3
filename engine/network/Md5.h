#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// MD5 message digest, used to check downloaded files against their manifest entry. It is a
// checksum against damaged or wrong files here, not a defence against a forged package.
//
//   Md5 m; m.update(chunk1); m.update(chunk2); std::string hex = m.hexDigest();
class Md5 {
  public:
    Md5() { reset(); }

    void reset();
    void update(const void* data, size_t length);
    void update(std::string_view data) { update(data.data(), data.size()); }
    // The 32 lower-case hex digits of everything fed so far. The object is reset afterwards.
    std::string hexDigest();

    static std::string hexOf(std::string_view data);
    // Digest of a whole file read in chunks; "" when the file cannot be read.
    static std::string hexOfFile(const std::string& path);

  private:
    void transform(const uint8_t block[64]);

    std::array<uint32_t, 4> _state{};
    uint64_t _bytes = 0;  // total length fed, for the final padding
    std::array<uint8_t, 64> _buffer{};
};

}  // namespace eng
