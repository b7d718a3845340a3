/*
 * Holds a picture as tightly packed RGBA rows, four bytes a pixel, and converts it from and to PNG
 * with libpng's simplified API. File loading goes through initWithPngData and saving through
 * encodePng, so the checks and the pixel format are in one place. Outside a failed constructor
 * call, which empties the picture, width, height and pixels change together only after a decode
 * has succeeded.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk: length (4), type (4), width (4), height (4).
constexpr size_t kPngHeaderBytes = 24;
// Pictures larger than this in either direction are refused rather than allocated.
constexpr uint32_t kMaxSide = 16384;

// Widened before shifting, because a byte of 0x80 or more shifted by 24 would not fit in an int.
// The bytes 00 00 01 00 give 256.
uint32_t readBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _rgba(std::move(rgba)) {
    // Negative sides are caught first, as the cast to size_t would turn them into huge numbers. A
    // 2x3 picture needs exactly 24 bytes; any other length leaves it empty.
    if (_width < 0 || _height < 0 || _rgba.size() != size_t(_width) * size_t(_height) * 4) {
        _width = _height = 0;
        _rgba.clear();
    }
}

// Reads the header alone and decodes nothing, so it is cheap but does not prove that the rest of
// the file is intact. width and height are left alone on failure, and why may be null.
bool Image::readPngSize(const std::string& path, int& width, int& height, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (why) *why = "cannot be opened";
        return false;
    }
    uint8_t head[kPngHeaderBytes] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // The chunk type is at offset 12, after the 8-byte signature and the 4-byte length; width and
    // height follow at 16 and 20. A file shorter than the header fails on gcount.
    if (in.gcount() != std::streamsize(sizeof head) || std::memcmp(head, kPngSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        if (why) *why = "is not a PNG file";
        return false;
    }
    uint32_t w = readBigEndian32(head + 16), h = readBigEndian32(head + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        if (why) *why = "has an unusable size " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

bool Image::initWithPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("image: \"%s\" cannot be opened", path.c_str());
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return initWithPngData(bytes, path);
}

bool Image::initWithPngData(std::span<const uint8_t> bytes, const std::string& what) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng refuses the structure unless the version is set and the rest starts out zeroed.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        log("image: expected a PNG picture in \"%s\", found: %s", what.c_str(), img.message);
        png_image_free(&img);
        return false;
    }
    // Must come before the buffer is allocated: even at the largest size allowed, 16384x16384, it
    // takes 1 GiB.
    if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
        log("image: \"%s\" has an unusable size %ux%u", what.c_str(), img.width, img.height);
        png_image_free(&img);
        return false;
    }
    // Set between the two read calls: it makes libpng convert any kind of PNG to 8-bit RGBA, and
    // PNG_IMAGE_SIZE computes the buffer from it.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        log("image: \"%s\" could not be decoded: %s", what.c_str(), img.message);
        png_image_free(&img);
        return false;
    }
    _width = int(img.width);
    _height = int(img.height);
    // Moved in only now, so a failed load keeps the earlier picture.
    _rgba = std::move(rgba);
    return true;
}

bool Image::encodePng(std::string& out) const {
    if (empty()) {
        log("image: nothing to encode (empty picture)");
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(_width);
    img.height = png_uint_32(_height);
    img.format = PNG_FORMAT_RGBA;

    png_alloc_size_t size = 0;
    // First pass, which only measures. This is a macro that takes img and size by name, hence no
    // '&'.
    if (!png_image_write_get_memory_size(img, size, 0, _rgba.data(), 0, nullptr)) {
        log("image: a %d x %d picture could not be encoded: %s", _width, _height, img.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, _rgba.data(), 0, nullptr)) {
        log("image: a %d x %d picture could not be encoded: %s", _width, _height, img.message);
        out.clear();
        return false;
    }
    // size now holds the bytes really written.
    out.resize(size);
    return true;
}

bool Image::saveToPng(const std::string& path) const {
    std::string bytes;
    if (!encodePng(bytes)) {
        log("image: \"%s\" not written", path.c_str());
        return false;
    }
    return FileUtils::shared().writeDataToFile(bytes, path);
}

uint32_t Image::pixelAt(int x, int y) const {
    // Also guards the index below, which would otherwise leave the buffer or land in a
    // neighbouring row.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    // In a picture 10 wide, pixel (3, 2) is number 23 and starts at byte 92.
    const uint8_t* p = &_rgba[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return packRgba(p[0], p[1], p[2], p[3]);
}

void Image::flipVertically() {
    const size_t stride = size_t(_width) * 4;
    // With 5 rows, 0 and 4 then 1 and 3 are swapped and row 2 stays. An empty picture starts with
    // bottom at -1, so nothing runs.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(_rgba.begin() + std::ptrdiff_t(top * stride),
                         _rgba.begin() + std::ptrdiff_t((top + 1) * stride),
                         _rgba.begin() + std::ptrdiff_t(bottom * stride));
}

}  // namespace eng
