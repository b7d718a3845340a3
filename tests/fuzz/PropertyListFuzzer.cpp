// Feeds arbitrary bytes to the property-list reader, as a data file from a careless pack would
// reach it, then reads every value the way the game does (every type through every getter, the
// geometry strings of sprite sheets) and writes the result back.
//
// Oracle: besides the sanitizers, what the writer makes of a value must read back to the same
// text when written again (write, read, write gives the first text), so a value the reader
// accepts is one the game can also save.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;
// Deeper nesting than any data file has; the walk stops there (the reader has its own bound).
constexpr int kMaxDepth = 64;

// Every read adds to this, which is stored once per input, so the optimiser keeps the reads.
uint64_t gSum = 0;
volatile uint64_t gSink = 0;

void touchScalars(const eng::Value& v) {
    gSum += static_cast<uint64_t>(v.asInt()) + static_cast<uint64_t>(v.asInt64());
    gSum += (v.asFloat() > 0 ? 1 : 0) + (v.asDouble() < 0 ? 2 : 0);
    gSum += v.asBool() ? 1 : 0;
    gSum += v.asString().size() + v.stringView().size();
    gSum += v.asValueVector().size() + v.asValueMap().size();
    if (v.isString()) {
        const std::string_view s = v.stringView();
        const eng::Rect r = eng::PropertyList::rectFromString(s);
        const eng::Vec2 p = eng::PropertyList::pointFromString(s);
        const eng::Size z = eng::PropertyList::sizeFromString(s);
        gSum += (r.size.width + p.x + z.height > 0) ? 1 : 0;
        gSum += static_cast<uint64_t>(eng::parseLeadingInt(s)) + (eng::parseLeadingDouble(s) > 0 ? 1 : 0);
    }
}

void walk(const eng::Value& v, int depth) {
    touchScalars(v);
    if (depth >= kMaxDepth) return;
    if (v.isVector()) {
        for (const eng::Value& item : v.asValueVector()) walk(item, depth + 1);
    } else if (v.isMap()) {
        const eng::ValueMap& map = v.asValueMap();
        for (const auto& [key, item] : map) {
            // Looked up by key as the game does: the first entry of that key answers.
            gSum += map.find(key) != nullptr ? 1 : 0;
            walk(item, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    if (size > kMaxInput) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const eng::Value root = eng::PropertyList::readFromBytes(bytes, "fuzz");
    walk(root, 0);
    // The typed readers the game's tables use.
    walk(eng::Value(eng::PropertyList::readValueMapFromBytes(bytes, "fuzz")), 0);
    walk(eng::Value(eng::PropertyList::readValueVectorFromBytes(bytes, "fuzz")), 0);
    gSink = gSum;

    const std::string written = eng::PropertyList::writeToString(root);
    const eng::Value again = eng::PropertyList::readFromBytes(written, "fuzz-written");
    if (eng::PropertyList::writeToString(again) != written) std::abort();
    return 0;
}
