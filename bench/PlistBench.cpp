// Reading a screenplay: the bare XML parse of the bytes (a document tree, no Values) against our
// read into Values. A screenplay is a plain array of strings, which is read without a tree; the
// goal is at least 80 % of the bare parse's speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"

namespace {

// A screenplay-shaped property list: a root array of Japanese lines with inline commands, some
// with characters that have to be escaped.
const std::string& screenplayBytes() {
    static const std::string bytes = [] {
        static const char* const kCommands[] = {
            "<Speaker|Zefina>", "<Effect|WhiteFlash>",    "<Character|Hikari|Happy>",
            "<Pause|0.5>",      "<SE|SE_BTN_Decide.mp3>", "<Background|bg_lobby.png|1>",
        };
        static const char* const kText[] = {
            "あいうえお、かきくけこ。",   "さしすせそ…たちつてと！",  "「なにぬねの」とはまみむめも？",
            "やゆよ、らりるれろ。わをん", "A & B は <同じ> ではない",
        };
        eng::ValueVector lines;
        lines.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            std::string line = kCommands[i % 6];
            line += kText[i % 5];
            line += kCommands[(i + 1) % 6];
            line += kText[(i + 2) % 5];
            if (i % 7 == 0) line += "<Effect|Shake>";
            lines.emplace_back(std::move(line));
        }
        return eng::PropertyList::writeToString(lines);
    }();
    return bytes;
}

void BM_PugixmlParseScreenplay(benchmark::State& state) {
    const std::string& bytes = screenplayBytes();
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(result.status);
        benchmark::DoNotOptimize(doc.first_child().internal_object());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PugixmlParseScreenplay);

void BM_PropertyListReadScreenplay(benchmark::State& state) {
    const std::string& bytes = screenplayBytes();
    for (auto _ : state) {
        eng::ValueVector lines = eng::PropertyList::readValueVectorFromBytes(bytes, "screenplay");
        if (lines.size() != 10000) state.SkipWithError("screenplay did not read back whole");
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PropertyListReadScreenplay);

// The file path: the bytes read from the file are handed over and parsed where they are.
void BM_PropertyListReadScreenplayFromBuffer(benchmark::State& state) {
    const std::string& bytes = screenplayBytes();
    for (auto _ : state) {
        std::string buffer = bytes;  // stands for the file read
        eng::Value lines = eng::PropertyList::readFromBuffer(std::move(buffer), "screenplay");
        benchmark::DoNotOptimize(lines.asValueVector().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PropertyListReadScreenplayFromBuffer);

// Both parses in turn on the same bytes, so that the load of the machine falls on both alike.
// speed_vs_bare_parse is our reading speed as a share of the bare parse's (1.0: as fast); the goal
// is at least 0.8.
void BM_PropertyListReadVersusBareParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& bytes = screenplayBytes();
    Clock::duration bare{}, ours{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            pugi::xml_document doc;
            pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(result.status);
        }
        const auto t1 = Clock::now();
        {
            eng::ValueVector lines = eng::PropertyList::readValueVectorFromBytes(bytes, "screenplay");
            benchmark::DoNotOptimize(lines.data());
        }
        const auto t2 = Clock::now();
        bare += t1 - t0;
        ours += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["speed_vs_bare_parse"] =
        ours.count() > 0 ? static_cast<double>(bare.count()) / static_cast<double>(ours.count()) : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PropertyListReadVersusBareParse)->UseManualTime();

// A sprite sheet: dicts of short strings, integers and bools, read through the document tree.
const std::string& sheetBytes() {
    static const std::string bytes = [] {
        eng::ValueMap frames;
        for (int i = 0; i < 2000; ++i) {
            eng::ValueMap frame;
            frame.set("frame", eng::Value("{{" + std::to_string(i % 40 * 32) + "," +
                                          std::to_string(i / 40 * 32) + "},{32,32}}"));
            frame.set("offset", eng::Value("{0,0}"));
            frame.set("rotated", eng::Value(i % 3 == 0));
            frame.set("sourceColorRect", eng::Value("{{0,0},{32,32}}"));
            frame.set("sourceSize", eng::Value("{32,32}"));
            frames.set("Zefina_" + std::to_string(i) + "_basic.png", eng::Value(std::move(frame)));
        }
        eng::ValueMap root;
        root.set("frames", eng::Value(std::move(frames)));
        root.set("metadata", eng::Value(eng::ValueMap{{"format", eng::Value(2)},
                                                      {"textureFileName", eng::Value("a.png")}}));
        return eng::PropertyList::writeToString(root);
    }();
    return bytes;
}

void BM_PugixmlParseSheet(benchmark::State& state) {
    const std::string& bytes = sheetBytes();
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(result.status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PugixmlParseSheet);

void BM_PropertyListReadSheet(benchmark::State& state) {
    const std::string& bytes = sheetBytes();
    for (auto _ : state) {
        eng::ValueMap sheet = eng::PropertyList::readValueMapFromBytes(bytes, "sheet");
        if (sheet.size() != 2) state.SkipWithError("sheet did not read back whole");
        benchmark::DoNotOptimize(sheet.begin());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PropertyListReadSheet);

void BM_PropertyListWriteScreenplay(benchmark::State& state) {
    const std::string& bytes = screenplayBytes();
    eng::ValueVector lines = eng::PropertyList::readValueVectorFromBytes(bytes, "screenplay");
    for (auto _ : state) {
        std::string out = eng::PropertyList::writeToString(lines);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PropertyListWriteScreenplay);

}  // namespace
