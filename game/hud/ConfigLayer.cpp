/*
 * Builds the settings menu: a left column of buttons and a right panel whose content changes
 * between share, sound, end-game and floor-map windows. A tap in the column shuffles the tiles of
 * the backdrop and panel and brings them back, then openMenuWindow clears the old content and runs
 * the builder found in menuTable. Builders record what they add through addWindowChild, and
 * cleanupWindowChildren removes what was recorded; the map is the exception. Volume changes go
 * straight to the shared audio object. Ending the game passes through an empty scene before the
 * title is built.
 */
#include "game/hud/ConfigLayer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/TileShuffle.h"
#include "game/hud/HudWidgets.h"
#include "game/hud/MapLayer.h"
#include "game/screenplay/TextEngine.h"
#include "game/screens/TitleSceneLayer2.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"
#include "game/state/Wrapper.h"

namespace {

constexpr const char* kDecideSound = "SE_BTN_Decide.mp3";
constexpr const char* kShareSound = "SE_BTN_Item_Select.mp3";
constexpr const char* kBackgroundPicture = "black.png";
constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Medium.ttf";
constexpr const char* kTitleFont = "FONTS/GenShinGothic-P-Heavy.ttf";
constexpr const char* kSentenceFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr float kTitleFontSize = 48;
constexpr float kSentenceFontSize = 32;
constexpr float kLeftCaptionSize = 24;
constexpr float kShareCaptionSize = 24;
constexpr float kWindowCaptionSize = 32;
constexpr int kOutlineSize = 2;
// 196 of 255 is about 77 percent, so what lies behind the boxes still shows through.
constexpr uint8_t kBoxOpacity = 196;

// The two panels: 32 from the top and side edges of the screen, 480 high.
const eng::Vec2 kRightPanelCentre(812, 448);
// Spans x 376 to 1248 and y 208 to 688 on the 1280 x 720 design size.
const eng::Size kRightPanelSize(872, 480);
const eng::Vec2 kLeftPanelCentre(188, 448);
// Spans x 32 to 344, which leaves 32 before the right panel begins at 376.
const eng::Size kLeftPanelSize(312, 480);
// Left buttons: 232 x 72, 20 apart, the first 20 below the left panel's top.
constexpr float kLeftButtonWidth = 232;
constexpr float kLeftButtonHeight = 72;
constexpr float kLeftButtonGap = 20;
constexpr float kPanelTopMargin = 32;
// The index of the floor-map window, shown only once the map is unlocked.
constexpr int kMapWindow = 3;

// The window title sits 60 below the right panel's top edge.
constexpr float kTitleDrop = 60;
// Share buttons: one row of four 142 x 88 buttons, 32 apart, centred on the panel.
constexpr float kShareButtonWidth = 142;
constexpr float kShareButtonHeight = 88;
constexpr float kShareButtonGap = 32;
// Sound window: per row a 320-wide name box and a 508-wide slider box, 104 high, 16 from the
// panel's sides, the rows 60 above and below the panel's centre.
constexpr float kSoundRowOffset = 60;
// The row centres are 120 apart, so boxes 104 high leave 16 between the rows.
constexpr float kSoundBoxHeight = 104;
constexpr float kSoundLeftWidth = 320;
// Between the name box and the slider box 12 remain: 872 - 2 * 16 - 320 - 508.
constexpr float kSoundRightWidth = 508;
constexpr float kPanelInset = 16;
// The reset and OK buttons: 140 x 88 in the panel's bottom-right corner.
constexpr float kCornerButtonWidth = 140;
constexpr float kCornerButtonHeight = 88;
constexpr int kResetPercent = 50;
// Has to stay kResetPercent / 100: onResetVolumes sets the sliders from one and the audio from the
// other.
constexpr float kResetVolume = 0.5f;
// The end-game box behind its sentence.
const eng::Size kEndGameBoxSize(540, 160);

const eng::Color4B kShareOutline(166, 166, 166, 255);

struct ShareRow {
    const char* name;
    const char* caption;
    eng::Color3B color;
    bool usePalette;  // the review button takes palette colours
    // A pointer to member, so the table needs no layer; shareMenu supplies it when it binds the
    // button.
    void (ConfigLayer::*tap)();
};
// The order here is the order on screen from left to right. shareMenu holds one x position per
// row, so a row added here needs another position there.
const ShareRow kShareRows[] = {
    {"lblTweet", "Twitter", eng::Color3B(85, 172, 238), false, &ConfigLayer::onShareTwitter},
    {"lblFacebook", "Facebook", eng::Color3B(59, 89, 152), false, &ConfigLayer::onShareFacebook},
    {"lblLine", "Line", eng::Color3B(9, 183, 1), false, &ConfigLayer::onShareLine},
    {"lblReview", "レビュー", eng::Color3B(), true, &ConfigLayer::onShareReview},
};

using hud_widgets::makeButton;
using hud_widgets::makeCaption;
using hud_widgets::menuAtOrigin;
using hud_widgets::playSound;

// A volume as the slider's whole percent. The volume is truncated, but a volume the slider set
// itself (33 / 100 stored as a float) must read back as the same percent, not one lower.
int percentOfVolume(float volume) {
    // Example: 29 / 100 as a float is about 0.28999999, which times 100 falls just short of 29,
    // and a bare floor would give 28. The added 0.0001 lifts it over, while 29.5 still becomes 29.
    return static_cast<int>(std::floor(static_cast<double>(volume) * 100 + 1e-4));
}

eng::RefPtr<eng::Label> whiteLabel(const std::string& text, const char* font, float size) {
    auto label = eng::Label::createWithTTF(text, font, size);
    label->setTextColor(eng::Color4B::WHITE);
    return label;
}

// The empty scene the end-game "OK" changes to: it carries nothing of the play and calls on as
// soon as it has entered.
class ReturnToTitleScene : public eng::Scene {
  public:
    static eng::RefPtr<ReturnToTitleScene> create(std::function<void()> entered) {
        auto scene = eng::create<ReturnToTitleScene>();
        if (scene) scene->_entered = std::move(entered);
        return scene;
    }
    void onEnterTransitionDidFinish() override {
        eng::Scene::onEnterTransitionDidFinish();
        // The member is emptied before the call, so entering again does nothing, and the function
        // being run is held by a local while it replaces this very scene.
        if (auto entered = std::exchange(_entered, nullptr)) entered();
    }

