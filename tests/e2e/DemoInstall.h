#pragma once

// What the end-to-end runs share: an installation of the demo pack as a finished first run leaves
// it, a checkpoint to continue from, the game run in this process as the headless host runs it,
// and its trace read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/backend/HostRunner.h"
#include "engine/backend/Script.h"
#include "engine/backend/Trace.h"
#include "engine/backend/TracingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/app/AppDelegate.h"

namespace demo_install {

namespace fs = std::filesystem;
using Json = nlohmann::json;

inline const std::string kDemo = ZEFINA_DEMO_DATA;
inline const std::string kGenerated = std::string(ZEFINA_BUILD_DIR) + "/demo";

// The stored manifest and the unpacked package files under "Resouce2", as after the download.
inline void seedInstalledPackage(const fs::path& writable) {
    fs::copy(kGenerated + "/server/project.manifest", writable / "project.manifest");
    fs::create_directories(writable / "Resouce2");
    fs::copy(kDemo + "/package", writable / "Resouce2", fs::copy_options::recursive);
}

// A configuration whose checkpoint is `screenplay`, for "前回の続きから".
inline void seedCheckpoint(const fs::path& writable, const std::string& screenplay, bool mapUnlocked) {
    fs::create_directories(writable / "Config");
    std::ofstream(writable / "Config" / "config.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>SCP</key>\n\t<string>"
        << screenplay << "</string>\n\t<key>Map</key>\n\t<" << (mapUnlocked ? "true" : "false")
        << "/>\n\t<key>Cleared</key>\n\t<false/>\n</dict>\n</plist>\n";
}

inline std::vector<Json> readTrace(const fs::path& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

// Runs the game in this process on the demo pack, as the desktop host does headless, with the
// script's lines, and returns its trace.
inline std::vector<Json> playInProcess(const std::vector<std::string>& script, const fs::path& writable,
                                       const fs::path& tracePath, eng::HostPlatform& platform,
                                       const char* scriptName) {
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    eng::ScriptParseResult parsed = eng::parseScript(text, scriptName);
    EXPECT_TRUE(parsed.ok()) << parsed.error;

    eng::Director::shared().reset();
    auto& files = eng::FileUtils::shared();
    files.setSearchPaths({kDemo + "/", kGenerated + "/"});
    files.setWritablePath(writable.string() + "/");
    eng::setLogToStderr(false);

    eng::Trace trace;
    std::string error;
    EXPECT_TRUE(trace.open(tracePath.string(), error)) << error;
    eng::Audio::shared().setBackend(
        std::make_unique<eng::TracingAudioBackend>(std::make_unique<eng::HeadlessAudioBackend>(), trace));

    eng::HostRunner::Settings settings;
    settings.script = std::move(parsed.commands);
    settings.hasScript = true;
    {
        AppDelegate app;
        app.initGLContextAttrs();
        eng::HostRunner runner(platform, app, std::move(settings), &trace);
        EXPECT_EQ(runner.run(), 0);
    }
    trace.close();
    return readTrace(tracePath);
}

}  // namespace demo_install
