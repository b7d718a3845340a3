#include "game/app/AppDelegate.h"

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/network/ResourceUpdater.h"
#include "game/app/SceneFactory.h"
#include "game/state/DataManager.h"

namespace {

// Everything is laid out for this size and shown whole on any screen.
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;
constexpr double kFrameInterval = 1.0 / 30;
// Save folders ask for every permission bit; the process's umask narrows them as for any file
// the game makes, so other users cannot replace the saves.
constexpr unsigned kFolderMode = 0777;

// Where the resource updater unpacks the downloaded package (the name is spelled so on purpose:
// packages already downloaded live there).
constexpr const char* kDownloadFolder = "Resouce2";

// The pid in "<name>.tmp-<pid>-<n>", the temporary name of a file being replaced; 0 when the
// name is not one.
long leftoverPid(std::string_view name) {
    const size_t mark = name.rfind(".tmp-");
    if (mark == 0 || mark == std::string_view::npos) return 0;
    const std::string_view rest = name.substr(mark + 5);
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return std::stol(std::string(rest.substr(0, dash)));
}

}  // namespace

void AppDelegate::removeLeftoverTemporaryFiles() {
    namespace fs = std::filesystem;
    const std::string writable = eng::FileUtils::shared().getWritablePath();
    for (const char* folder : {"", "Config/", "Auto/"}) {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(writable + folder, ec)) {
            const std::string name = entry.path().filename().string();
            const long pid = leftoverPid(name);
            // A process that still runs may be writing it.
            if (pid <= 0 || !entry.is_regular_file(ec) || (::kill(static_cast<pid_t>(pid), 0) == 0)) continue;
            if (fs::remove(entry.path(), ec))
                eng::log("start-up: removed %s%s, left by a save that never finished", folder, name.c_str());
        }
    }
}

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    eng::Director::shared().setGLContextAttrs(attrs);
}

bool AppDelegate::needsResourceDownload() {
    return !eng::FileUtils::shared().isFileExist(eng::FileUtils::shared().getWritablePath() +
                                                 "project.manifest");
}

void AppDelegate::prepareSaveFolders() {
    auto& files = eng::FileUtils::shared();
    const std::string writable = files.getWritablePath();
    if (!files.isDirectoryExist(writable + "Auto")) files.createDirectory(writable + "Auto", kFolderMode);

    const std::string configDir = writable + "Config";
    const std::string configFile = DataManager::getWritablePathConfig() + "config.plist";
    if (!files.isDirectoryExist(configDir)) files.createDirectory(configDir, kFolderMode);
    // A folder left without its file would make every configuration read fail, so the template is
    // copied whenever the file is missing, not only with the folder.
    if (!files.isFileExist(configFile)) {
        const eng::ValueMap tmpl = files.getValueMapFromFile("SaveTemplate.plist");
        if (tmpl.empty())
            eng::log("start-up: expected the keys of SaveTemplate.plist, found none; %s not made",
                     configFile.c_str());
        else if (!files.writeValueMapToFile(tmpl, configFile))
            eng::log("start-up: could not write %s", configFile.c_str());
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::shared();
    if (!director.hasView()) director.setViewName("DetectiveZefina");
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);

    eng::log("ANDROID");
    auto& files = eng::FileUtils::shared();
    const std::string downloaded = files.getWritablePath() + kDownloadFolder;
    const std::vector<std::string> paths = files.getSearchPaths();
    if (std::find(paths.begin(), paths.end(), downloaded + "/") == paths.end())
        files.addSearchPath(downloaded);

    // A resource download killed while it put its package in place is settled before anything
    // reads the package.
    eng::ResourceUpdater::recoverInterruptedInstall(files.getWritablePath());

    // Building the first scene does not touch the game state; the title's own work starts when its
    // entry transition has finished.
    eng::RefPtr<eng::Scene> scene = needsResourceDownload() ? createDownloadScene() : createTitleScene();

    prepareSaveFolders();
    removeLeftoverTemporaryFiles();

    DataManager* dataManager = DataManager::getInstance();
    dataManager->initItemMaps();
    dataManager->clearGame(true);

    if (scene)
        director.runWithScene(scene);
    else
        eng::log("start-up: expected a first scene, none was built");
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::shared().stopAnimation();
    eng::Audio::shared().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::shared().startAnimation();
    eng::Audio::shared().resumeBackgroundMusic();
}