  private:
    std::function<void()> _entered;
};

}  // namespace

// The position in this table is the button's index: the caption at the same position in
// kBtnNameFile labels it, and kMapWindow has to stay the position of MapMenu.
const ConfigLayer::WindowBuilder ConfigLayer::menuTable[4] = {
    &ConfigLayer::shareMenu,
    &ConfigLayer::soundMenu,
    &ConfigLayer::titleMenu,
    &ConfigLayer::MapMenu,
};

// Returns null when the layer cannot be made; otherwise the column is complete and no window is
// open yet.
eng::RefPtr<ConfigLayer> ConfigLayer::createConfigModal() {
    auto menu = create();
    if (menu) menu->setup();
    return menu;
}

void ConfigLayer::setup() {
    UtilityManager* utility = UtilityManager::getInstance();
    const eng::Size win = eng::Director::shared().getWinSize();

    // Only the backdrop and the right panel go under the grid node, so the shuffle moves those
    // alone. The left column and the window contents are children of the layer and hold still.
    auto grid = eng::GridNode::create();
    auto black = eng::Sprite::create(kBackgroundPicture);
    black->setOpacity(kBoxOpacity);
    black->setPosition(win.width / 2, win.height / 2);
    grid->addChild(black.get());
    auto panel = utility->createColoredSprite(eng::Rect(eng::Vec2(), kRightPanelSize), lgp_lightgreen_2);
    panel->setOpacity(kBoxOpacity);
    panel->setPosition(kRightPanelCentre);
    grid->addChild(panel.get());
    addChild(grid.get(), 0);
    _grid = grid.get();
    // The share, sound and end-game windows are laid out from these two values. The panel's
    // position is in the grid's space and the windows are placed in the layer's, so the two agree
    // only as long as the grid itself is not moved.
    windowCenter = panel->getPosition();
    windowSize = panel->getContentSize();

    auto leftPanel = utility->createColoredSprite(eng::Rect(eng::Vec2(), kLeftPanelSize), lgp_lightgreen_2);
    leftPanel->setOpacity(kBoxOpacity);
    leftPanel->setPosition(kLeftPanelCentre);
    addChild(leftPanel.get(), 0);
    auto menu = menuAtOrigin();
    // This name is not recorded in windowChildNames, so a window change leaves the column in
    // place.
    addChild(menu.get(), 0, "menuLeft");

    const std::vector<std::string> captions = getBtnNameVec();
    const bool mapUnlocked = DataManager::getInstance()->getMapObtain();
    for (size_t i = 0; i < captions.size(); ++i) {
        const int index = static_cast<int>(i);
        // Skipping does not renumber anything: the other buttons keep both their window and their
        // place.
        if (index == kMapWindow && !mapUnlocked) continue;
        auto button = makeButton(kLeftButtonWidth, kLeftButtonHeight, lgp_purple_4, lgp_purple_5,
                                 [this, index](eng::Ref*) { onMenuButton(index); });
        // With a height of 720 the centres are 632, 540, 448 and 356: 720 - 32 - 20 - 36, then 92
        // lower for each further index.
        button->setPosition(kLeftPanelCentre.x, win.height - kPanelTopMargin - kLeftButtonGap -
                                                    kLeftButtonHeight / 2 -
                                                    index * (kLeftButtonHeight + kLeftButtonGap));
        menu->addChild(button.get());
        auto caption = makeCaption(captions[i], kLeftCaptionSize, lgp_lightgreen_4, kCaptionFont);
        caption->setPosition(button->getPosition());
        addChild(caption.get(), 0);
    }
    setupCloseBtn();
}

