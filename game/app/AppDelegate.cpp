#include "game/app/AppDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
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

}  // namespace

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

    // Building the first scene does not touch the game state; the title's own work starts when its
    // entry transition has finished.
    eng::RefPtr<eng::Scene> scene = needsResourceDownload() ? createDownloadScene() : createTitleScene();

    prepareSaveFolders();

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
