#include "game/stage/CourtGraphicLayer.h"

#include "engine/actions/EaseActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "game/stage/SideView.h"

namespace {

// The panel-set infix of each court type; a type outside the table has none.
struct CourtTypeRow {
    int type;
    const char* infix;
};
constexpr CourtTypeRow kPanelSets[] = {
    {CourtTypeDining, "Dining_"},
    {CourtTypeBus, "Bus_"},
    {CourtTypeTrain, "Train_"},
    {CourtTypeHospital, "Hospital_"},
    {CourtTypeHospitalNight, "Hospital_Night_"},
};
constexpr const char* kPanelPrefix = "Court_light/CBG_";
// The side of each view, in panel and table file names.
constexpr const char* kSideNames[] = {"Left.png", "Center.png", "Right.png"};
constexpr const char* kTablePrefix = "Court_light/CTB_";

// Drawing order inside the stage: panels, the people standing in front of them, the tables in
// front of the people.
constexpr int kPanelZ = 0;
constexpr int kCharacterZ = 1;
constexpr int kTableZ = 2;

// The slide of switchView, so that a new move calls off one still running.
constexpr int kSlideTag = 0xC0A7;
// A panel's frame animation, so that a new one or a new picture can end one still running.
constexpr int kPanelAnimationTag = 0xC0A8;

bool isView(int position) {
    return position >= CourtPositionLeft && position <= CourtPositionRight;
}

// The centre of the view's screen, in stage coordinates.
eng::Vec2 viewCentre(int position) {
    return {CourtGraphicLayer::kScreenWidth * (float(position) + 0.5f), CourtGraphicLayer::kScreenHeight / 2};
}

}  // namespace

eng::RefPtr<CourtGraphicLayer> CourtGraphicLayer::createCourtGraphicLayer(int position, int type) {
    eng::RefPtr<CourtGraphicLayer> layer = create();
    if (!layer) return nullptr;
    layer->prepareBG(type);
    layer->switchViewInstant(position);
    layer->visibleBG(false);
    layer->visibleTable(false);
    return layer;
}

eng::RefPtr<CourtGraphicLayer> CourtGraphicLayer::createCourtGraphicLayer(SideView* left, SideView* right,
                                                                          Character* centre, int position,
                                                                          int type) {
    eng::RefPtr<CourtGraphicLayer> layer = createCourtGraphicLayer(position, type);
    if (!layer) return nullptr;
    layer->setLeftChara(left);
    layer->setRightChara(right);
    layer->setCenterChara(centre);
    return layer;
}

bool CourtGraphicLayer::init() {
    if (!GraphicLayer::init()) return false;
    setContentSize(eng::Size(kStageWidth, kScreenHeight));
    courtType = CourtTypeDining;
    courtPosition = CourtPositionLeft;
    centerChara = nullptr;
    leftChara = nullptr;
    rightChara = nullptr;
    bgCenter = bgLeft = bgRight = nullptr;
    tableCenter = tableLeft = tableRight = nullptr;
    return true;
}

// --- panels and tables ---

std::string CourtGraphicLayer::getBasicFileName(int type) {
    for (const CourtTypeRow& row : kPanelSets)
        if (row.type == type) return std::string(kPanelPrefix) + row.infix;
    return kPanelPrefix;
}

std::string CourtGraphicLayer::getPanelFileName(int type, int position) {
    if (!isView(position)) return getBasicFileName(type);
    return getBasicFileName(type) + kSideNames[position];
}

std::string CourtGraphicLayer::getTableFileName(int position) {
    if (!isView(position)) return kTablePrefix;
    return std::string(kTablePrefix) + kSideNames[position];
}

void CourtGraphicLayer::removePanelSet() {
    // The panels and tables of an earlier set would stay drawn beneath the new panels (and, for
    // the dining tables, above the people): they go.
    for (eng::Sprite** picture : {&bgCenter, &bgRight, &bgLeft, &tableCenter, &tableRight, &tableLeft}) {
        if (*picture) (*picture)->removeFromParent();
        *picture = nullptr;
    }
    for (eng::RefPtr<eng::SpriteFrame>& frame : panelOwnFrames) frame = nullptr;
}