std::vector<std::string> ConfigLayer::getBtnNameVec() const {
    std::vector<std::string> names;
    // An empty list gives a column without buttons; the close button is still made.
    const eng::ValueVector list = eng::FileUtils::shared().getValueVectorFromFile(kBtnNameFile);
    for (const eng::Value& v : list) {
        // Tested before adding, so no button can get an index that openMenuWindow would refuse.
        if (names.size() == kWindowCount) {
            eng::log("%s: expected at most %zu captions, found %zu; those past the %zuth are left out",
                     kBtnNameFile, kWindowCount, list.size(), kWindowCount);
            break;
        }
        names.push_back(v.asString());
    }
    return names;
}

void ConfigLayer::onMenuButton(int index) {
    playSound(kSelectSound);
    if (!_grid) return;
    // reversed() copies the size and the seed, so the way back starts exactly where the first half
    // ended, and it finishes with the tiles at home and the grid switched off.
    auto shuffle = eng::TileShuffle::create(kShuffleSeconds, {kShuffleTiles, kShuffleTiles}, kShuffleSeed);
    auto back = shuffle->reversed();
    // Runs after both halves, so the former window stays on the panel during the shuffle. A
    // further tap meanwhile starts a sequence of its own beside this one.
    auto open = eng::CallFunc::create([this, index] { openMenuWindow(index); });
    _grid->runAction(eng::Sequence::create({shuffle.get(), back.get(), open.get()}).get());
}

void ConfigLayer::openMenuWindow(int index) {
    // Refused before the cleanup, so a bad index leaves the open window as it is. kWindowCount
    // must not exceed the number of entries in menuTable, or this test would let an index past its
    // end.
    if (index < 0 || index >= static_cast<int>(kWindowCount)) return;
    // Has to come before the builder: the cleanup goes by the recorded names, so afterwards it
    // would remove the new content too.
    cleanupWindowChildren();
    const WindowBuilder builder = menuTable[index];
    (this->*builder)();
}

void ConfigLayer::cleanupWindowChildren() {
    // Emptying the list afterwards makes a second call harmless. The slider pointers are cleared
    // as well, because the sliders have left the layer and onResetVolumes tests the pointers
    // before using them.
    for (const std::string& name : windowChildNames) removeChildByName(name, true);
    windowChildNames.clear();
    _sliderMusic = nullptr;
    _sliderSound = nullptr;
}

void ConfigLayer::addWindowChild(eng::Node* child, const std::string& name) {
    // The child is added and recorded under the same name, since that name is all the cleanup has
    // to find it by. A child added to the layer directly survives a window change.
    addChild(child, 0, name);
    windowChildNames.push_back(name);
}

void ConfigLayer::addWindowTitle(const std::string& text) {
    auto title = whiteLabel(text, kTitleFont, kTitleFontSize);
    title->enableShadow(eng::Color4B::BLACK, eng::Size(2, -2), 0);
    // On the right panel this gives y = 448 + 240 - 60 = 628.
    title->setPosition(windowCenter.x, windowCenter.y + windowSize.height / 2 - kTitleDrop);
    addWindowChild(title.get(), "lblTitle");
}

// --- share window ---

