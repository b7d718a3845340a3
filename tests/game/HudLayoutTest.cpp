/*
 * Compares the HUD's scene graph with expected values, mostly held in tables with one row for each
 * caption, box or button. Small helpers find an element among a node's direct children by its text
 * or size. Palette colours are expected as indices looked up in ColorManager, so they follow a
 * palette change, while positions, sizes and z orders are literal and must be edited along with
 * the layout.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "game/stage/Dare.h"
#include "game/state/ColorManager.h"
#include "tests/game/HudTestSupport.h"

// How the HUD's elements look: boxes, captions and arrows with their fonts, glows, z order and
// places, read from the scene graph of each mode.
namespace {

constexpr const char* kMessageFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr const char* kNameFont = "FONTS/AozoraMinchoMedium.ttf";
constexpr const char* kArrowFont = "FONTS/GenShinGothic-Monospace-Heavy.ttf";
constexpr const char* kCaptionFont = "FONTS/GenShinGothic-P-Medium.ttf";

// Only red, green and blue are compared: alpha is dropped here, and the boxes have their opacity
// checked on its own.
eng::Color3B palette(int index) {
    return ColorManager::getInstance()->getColor(index).rgb();
}

// Returns the first match among the direct children, or null if there is none. It does not
// descend, so a label inside a menu is not found, and of two labels with the same text only the
// earlier child is seen.
eng::Label* labelWithText(const eng::Node* parent, const std::string& text) {
    for (const auto& child : parent->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() == text)
            return label;
    return nullptr;
}

// A direct child that is a plain sprite of the given size (the flat boxes of the HUD).
eng::Sprite* boxOfSize(const eng::Node* parent, eng::Size size) {
    // The size must match exactly, and the first match wins. The backlog button is 156 x 32 like
    // the name plate but sits inside a menu, so this search does not meet it.
    for (const auto& child : parent->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            sprite && sprite->getContentSize() == size)
            return sprite;
    return nullptr;
}

// The menu directly under the HUD that holds `item`.
eng::Node* menuOf(const eng::Node* item) {
    // Passes null through, so a missing button gives a missing menu instead of a crash.
    return item ? item->getParent() : nullptr;
}

}  // namespace

TEST_F(HudTest, CaptionsAndArrowsCarryTheirFontsGlowsAndPlaces) {
    struct Case {
        int mode;
        std::vector<bool> actions;
        const char* text;
        const char* font;
        float size;
        // No value means that the label must have no glow at all, not that its glow goes
        // unchecked.
        std::optional<int> glow;
        eng::Vec2 position;
        int z;
    };
    // The two ChooseAction rows set flags 1 and 5 of six and expect two captions 160 apart, at x
    // 472 and 632. The other rows leave the flags empty.
    const Case cases[] = {
        {Conversation, {}, "→", kArrowFont, 64, lgp_lightgreen_4, {1196, 76}, 2},
        {Conversation, {}, "情報", kCaptionFont, 32, lgp_purple_4, {93, 656}, 2},
        {Conversation, {}, "メニュー", kCaptionFont, 32, lgp_purple_4, {1187, 656}, 2},
        {Conversation, {}, "読み返す", kNameFont, 24, std::nullopt, {911, 160}, 2},
        {Testimony, {}, "←", kArrowFont, 64, lgp_lightgreen_4, {80, 80}, 2},
        {Testimony, {}, "ボケる", kCaptionFont, 32, olb_lightblue_4, {80, 280}, 2},
        {Testimony, {}, "ツッコむ", kCaptionFont, 32, olb_lightblue_4, {1200, 280}, 2},
        {ChooseAction,
         {false, true, false, false, false, true},
         "話す",
         kCaptionFont,
         32,
         ydb_yellow_4,
         {472, 88},
         2},
        {ChooseAction,
         {false, true, false, false, false, true},
         "人物選択",
         kCaptionFont,
         32,
         ydb_yellow_4,
         {632, 88},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row starts from a new Conversation HUD. The flags go in before changeMode, so they
        // are already in place when the mode changes.
        InterfaceLayer* layer = makeHud(Conversation);
        layer->prepareActionButtonVec(c.actions);
        layer->changeMode(c.mode);
        eng::Label* label = labelWithText(layer, c.text);
        // The checks below read through the pointer, so a missing caption has to stop the test
        // here; the rows after it then go unchecked.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontFile(), c.font);
        EXPECT_FLOAT_EQ(label->getFontSize(), c.size);
        EXPECT_EQ(label->getTextColor(), eng::Color4B::WHITE);
        EXPECT_EQ(label->getEffects().glow, c.glow.has_value());
        if (c.glow) {
            EXPECT_EQ(label->getEffects().glowColor.rgb(), palette(*c.glow));
        }
        EXPECT_EQ(label->getPosition(), c.position);
        EXPECT_EQ(label->getLocalZOrder(), c.z);
    }
}

TEST_F(HudTest, MessageBoxNamePlateAndDareWindowAreTranslucentBoxesAtTheirPlaces) {
    struct Case {
        const char* name;
        eng::Size size;
        int color;
        eng::Vec2 position;
    };
    // If the boxes are placed by their centres, their edges line up: the message box starts at 640
    // - 349 = 291, the name plate at 369 - 78 = 291, and Dare's window ends at 219 + 72 = 291. A
    // change to one width then means moving its neighbours.
    const Case cases[] = {
        {"message box", {698, 144}, BLACK, {640, 72}},
        {"name plate", {156, 32}, lgp_purple_3, {369, 160}},
        {"Dare's window", {144, 176}, lgp_purple_3, {219, 88}},
    };
    InterfaceLayer* layer = makeHud(Conversation);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search goes by size alone, so the three sizes in the table have to stay different
        // from one another and from other sprites directly on the layer.
        eng::Sprite* box = boxOfSize(layer, c.size);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getColor(), palette(c.color));
        EXPECT_EQ(box->getOpacity(), 196);
        EXPECT_EQ(box->getPosition(), c.position);
        EXPECT_EQ(box->getLocalZOrder(), 2);
    }

    eng::Label* message = layer->getLabel();
    EXPECT_EQ(message->getFontFile(), kMessageFont);
    EXPECT_FLOAT_EQ(message->getFontSize(), 48);
    EXPECT_EQ(message->getString(), "");
    EXPECT_TRUE(message->isLineBreakWithoutSpace());
    EXPECT_EQ(message->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
    EXPECT_EQ(message->getVerticalAlignment(), eng::TextVAlignment::TOP);
    EXPECT_EQ(message->getTextColor(), eng::Color4B::WHITE);
    EXPECT_EQ(message->getLocalZOrder(), 2);

    eng::Label* name = layer->getLabelNamePlate();
    EXPECT_EQ(name->getFontFile(), kNameFont);
    EXPECT_FLOAT_EQ(name->getFontSize(), 24);
    // The label is as wide as the plate, 24 high against the plate's 32, and shares its position
    // (369, 160).
    EXPECT_EQ(name->getDimensions(), eng::Size(156, 24));
    EXPECT_EQ(name->getHorizontalAlignment(), eng::TextHAlignment::LEFT);
    EXPECT_EQ(name->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(name->getPosition(), eng::Vec2(369, 160));
    EXPECT_EQ(name->getLocalZOrder(), 2);

    eng::Label* arrow = layer->getTriangleRight();
    EXPECT_EQ(arrow->getDimensions(), eng::Size(128, 128));
    EXPECT_EQ(arrow->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(arrow->getVerticalAlignment(), eng::TextVAlignment::CENTER);
    EXPECT_EQ(layer->getDare()->getLocalZOrder(), 2);
}

// Next and the header stand at z 2 in menus at the origin; the full-screen Next lies below them at
// z 1, invisible, with flat light-green faces and a grey disabled one.
TEST_F(HudTest, ButtonMenusStandAtTheOriginWithTheFullScreenNextBelow) {
    InterfaceLayer* layer = makeHud(Conversation);
    struct Case {
        const char* name;
        eng::MenuItemSprite* button;
        eng::Size size;
        int menuZ;
    };
    auto* header = layer->getChildByName<eng::Menu>("HeaderMenu");
    ASSERT_NE(header, nullptr);
    // The table reads children 0 and 1, so the count has to be checked before the table is built.
    ASSERT_EQ(header->getChildrenCount(), 2u);
    const Case cases[] = {
        {"Next", layer->getBtnNext(), {128, 128}, 2},
        {"full-screen Next", layer->getBtnNextTransparent(), {1280, 720}, 1},
        {"backlog", layer->getBtnBacklog(), {156, 32}, 2},
        {"header left", dynamic_cast<eng::MenuItemSprite*>(header->getChildren()[0].get()), {154, 96}, 2},
        {"header right", dynamic_cast<eng::MenuItemSprite*>(header->getChildren()[1].get()), {154, 96}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A header child of another type comes out of the dynamic_cast as null and is caught here.
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(c.button->getContentSize(), c.size);
        eng::Node* menu = menuOf(c.button);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getParent(), layer);
        // With its menu at the origin, a button's own position is also its place on the layer,
        // which lets it be compared with the captions' coordinates.
        EXPECT_EQ(menu->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(menu->getLocalZOrder(), c.menuZ);
    }
    eng::MenuItemSprite* transparent = layer->getBtnNextTransparent();
    // (640, 360) is half of the 1280 x 720 size checked above. Opacity 0 keeps the button out of
    // sight although its faces still have their colours.
    EXPECT_EQ(transparent->getPosition(), eng::Vec2(640, 360));
    EXPECT_EQ(transparent->getOpacity(), 0);
    EXPECT_EQ(transparent->getNormalImage()->getColor(), palette(lgp_lightgreen_1));
    EXPECT_EQ(transparent->getSelectedImage()->getColor(), palette(lgp_lightgreen_2));
    ASSERT_NE(transparent->getDisabledImage(), nullptr);
    EXPECT_EQ(transparent->getDisabledImage()->getColor(), palette(GRAY));
}

TEST_F(HudTest, InvestigationBackButtonAndHeartsLook) {
    InterfaceLayer* layer = makeHud(Conversation);
    // Caption and button are separate nodes: the label hangs on the layer and the button in its
    // own menu. Both must stand at (80, 80), or the text no longer lies on the button.
    layer->setInvBtnClose();
    auto* caption = layer->getChildByName<eng::Label>("lblClose");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "戻る");
    EXPECT_EQ(caption->getFontFile(), kCaptionFont);
    EXPECT_FLOAT_EQ(caption->getFontSize(), 32);
    EXPECT_EQ(caption->getEffects().glowColor.rgb(), palette(ydb_darkblue_4));
    EXPECT_EQ(caption->getPosition(), eng::Vec2(80, 80));
    EXPECT_EQ(caption->getLocalZOrder(), 3);
    auto* menu = layer->getChildByName<eng::Menu>("menuClose");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_EQ(menu->getChildren()[0]->getContentSize(), eng::Size(128, 128));
    EXPECT_EQ(menu->getChildren()[0]->getPosition(), eng::Vec2(80, 80));

    layer->setupHearts(1);
    auto* heart = layer->getChildByName<eng::Label>("heart_0");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->getFontFile(), kArrowFont);
    EXPECT_FLOAT_EQ(heart->getFontSize(), 16);
    EXPECT_EQ(heart->getTextColor().rgb(), (eng::Color3B{255, 0, 0}));
}

// Event mode has neither header nor backlog: the dialogue switch then reaches only Next, the
// full-screen Next and the court's issue label, and builds nothing.
TEST_F(HudTest, BtnEnableInEventModeTogglesOnlyNextAndTheIssueLabel) {
    InterfaceLayer* layer = makeHud(Event);
    // Added by hand under the name lblIssue, so that btnEnable has such a label to switch. The
    // child count is taken after this and therefore includes it.
    auto issue = eng::Label::createWithTTF("issue", "FONTS/none.ttf", 24);
    layer->addChild(issue.get(), 2, "lblIssue");
    const size_t children = layer->getChildrenCount();
    // Off comes first, so the second round has to undo a real change: Next works again, the issue
    // label shows and the arrow runs its one action. The message label stays visible in both
    // rounds.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        layer->btnEnable(on);
        EXPECT_EQ(layer->getBtnNext()->isEnabled(), on);
        EXPECT_EQ(layer->getBtnNextTransparent()->isEnabled(), on);
        EXPECT_EQ(issue->isVisible(), on);
        EXPECT_EQ(layer->getTriangleRight()->getNumberOfRunningActions(), on ? 1u : 0u);
        EXPECT_TRUE(layer->getLabel()->isVisible());
        // If the switch built a header or backlog that it failed to find, the count and the two
        // lookups by name would show it.
        EXPECT_EQ(layer->getChildrenCount(), children);
        EXPECT_EQ(layer->getChildByName("HeaderMenu"), nullptr);
        EXPECT_EQ(layer->getChildByName("menuBacklog"), nullptr);
    }
}