void CourtGraphicLayer::prepareBG(int type) {
    courtType = type;
    removePanelSet();
    const std::string basicFileName = getBasicFileName(type);
    eng::log("basicFileName = %s", basicFileName.c_str());
    const std::string leftFile = getPanelFileName(type, CourtPositionLeft);
    const std::string centerFile = getPanelFileName(type, CourtPositionCenter);
    const std::string rightFile = getPanelFileName(type, CourtPositionRight);
    eng::log("%s = %s", "bgLeft", leftFile.c_str());
    eng::log("%s = %s", "bgCenter", centerFile.c_str());
    eng::log("%s = %s", "bgRight", rightFile.c_str());

    auto addPicture = [this](const std::string& file, int position, int z) {
        eng::RefPtr<eng::Sprite> picture = eng::Sprite::create(file);
        picture->setPosition(viewCentre(position));
        addChild(picture, z);
        return picture.get();
    };
    bgCenter = addPicture(centerFile, CourtPositionCenter, kPanelZ);
    bgRight = addPicture(rightFile, CourtPositionRight, kPanelZ);
    bgLeft = addPicture(leftFile, CourtPositionLeft, kPanelZ);
    visibleBG(true);

    if (!hasTables(type)) return;
    tableCenter = addPicture(getTableFileName(CourtPositionCenter), CourtPositionCenter, kTableZ);
    tableRight = addPicture(getTableFileName(CourtPositionRight), CourtPositionRight, kTableZ);
    tableLeft = addPicture(getTableFileName(CourtPositionLeft), CourtPositionLeft, kTableZ);
    visibleTable(true);
}

void CourtGraphicLayer::showPanel(eng::Sprite* panel, const char* which, const std::string& file) {
    if (!panel) {
        eng::log("CourtGraphicLayer: expected the %s panel to be loaded before showing %s; nothing changed",
                 which, file.c_str());
        return;
    }
    // A field left empty or a picture that cannot be read changes nothing, and leaves an
    // animation on the panel running.
    if (!eng::TextureCache::shared().addImage(file)) return;
    // An animation still running would put the old picture back when it ends.
    endPanelAnimation(panel);
    panel->setTexture(file);
}

void CourtGraphicLayer::setBGLeft(const std::string& file) {
    showPanel(bgLeft, "left", file);
}
void CourtGraphicLayer::setBGCenter(const std::string& file) {
    showPanel(bgCenter, "centre", file);
}
void CourtGraphicLayer::setBGRight(const std::string& file) {
    showPanel(bgRight, "right", file);
}

eng::Sprite* CourtGraphicLayer::getCurrentBG() const {
    switch (courtPosition) {
        case CourtPositionLeft:
            return bgLeft;
        case CourtPositionCenter:
            return bgCenter;
        case CourtPositionRight:
            return bgRight;
        default:
            return nullptr;
    }
}

void CourtGraphicLayer::visibleBG(bool visible) {
    for (eng::Sprite* panel : {bgLeft, bgCenter, bgRight})
        if (panel) panel->setVisible(visible);
}

void CourtGraphicLayer::visibleTable(bool visible) {
    for (eng::Sprite* table : {tableLeft, tableCenter, tableRight})
        if (table) table->setVisible(visible);
}

// --- panel animations ---

int CourtGraphicLayer::panelView(const eng::Sprite* panel) const {
    if (!panel) return -1;
    if (panel == bgLeft) return CourtPositionLeft;
    if (panel == bgCenter) return CourtPositionCenter;
    if (panel == bgRight) return CourtPositionRight;
    return -1;
}

void CourtGraphicLayer::endPanelAnimation(eng::Sprite* panel) {
    const int view = panelView(panel);
    if (view < 0) return;
    eng::RefPtr<eng::SpriteFrame> own = std::move(panelOwnFrames[view]);
    if (!panel->getActionByTag(kPanelAnimationTag)) return;
    // Removed by its tag the animation is not ended: the panel would keep the frame and the scale
    // it had reached.
    panel->stopAllActionsByTag(kPanelAnimationTag);
    if (own) panel->setSpriteFrame(own.get());
    panel->setScale(1.0f);
}

