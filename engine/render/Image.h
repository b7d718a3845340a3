#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

// A decoded picture: width x height RGBA pixels, 8 bits a channel, straight (not premultiplied)
// alpha, row 0 the top row. PNG is the only file format the game ships.
class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<uint8_t> rgba);

    // Reads the size from a PNG file's header without decoding it. False (and the sizes left
    // alone) when the file cannot be opened or is not a PNG; `why` then says what was wrong.
    static bool readPngSize(const std::string& path, int& width, int& height, std::string* why = nullptr);

    // Decodes a whole PNG file / PNG bytes into RGBA. False on failure, with one log line naming
    // the file (or `what` for bytes).
    bool initWithPngFile(const std::string& path);
    bool initWithPngData(std::span<const uint8_t> bytes, const std::string& what);

    // The pixels as RGBA PNG bytes. False (with a log line) for an empty picture.
    bool encodePng(std::string& out) const;
    // Writes the pixels as an RGBA PNG through FileUtils (atomic; a relative path goes under the
    // writable folder). False (with a log line) when the file cannot be written.
    bool saveToPng(const std::string& path) const;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }
    const std::vector<uint8_t>& getPixels() const { return _rgba; }
    std::vector<uint8_t>& pixels() { return _rgba; }
    // The pixel at (x, y), y counted from the top row; transparent black outside the picture.
    uint32_t pixelAt(int x, int y) const;

    // Turns the picture upside down in place (render targets keep the bottom row first).
    void flipVertically();

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _rgba;
};

// RGBA bytes of one pixel packed as 0xRRGGBBAA, for readable comparisons in tests and logs.
constexpr uint32_t packRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

}  // namespace eng