void ConfigLayer::shareMenu() {
    const float cx = windowCenter.x, cy = windowCenter.y;
    addWindowTitle("シェア");
    auto sentence = whiteLabel("アプリのURLをシェアしたり、\nレビューを書いたりできます。", kSentenceFont,
                               kSentenceFontSize);
    sentence->enableOutline(eng::Color4B::BLACK, kOutlineSize);
    // A quarter of the panel's height below its centre: 448 - 120 = 328, clear of the buttons,
    // whose lower edge is at 448 - 44 = 404.
    sentence->setPosition(cx, cy - windowSize.height / 4);
    addWindowChild(sentence.get(), "lblSentence");

    auto menu = menuAtOrigin();
    // Recording the menu is enough for the buttons: they are its children and leave with it.
    addWindowChild(menu.get(), "menuShare");
    const eng::Rect rect(0, 0, kShareButtonWidth, kShareButtonHeight);
    // Two buttons each side of the centre, 16 from it and 32 apart.
    const float xs[] = {
        cx - kShareButtonGap / 2 - kShareButtonWidth - kShareButtonGap - kShareButtonWidth / 2,
        cx - kShareButtonGap / 2 - kShareButtonWidth / 2, cx + kShareButtonGap / 2 + kShareButtonWidth / 2,
        cx + kShareButtonGap / 2 + kShareButtonWidth + kShareButtonGap + kShareButtonWidth / 2};
    // With the panel's centre at x 812 the buttons stand at 551, 725, 899 and 1073, each 142 + 32
    // = 174 from the next.
    for (size_t i = 0; i < std::size(kShareRows); ++i) {
        const ShareRow& row = kShareRows[i];
        // The review row leaves its own colour unset and takes two palette entries; the other rows
        // derive the pressed colour from their normal one.
        auto button = row.usePalette ? UtilityManager::getInstance()->createColoredMenuItem(
                                           rect, ydb_yellow_3, ydb_yellow_4)
                                     : createColoredMenuItem(rect, row.color, getPushedColor(row.color));
        // Copied by value into the callback, which is kept after this loop has ended.
        auto tap = row.tap;
        button->setCallback([this, tap](eng::Ref*) { (this->*tap)(); });
        button->setPosition(xs[i], cy);
        menu->addChild(button.get());
    }
    // The captions are children of the layer and not of the menu, so each one is recorded under
    // its own name.
    for (size_t i = 0; i < std::size(kShareRows); ++i) {
        auto caption = whiteLabel(kShareRows[i].caption, kCaptionFont, kShareCaptionSize);
        caption->enableOutline(kShareOutline, kOutlineSize);
        caption->setPosition(xs[i], cy);
        addWindowChild(caption.get(), kShareRows[i].name);
    }
}

void ConfigLayer::onShareTwitter() {
    playSound(kShareSound);
    Wrapper::twitter();
}

void ConfigLayer::onShareFacebook() {
    playSound(kShareSound);
    Wrapper::facebook();
}

void ConfigLayer::onShareLine() {
    playSound(kShareSound);
    Wrapper::line();
}

void ConfigLayer::onShareReview() {
    playSound(kShareSound);
    Wrapper::review();
}

// --- sound window ---