void CourtGraphicLayer::runPanelAnimation(eng::Sprite* panel, eng::Animate* animation, float scale) {
    const int view = panelView(panel);
    if (view < 0 || !animation) return;
    endPanelAnimation(panel);
    panelOwnFrames[view] = panel->getSpriteFrame();
    eng::RefPtr<eng::Sequence> play = eng::Sequence::create(
        {eng::ScaleTo::create(0, scale).get(), animation, eng::ScaleTo::create(0, 1.0f).get()});
    play->setTag(kPanelAnimationTag);
    panel->runAction(play);
}

// --- the view ---

eng::Vec2 CourtGraphicLayer::getViewLayerPosition(int position) {
    if (!isView(position)) return {};
    return {-kScreenWidth * float(position), 0};
}

void CourtGraphicLayer::switchView(int position) {
    courtPosition = position;
    stopActionByTag(kSlideTag);
    eng::RefPtr<eng::EaseSineInOut> slide =
        eng::EaseSineInOut::create(eng::MoveTo::create(kSwitchSeconds, getViewLayerPosition(position)));
    slide->setTag(kSlideTag);
    runAction(slide);
}

void CourtGraphicLayer::switchViewInstant(int position) {
    courtPosition = position;
    // A slide still running would carry the stage away from the view just set.
    stopActionByTag(kSlideTag);
    setPosition(getViewLayerPosition(position));
}

eng::Vec2 CourtGraphicLayer::getCurrentCenter() const {
    if (!isView(courtPosition)) return {};
    return viewCentre(courtPosition);
}

// --- the three places ---

void CourtGraphicLayer::setLeftChara(SideView* sideView) {
    // The one standing there already stays as it is.
    if (!sideView || sideView == leftChara) return;
    if (leftChara) {
        eng::log("_left chara clean up");
        leftChara->removeSideView();
    }
    leftChara = sideView;
    // The side view has no size of its own: half its width is 0, so it stands on the left edge.
    sideView->setPosition(sideView->getContentSize().width / 2, kScreenHeight / 2);
    addChild(sideView, kCharacterZ);
}

void CourtGraphicLayer::setRightChara(SideView* sideView) {
    // The one standing there already stays as it is.
    if (!sideView || sideView == rightChara) return;
    if (rightChara) rightChara->removeSideView();
    rightChara = sideView;
    sideView->setPosition(kStageWidth - sideView->getContentSize().width / 2, kScreenHeight / 2);
    addChild(sideView, kCharacterZ);
}

void CourtGraphicLayer::setCenterChara(Character* character) {
    // The one standing there already stays as it is.
    if (!character || character == centerChara) return;
    if (centerChara) centerChara->removeCharacter();
    centerChara = character;
    character->setPosition(viewCentre(CourtPositionCenter));
    addChild(character, kCharacterZ);
}

int CourtGraphicLayer::getExpLeft() const {
    return leftChara ? leftChara->getExp() : 0;
}
int CourtGraphicLayer::getExpRight() const {
    return rightChara ? rightChara->getExp() : 0;
}
int CourtGraphicLayer::getExpCenter() const {
    return centerChara ? centerChara->getExpType() : 0;
}

void CourtGraphicLayer::blinkLeft() {
    if (leftChara) leftChara->startBlink();
}
void CourtGraphicLayer::blinkRight() {
    if (rightChara) rightChara->startBlink();
}
void CourtGraphicLayer::blinkCenter() {
    if (centerChara) centerChara->startAnimBlink();
}
void CourtGraphicLayer::mouthLeft() {
    if (leftChara) leftChara->startMouth();
}
void CourtGraphicLayer::mouthRight() {
    if (rightChara) rightChara->startMouth();
}
void CourtGraphicLayer::mouthCenter() {
    if (centerChara) centerChara->startAnimMouth();
}

// The character index is not used: the occupant's own index names its frames.
void CourtGraphicLayer::changeLeft(int chara, int sideExp) {
    if (leftChara) leftChara->startChangeExp(sideExp);
}
void CourtGraphicLayer::changeRight(int chara, int sideExp) {
    if (rightChara) rightChara->startChangeExp(sideExp);
}
void CourtGraphicLayer::changeCenter(int chara, int exp) {
    if (centerChara) centerChara->startAnimChangeExp(exp);
}
