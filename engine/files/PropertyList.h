#pragma once

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

// XML property lists: `<plist version="1.0">` around one value, which is a <dict> (keys and values
// in file order), an <array>, a <string>, an <integer> (64-bit), a <real>, <true/> or <false/>.
// <date> and <data> are read as their text (data without its line breaks); a written file holds
// only the types above, and a Null value is written as an empty string.
//
// Bad input never throws: a reader logs one line that names the source and gives Null or an empty
// container.
namespace eng::PropertyList {

// The root value of the property list in `bytes`; Null when they are not one. `source` names the
// bytes in log lines. The bytes are copied once and parsed in place; the longer strings of the
// result stay in that copy (see TextBuffer) rather than each being copied out.
Value readFromBytes(std::string_view bytes, std::string_view source = "memory");
// The same, taking over `bytes` (moved in) instead of copying them.
Value readFromBuffer(std::string bytes, std::string_view source);
// The root as a dict or an array; a root of another type reads as empty, with a log line.
ValueMap readValueMapFromBytes(std::string_view bytes, std::string_view source = "memory");
ValueVector readValueVectorFromBytes(std::string_view bytes, std::string_view source = "memory");

// Files, by name through the search paths or by absolute path (see FileUtils::fullPathForFilename).
// A missing or unreadable file, or one whose root is of the other type, reads as empty.
Value readFile(std::string_view name);
ValueMap readValueMapFile(std::string_view name);
ValueVector readValueVectorFile(std::string_view name);

// XML text of a whole property list, tab-indented, UTF-8.
std::string writeToString(const Value& root);
std::string writeToString(const ValueMap& root);
std::string writeToString(const ValueVector& root);
// Replaces the file at `path` atomically (see FileUtils::writeStringToFile); false when it failed.
bool writeToFile(const ValueMap& root, std::string_view path);
bool writeToFile(const ValueVector& root, std::string_view path);

// Geometry as sprite sheets write it: "{{x,y},{w,h}}", "{x,y}", "{w,h}". Spaces anywhere between
// the parts are fine; malformed text gives zero.
Rect rectFromString(std::string_view text);
Vec2 pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);

}  // namespace eng::PropertyList