void ConfigLayer::soundMenu() {
    UtilityManager* utility = UtilityManager::getInstance();
    const float cx = windowCenter.x, cy = windowCenter.y;
    // With the panel's centre at x 812 the name boxes stand at 812 - 436 + 16 + 160 = 552 and the
    // slider boxes at 812 + 436 - 16 - 254 = 978.
    const float leftX = cx - windowSize.width / 2 + kPanelInset + kSoundLeftWidth / 2;
    const float rightX = cx + windowSize.width / 2 - kPanelInset - kSoundRightWidth / 2;
    const float musicY = cy + kSoundRowOffset, soundY = cy - kSoundRowOffset;
    addWindowTitle("音量調節");

    struct Box {
        const char* name;
        float width, x, y;
        int color;
    };
    const Box boxes[] = {
        {"sliderMusicLeftBG", kSoundLeftWidth, leftX, musicY, rg_green_2},
        {"sliderMusicRightBGBG", kSoundRightWidth, rightX, musicY, rg_green_4},
        {"sliderSoundLeftBG", kSoundLeftWidth, leftX, soundY, rg_red_2},
        {"sliderSoundRightBG", kSoundRightWidth, rightX, soundY, rg_red_4},
    };
    // The boxes are added first, because the captions and sliders share their centres and have to
    // lie on top of them.
    for (const Box& b : boxes) {
        auto box = utility->createColoredSprite(eng::Rect(0, 0, b.width, kSoundBoxHeight), b.color);
        box->setOpacity(kBoxOpacity);
        box->setPosition(b.x, b.y);
        addWindowChild(box.get(), b.name);
    }
    auto music = whiteLabel("音楽", kCaptionFont, kWindowCaptionSize);
    music->setPosition(leftX, musicY);
    addWindowChild(music.get(), "lblMusic");
    auto sound = whiteLabel("効果音", kCaptionFont, kWindowCaptionSize);
    sound->setPosition(leftX, soundY);
    addWindowChild(sound.get(), "lblSound");

    auto makeSlider = [](const char* bar, const char* progress) {
        return eng::Slider::create(eng::Sprite::create(bar).get(), eng::Sprite::create(progress).get(),
                                   eng::Sprite::create("SliderBtn.png").get(),
                                   eng::Sprite::create("SliderBtnPushed.png").get(),
                                   eng::Sprite::create("SliderBtnDisabled.png").get());
    };
    eng::Audio& audio = eng::Audio::shared();
    auto sliderMusic = makeSlider("barBGMusic.png", "barMusic.png");
    // Kept only for the log, which shows the value before it is cut to a whole percent.
    const float musicProduct = audio.getBackgroundMusicVolume() * 100;
    eng::log("CurPerMusic is %f", static_cast<double>(musicProduct));
    // Set before the callback is attached, so showing the current volume cannot write the
    // truncated percent back: a volume of 0.295 is shown as 29 and stays 0.295 until the slider is
    // moved.
    sliderMusic->setPercent(percentOfVolume(audio.getBackgroundMusicVolume()));
    sliderMusic->setPosition(rightX, musicY);
    sliderMusic->setValueChangedCallback([this](eng::Slider*, int percent) { onMusicSlider(percent); });
    addWindowChild(sliderMusic.get(), "sliderMusic");
    _sliderMusic = sliderMusic.get();

    auto sliderSound = makeSlider("barBGSound.png", "barSound.png");
    sliderSound->setPercent(percentOfVolume(audio.getEffectsVolume()));
    sliderSound->setPosition(rightX, soundY);
    sliderSound->setValueChangedCallback([this](eng::Slider*, int percent) { onSoundSlider(percent); });
    addWindowChild(sliderSound.get(), "sliderSound");
    _sliderSound = sliderSound.get();

    auto menu = menuAtOrigin();
    auto reset = makeButton(kCornerButtonWidth, kCornerButtonHeight, rg_red_3, rg_red_5,
                            [this](eng::Ref*) { onResetVolumes(); });
    // The centre is x = 812 + 436 - 16 - 70 = 1162 and y = 448 - 240 + 16 + 44 = 268. Its top edge
    // at 312 stays below the lower row, which ends at 336.
    reset->setPosition(cx + windowSize.width / 2 - kPanelInset - kCornerButtonWidth / 2,
                       cy - windowSize.height / 2 + kPanelInset + kCornerButtonHeight / 2);
    menu->addChild(reset.get());
    addWindowChild(menu.get(), "menuInit");
    auto caption = makeCaption("初期化", kWindowCaptionSize, rg_green_3, kCaptionFont);
    caption->setPosition(reset->getPosition());
    addWindowChild(caption.get(), "lblInit");
}

void ConfigLayer::onMusicSlider(int percent) {
    eng::log("Music volume = %d", percent);
    // The inverse of percentOfVolume: 33 becomes 0.33, with the division done in float so that
    // nothing is lost to whole numbers.
    eng::Audio::shared().setBackgroundMusicVolume(static_cast<float>(percent) / 100);
}

void ConfigLayer::onSoundSlider(int percent) {
    eng::log("Sound volume = %d", percent);
    eng::Audio::shared().setEffectsVolume(static_cast<float>(percent) / 100);
}

void ConfigLayer::onResetVolumes() {
    // The audio is also set directly, so the result does not depend on setPercent calling the
    // slider's callback. The sound comes last and therefore plays with the restored effects
    // volume.
    if (_sliderMusic) _sliderMusic->setPercent(kResetPercent);
    if (_sliderSound) _sliderSound->setPercent(kResetPercent);
    eng::Audio::shared().setBackgroundMusicVolume(kResetVolume);
    eng::Audio::shared().setEffectsVolume(kResetVolume);
    playSound(kDecideSound);
}

// --- end-game window ---

