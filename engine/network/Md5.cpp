/*
 * Computes MD5 digests of data that arrives in pieces, in memory or from a file. Input passes
 * through update(), which hands each full 64-byte block to transform() and keeps the remainder in
 * _buffer; transform() folds the block into the four words of _state. hexDigest() pads through the
 * same update(), prints the state and resets it, so one object can hash one message after another.
 */
#include "engine/network/Md5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace eng {

namespace {

// Per-step left rotations, four per round.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// `n` must be 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
uint32_t rotl(uint32_t x, uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

void Md5::reset() {
    _state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    _bytes = 0;
}

void Md5::transform(const uint8_t block[64]) {
    uint32_t m[16];
    // Words are built low byte first by shifts, so the result doesn't depend on the host's byte
    // order or the block's alignment.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f, g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = d;
        // The order matters: `c` must take `b` before the next line overwrites it.
        d = c;
        c = b;
        b = b + rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = next;
    }
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
}

void Md5::update(const void* data, size_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Taken before _bytes grows, as the count also tells how full _buffer is.
    size_t used = static_cast<size_t>(_bytes % 64);
    _bytes += length;
    if (used) {
        const size_t take = std::min(length, 64 - used);
        std::memcpy(_buffer.data() + used, p, take);
        p += take;
        length -= take;
        used += take;
        if (used < 64) return;
        transform(_buffer.data());
    }
    for (; length >= 64; p += 64, length -= 64) transform(p);
    // The tail goes to the start of _buffer: by now it was either empty or has just been
    // transformed.
    if (length) std::memcpy(_buffer.data(), p, length);
}

std::string Md5::hexDigest() {
    // Saved first, because the padding below also passes through update() and raises _bytes.
    const uint64_t bits = _bytes * 8;
    static const uint8_t kPad[64] = {0x80};
    const size_t used = static_cast<size_t>(_bytes % 64);
    // Pads to 56 modulo 64, leaving 8 bytes for the length: 3 used bytes get 53, while 60 get 60
    // and spill into another block. At least one byte is added, for the 0x80 marker.
    update(kPad, used < 56 ? 56 - used : 120 - used);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
    update(length, 8);

    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint32_t word : _state)
        for (int i = 0; i < 4; ++i) {
            // Low byte first: the word 0x67452301 prints as "01234567".
            const auto byte = static_cast<uint8_t>(word >> (8 * i));
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    reset();
    return out;
}

std::string Md5::hexOf(std::string_view data) {
    Md5 m;
    m.update(data);
    return m.hexDigest();
}

std::string Md5::hexOfFile(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return {};
    Md5 m;
    char chunk[64 * 1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) m.update(chunk, n);
    // fread() returns 0 both at the end and on an error; without this check a partly read file
    // would yield a plausible digest.
    if (std::ferror(f.get())) return {};
    return m.hexDigest();
}

}  // namespace eng
