#pragma once

// The demo pack's busiest court scene, shared by the benchmarks that measure play frames: three
// people on the court stage, the HUD in Conversation mode with hearts and the name plate, and the
// typewriter starting a screenplay whose last line repeats for ever under automatic next line.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/app/SceneFactory.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/DataManager.h"

namespace bench {

constexpr double kFrame = 1.0 / 30;

inline const char* const kCourtLines[] = {
    "<NextLineAutomatic|ON><VisibleInterface|ON><PrepareSideview|Zefina><PrepareSideview|Ageo><"
    "PrepareCharacter|Hikari>"
    "<SetCourtMode|True><PrepareCourtBG|DINING>"
    "<CourtBackground|Court_light/CBG_Dining_Left.png|Court_light/CBG_Dining_Center.png|"
    "Court_light/CBG_Dining_Right.png>",
    "<SetCourtCharacter|LEFT|Zefina><SetCourtCharacter|RIGHT|Ageo><SetCourtCharacter|CENTER|Hikari>"
    "<VisibleCourtBG|ON><VisibleCourtTable|ON><PrepareHeart|3><VisibleHeart|ON>",
    "<CourtPosition|CENTER|Instant><SpeakerCourt|CENTER><NamePlate|ひかり>"
    "でも上尾さん、夜中にお茶を二つ頼みましたよね？　私、ちゃんと聞いていたんです。",
};

// Runs the court scene on the demo pack with a writable folder of its own (removed at the end) and
// starts the screenplay; the caller adds what it measures and advances into the typing.
struct DemoCourt {
    eng::RefPtr<eng::Scene> scene;
    std::string writable;

    explicit DemoCourt(const char* folder) {
        eng::setLogToStderr(std::getenv("BENCH_LOG") != nullptr);
        auto& d = eng::Director::shared();
        d.reset();
        d.setAnimationInterval(kFrame);
        writable = (std::filesystem::temp_directory_path() / folder).string() + "/";
        std::filesystem::create_directories(writable);
        auto& files = eng::FileUtils::shared();
        files.setWritablePath(writable);
        const std::string demo = ZEFINA_DEMO_DATA;
        files.setSearchPaths({demo + "/", std::string(ZEFINA_BUILD_DIR) + "/demo/", demo + "/package/"});
        DataManager::getInstance()->resetState();

        scene = createCourtScene();
        d.runWithScene(scene);
        d.advance(kFrame);
        ScreenplayLines lines;
        for (const char* line : kCourtLines) lines.emplace_back(line);
        TextEngine::getInstance()->initiateScreenplayWithVector(lines);
    }
    ~DemoCourt() {
        eng::Director::shared().reset();
        std::error_code ec;
        std::filesystem::remove_all(writable, ec);
    }
    DemoCourt(const DemoCourt&) = delete;
    DemoCourt& operator=(const DemoCourt&) = delete;
};

}  // namespace bench