void ConfigLayer::titleMenu() {
    // This window only asks. Nothing ends until OK is tapped, and choosing another window removes
    // the question.
    UtilityManager* utility = UtilityManager::getInstance();
    const float cx = windowCenter.x, cy = windowCenter.y;
    addWindowTitle("ゲーム終了");
    auto box = utility->createColoredSprite(eng::Rect(eng::Vec2(), kEndGameBoxSize), lgp_lightgreen_3);
    box->setOpacity(kBoxOpacity);
    box->setPosition(cx, cy);
    addWindowChild(box.get(), "lblBG");
    auto sentence =
        whiteLabel("ゲームを終了し、\nタイトル画面に戻ります。", kSentenceFont, kSentenceFontSize);
    sentence->enableOutline(eng::Color4B::BLACK, kOutlineSize);
    sentence->setPosition(cx, cy);
    addWindowChild(sentence.get(), "lblSentence");

    auto menu = menuAtOrigin();
    auto ok = makeButton(kCornerButtonWidth, kCornerButtonHeight, rg_red_3, rg_red_5,
                         [this](eng::Ref*) { onEndGameOk(); });
    // The same corner as the reset button of the sound window; opening one window clears the
    // other, so they do not meet.
    ok->setPosition(cx + windowSize.width / 2 - kPanelInset - kCornerButtonWidth / 2,
                    cy - windowSize.height / 2 + kPanelInset + kCornerButtonHeight / 2);
    menu->addChild(ok.get());
    addWindowChild(menu.get(), "menuTitle");
    auto caption = makeCaption("OK", kWindowCaptionSize, rg_green_3, kCaptionFont);
    caption->setPosition(ok->getPosition());
    addWindowChild(caption.get(), "lblEnd");
}

void ConfigLayer::onEndGameOk() {
    // A second tap before the scene has changed would reset the text engine and replace the scene
    // once more.
    if (_endGameChosen) return;
    _endGameChosen = true;
    playSound(kDecideSound);
    eng::Audio::shared().stopBackgroundMusic(false);
    // The text engine is a shared instance that does not go away with the play scene, so it is
    // reset here.
    TextEngine::getInstance()->resetTextEngine();
    // The menu is not closed first: it leaves with the play scene.
    eng::Director::shared().replaceScene(ReturnToTitleScene::create(&ConfigLayer::returnToTitle).get());
}

// Called without a layer, from the empty scene once that has entered, so it must not rely on the
// menu that started it.
void ConfigLayer::returnToTitle() {
    // The engine always cleans up the scenes it replaces.
    eng::log("isSend cleanup = %s", "true");
    // The caches are purged between the two scenes: the play scene has been replaced, and the
    // title is not built until the next statement.
    eng::Director::shared().purgeCachedData();
    eng::Director::shared().replaceScene(TitleSceneLayer2::createTitleScene().get(), kTitleFadeSeconds);
}

// --- floor-map window ---

void ConfigLayer::MapMenu() {
    auto map = MapLayer::createMapForPresentation();
    // openMenuWindow has already cleared the former window, so without a map the panel simply
    // stays empty.
    if (!map) return;
    const eng::Size win = eng::Director::shared().getWinSize();
    map->setPosition(win.width / 2, win.height / 2);
    // Not a window child: it stays, above the column and the panel, until the menu closes.
    addChild(map.get(), 0);
}

// --- boxes and buttons ---

eng::RefPtr<eng::Sprite> ConfigLayer::createColoredSprite(const eng::Rect& rect, const eng::Color3B& color) {
    // Takes a plain RGB colour, where UtilityManager's function of the same name is given a
    // palette entry.
    auto box = eng::Sprite::create();
    if (!box) return nullptr;
    box->setTextureRect(rect);
    box->setColor(color);
    return box;
}

eng::RefPtr<eng::MenuItemSprite> ConfigLayer::createColoredMenuItem(const eng::Rect& rect,
                                                                    const eng::Color3B& normal,
                                                                    const eng::Color3B& pressed) {
    // Serves the share buttons whose colours are RGB values in kShareRows; normal and pressed each
    // get a box of the same size, so the button does not change shape when touched.
    return eng::MenuItemSprite::create(createColoredSprite(rect, normal), createColoredSprite(rect, pressed),
                                       nullptr);
}

eng::Color3B ConfigLayer::getPushedColor(const eng::Color3B& normal) {
    eng::log("get pushed color : normal color = %d, %d, %d", normal.r, normal.g, normal.b);
    // The subtraction is done in int and held at 0 before narrowing; without that a channel of 9
    // would wrap round to 245. Example: (9, 183, 1) becomes (0, 163, 0).
    auto lower = [](uint8_t channel) { return static_cast<uint8_t>(std::max(0, channel - 20)); };
    return {lower(normal.r), lower(normal.g), lower(normal.b)};
}
