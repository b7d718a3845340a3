/*
 * Builds every credit label up front, then lets a repeating timer send them up the screen one at a
 * time. init fills creditLabels in roll order and schedules start, which uses labelIndex as its
 * cursor into that vector. Each launched label moves and removes itself, so no later step has to
 * track it. When the cursor passes the last label, the timer is stopped and the logo takes over;
 * its action sequence ends by replacing the scene with the title.
 */
#include "game/screens/EndingSceneLayer.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/screens/TitleSceneLayer2.h"
#include "game/state/DataManager.h"

namespace {

constexpr const char* kHeadingFont = "FONTS/GenShinGothic-Monospace-Medium.ttf";
constexpr const char* kEntryFont = "FONTS/GenShinGothic-Monospace-Normal.ttf";
constexpr float kHeadingFontSize = 48;
constexpr float kEntryFontSize = 32;
constexpr const char* kStaffHeading = "スタッフ|Staff";
constexpr const char* kAudioHeading = "音声素材|Audio Assets";
constexpr const char* kGraphicalHeading = "グラフィック素材|Graphical Assets";
constexpr float kLogoScale = 0.5f;
// schedule and unschedule must name the same key, or the step would keep running after the last
// label.
constexpr const char* kScheduleKey = "EndingSceneLayer::start";

eng::RefPtr<eng::Label> heading(const char* text) {
    return eng::Label::createWithTTF(text, kHeadingFont, kHeadingFontSize);
}

// The strings of an asset list, in file order; anything else in it is logged and left out.
std::vector<std::string> assetLines(const char* file) {
    std::vector<std::string> out;
    for (const eng::Value& v : eng::FileUtils::shared().getValueVectorFromFile(file)) {
        if (v.isString())
            out.push_back(v.asString());
        else
            eng::log("staff roll: expected strings in %s, found another value; left out", file);
    }
    return out;
}

}  // namespace

eng::RefPtr<eng::Scene> EndingSceneLayer::createEndingScene() {
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    eng::RefPtr<EndingSceneLayer> layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer.get());
    return scene;
}

eng::RefPtr<EndingSceneLayer> EndingSceneLayer::create() {
    return eng::create<EndingSceneLayer>();
}

EndingSceneLayer::~EndingSceneLayer() = default;

bool EndingSceneLayer::init() {
    if (!eng::Layer::init()) return false;
    labelIndex = 0;
    // Cleared as soon as the roll is built, even if the player leaves before it ends.
    DataManager::getInstance()->clearGame(true);

    const eng::ValueMap staff = eng::FileUtils::shared().getValueMapFromFile(kStaffFile);
    const std::vector<std::string> audio = assetLines(kAudioFile);
    const std::vector<std::string> graphical = assetLines(kGraphicalFile);

    // The push order is the launch order, because start walks the vector by index. The three
    // headings are always present: two staff entries, one audio string and one graphical string
    // make 3 + 4 = 7 labels.
    creditLabels.push_back(heading(kStaffHeading));
    for (const auto& [role, names] : staff) {
        const std::string roleText(role);
        const std::string namesText = names.asString();
        eng::log("name : %s, sentence : %s", roleText.c_str(), namesText.c_str());
        // Role and names usually differ in width, so the lines are centred on each other.
        creditLabels.push_back(eng::Label::createWithTTF(roleText + "\n" + namesText, kEntryFont,
                                                         kEntryFontSize, eng::Size(),
                                                         eng::TextHAlignment::CENTER));
    }
    creditLabels.push_back(heading(kAudioHeading));
    for (const std::string& line : audio)
        creditLabels.push_back(eng::Label::createWithTTF(line, kEntryFont, kEntryFontSize));
    creditLabels.push_back(heading(kGraphicalHeading));
    for (const std::string& line : graphical)
        creditLabels.push_back(eng::Label::createWithTTF(line, kEntryFont, kEntryFontSize));

    // Paused until the layer enters, that is when the cross-fade into the roll begins.
    schedule([this](float elapsed) { start(elapsed); }, kLaunchInterval, kScheduleKey);
    return true;
}

void EndingSceneLayer::start(float) {
    const eng::Size win = eng::Director::shared().getWinSize();
    const size_t index = static_cast<size_t>(labelIndex);
    // The bounds test is also the end test: with 7 labels, ticks 1 to 7 launch indices 0 to 6 and
    // tick 8 falls through to the logo.
    if (index < creditLabels.size()) {
        eng::Label* label = creditLabels[index].get();
        // Starts half a screen below the bottom edge and ends half a screen above the top. At a
        // height of 720 that is -360 to 1080; labels launched 2.0 s apart therefore follow each
        // other at 288 px.
        label->setPosition(win.width / 2, -win.height / 2);
        addChild(label);
        label->runAction(eng::Sequence::create(
                             {eng::MoveTo::create(kRiseSeconds, {win.width / 2, win.height * 1.5f}).get(),
                              eng::RemoveSelf::create().get()})
                             .get());
        labelIndex += 1;
        return;
    }
    // Stopped before the logo starts: a further tick would find the index past the end again and
    // launch a second logo.
    unschedule(kScheduleKey);
    launchLogo();
}

void EndingSceneLayer::launchLogo() {
    const eng::Size win = eng::Director::shared().getWinSize();
    if (!eng::FileUtils::shared().isFileExist(kLogo))
        eng::log("staff roll: expected the logo picture %s, found none; the roll ends without it", kLogo);
    // Without its picture the sprite is empty, and the run still leads back to the title on time.
    eng::RefPtr<eng::Sprite> logo = eng::Sprite::create(kLogo);
    logo->setScale(kLogoScale);
    // The logo covers one screen height in 5.0 s, the same speed as the labels. With the last
    // label launched at 0 s, this runs at 2 s, the logo moves from 5 s and reaches the centre at
    // 10 s, just as that label leaves; the cross-fade begins at 2 + 3 + 5 + 5 + 1 = 16 s.
    logo->setPosition(win.width / 2, -win.height / 2);
    addChild(logo.get());
    logo->runAction(eng::Sequence::create(
                        {eng::DelayTime::create(kLogoDelay).get(),
                         eng::MoveTo::create(kLogoRise, {win.width / 2, win.height / 2}).get(),
                         eng::DelayTime::create(kLogoHold).get(), eng::FadeOut::create(kLogoFadeOut).get(),
                         eng::CallFunc::create([] {
                             // The title scene is created when the sequence gets here, not when
                             // the logo is launched.
                             eng::Director::shared().replaceScene(TitleSceneLayer2::createTitleScene().get(),
                                                                  kTitleCrossFade);
                         }).get()})
                        .get());
}
