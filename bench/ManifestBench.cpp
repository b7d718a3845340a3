// Reading a resource manifest as large as the updater accepts (16 MiB): the assets object holds
// some 150,000 entries, and a version file of the same size holds one object of some 400,000
// keys. Reading must stay linear in the number of keys; the goal is under 1 s for either.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "engine/network/Manifest.h"

namespace {

constexpr size_t kManifestBytes = size_t(16) << 20;

// A manifest of 16 MiB at most, its asset names in descending order (the opposite of the order a
// sorted object would give).
const std::string& largeManifest() {
    static const std::string text = [] {
        std::string t = R"({"version": "2.0.1", "packageUrl": "https://example.org/pack/", "assets": {)";
        const std::string closing = R"(}, "searchPaths": ["Resouce2"]})";
        for (int i = 9999999;; --i) {
            std::string entry = "\"Resouce2/images/pic_" + std::to_string(i) +
                                ".png\": {\"md5\": \"0cc175b9c0f1b6a831c399e269772661\", \"size\": " +
                                std::to_string(1000 + i % 50000) + "}";
            if (t.size() + entry.size() + 1 + closing.size() > kManifestBytes) break;
            if (t.back() != '{') t += ',';
            t += entry;
        }
        return t + closing;
    }();
    return text;
}

// A version file of 16 MiB at most: "version" and one object of short keys.
const std::string& largeVersionFile() {
    static const std::string text = [] {
        std::string t = R"({"version": "2.0.1", "padding": {)";
        for (int i = 0;; ++i) {
            std::string entry = "\"k" + std::to_string(i) + "\": " + std::to_string(i % 10);
            if (t.size() + entry.size() + 3 > kManifestBytes) break;
            if (t.back() != '{') t += ',';
            t += entry;
        }
        return t + "}}";
    }();
    return text;
}

void BM_ReadLargeManifest(benchmark::State& state) {
    const std::string& text = largeManifest();
    size_t assets = 0;
    for (auto _ : state) {
        eng::Manifest m;
        if (!m.parse(text)) state.SkipWithError("the manifest did not read");
        assets = m.getAssets().size();
        benchmark::DoNotOptimize(assets);
    }
    state.counters["assets"] = double(assets);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLargeManifest)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadLargeVersionFile(benchmark::State& state) {
    const std::string& text = largeVersionFile();
    for (auto _ : state) {
        eng::Manifest m;
        if (!m.parse(text)) state.SkipWithError("the version file did not read");
        benchmark::DoNotOptimize(m.getVersion());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadLargeVersionFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
