#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hud/PeopleSelectionLayer.h"
#include "game/state/ColorManager.h"
#include "tests/game/SelectionTestSupport.h"

namespace {

std::vector<std::string> namesOf(const std::vector<eng::MenuItemSprite*>& buttons) {
    std::vector<std::string> names;
    for (const auto* button : buttons) names.push_back(button->getName());
    return names;
}

eng::Rect squareAt(eng::Vec2 centre, float size) {
    return eng::Rect(centre.x - size / 2, centre.y - size / 2, size, size);
}

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

}  // namespace

class PeopleSelectionLayerTest : public SelectionTest {
  protected:
    // The HUD in ChooseAction with "人物選択", the people of `file` prepared, the window opened by a tap.
    PeopleSelectionLayer* openByAction(const std::string& file) {
        DataManager::getInstance()->preparePeopleSelectionSCP(file);
        makeActionHud(5);
        tap({472, 88});
        step(kSlide);
        return openWindow<PeopleSelectionLayer>();
    }
    static eng::ValueMap peopleOf(const std::string& file) {
        return eng::FileUtils::shared().getValueMapFromFile(file);
    }
};

// Six people: five in the upper row, the sixth at the start of the second, in the people list's
// order; a key the list does not hold is left out.
TEST_F(PeopleSelectionLayerTest, SixPeopleStandInTwoRowsInThePeopleListsOrder) {
    PeopleSelectionLayer* window = openByAction("People_Six.plist");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(timesPlayed(kMenuSound), 1u);
    const std::vector<eng::MenuItemSprite*>& buttons = window->getPortraitButtons();
    EXPECT_EQ(namesOf(buttons), (std::vector<std::string>{"CH_Dare", "CH_Hikari", "CH_Zaveda", "CH_Sarasa",
                                                          "CH_Ageo", "CH_Taeko"}));
    const eng::Vec2 places[] = {{352, 432}, {496, 432}, {640, 432}, {784, 432}, {928, 432}, {352, 288}};
    for (size_t n = 0; n < buttons.size(); ++n) {
        EXPECT_EQ(buttons[n]->getPosition(), places[n]) << n;
        EXPECT_EQ(buttons[n]->getContentSize(), eng::Size(128, 128));
    }
    EXPECT_EQ(window->getMenu()->getName(), "menu");
    // The portrait (a 4-pixel fixture picture) fills 96 x 96 in the middle of the face.
    const auto& faceChildren = buttons[0]->getNormalImage()->getChildren();
    ASSERT_EQ(faceChildren.size(), 1u);
    EXPECT_EQ(faceChildren[0]->getPosition(), eng::Vec2(64, 64));
    EXPECT_FLOAT_EQ(faceChildren[0]->getContentSize().width * faceChildren[0]->getScaleX(), 96);
    EXPECT_FLOAT_EQ(faceChildren[0]->getContentSize().height * faceChildren[0]->getScaleY(), 96);

    const eng::Label* title = nullptr;
    for (const auto& child : window->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get()); label && label->getString() != "閉じる")
            title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "人物を選択して下さい。");
    EXPECT_TRUE(title->isDistanceFieldEnabled());
    EXPECT_EQ(title->getTextColor(), ColorManager::getInstance()->getColor(lgp_lightgreen_3));
    EXPECT_FLOAT_EQ(title->getPositionY(), 720 - 16 - title->getContentSize().height / 2);
    EXPECT_EQ(otherMenus(window, window->getMenu()).size(), 1u) << "opened by the action: a close button";
}

// A pick in ChooseAction: the other portraits go, a white box flashes over the picked one, and
// half a second later the lines play in Conversation. A second tap does nothing.
TEST_F(PeopleSelectionLayerTest, PickInChooseActionSwitchesToConversationBeforeTheLinesStart) {
    PeopleSelectionLayer* window = openByAction("People_Six.plist");
    ASSERT_NE(window, nullptr);
    tap({496, 432});
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    EXPECT_EQ(logsMentioning("selectedItem->getName() = CH_Hikari"), 1u);
    EXPECT_FALSE(window->getMenu()->isEnabled());
    for (const auto* button : window->getPortraitButtons())
        EXPECT_EQ(button->isVisible(), button->getName() == "CH_Hikari") << button->getName();
    const eng::Node* flash = window->getChildren().back().get();
    EXPECT_EQ(flash->getPosition(), eng::Vec2(496, 432));
    EXPECT_EQ(flash->getContentSize(), eng::Size(128, 128));

    tap({352, 288});
    step(0.45);
    EXPECT_EQ(hud->getInterfaceMode(), ChooseAction);
    EXPECT_EQ(flash->getOpacity(), 0) << "blinked three times, then faded out";
    step(0.1);
    EXPECT_EQ(timesPlayed(kDecideSound), 1u);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    EXPECT_EQ(hud->getInterfaceMode(), Conversation);
    EXPECT_EQ(currentLine(), "<Speaker|NONE>Hikariの話。");
    EXPECT_EQ(logsMentioning("scpVec line 0 = <Speaker|NONE>Hikariの話。"), 1u);
}

// "PeopleSelection" opens the window without a close button: from the file it names, or, written
// with nothing after its "|", from the game state. In Conversation the lines start in the HUD as
// it is.
TEST_F(PeopleSelectionLayerTest, CommandOpensItWithoutCloseButtonFromAFileOrTheGameState) {
    DataManager::getInstance()->setPeopleSelectionSCPMap(peopleOf("People_All.plist"));
    struct Case {
        const char* order;
        const char* source;
        size_t people;
    };
    const Case cases[] = {
        {"People_Six.plist", "psscpmap from file", 6},
        {"", "psscpmap from data manager", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        makeHud(Conversation);
        eng::Label* label = hud->getLabel();
        logLines.clear();
        EXPECT_EQ(run("PeopleSelection", c.order), std::vector<int>{ContinueTyping});
        EXPECT_EQ(logsMentioning(std::string("symbol processor : people selection, str = ") + c.order), 1u);
        EXPECT_EQ(logsMentioning(c.source), 1u);
        step(kSlide);
        auto* window = openWindow<PeopleSelectionLayer>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getPortraitButtons().size(), c.people);
        EXPECT_TRUE(otherMenus(window, window->getMenu()).empty()) << "no close button";
        tap({352, 432});
        step(kAct);
        EXPECT_EQ(hud->getLabel(), label) << "no mode change in Conversation";
        EXPECT_EQ(hud->getInterfaceMode(), Conversation);
        EXPECT_NE(currentLine().find("Dareの話。"), std::string::npos);
    }
}

// From the eleventh person on, the two rows used to be filled again from their start; they get
// places of their own now, all whole on screen and clear of the title and the close button.
TEST_F(PeopleSelectionLayerTest, EveryOfferedPersonHasAPlaceOfTheirOwn) {
    PeopleSelectionLayer* window = openByAction("People_All.plist");
    ASSERT_NE(window, nullptr);
    const std::vector<eng::MenuItemSprite*>& buttons = window->getPortraitButtons();
    ASSERT_EQ(buttons.size(), 12u);
    EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(352, 432));
    EXPECT_EQ(buttons[9]->getPosition(), eng::Vec2(928, 288));
    EXPECT_EQ(buttons[10]->getPosition(), eng::Vec2(352, 144));
    EXPECT_EQ(buttons[11]->getPosition(), eng::Vec2(496, 144));
    tap({496, 144});
    step(kAct);
    EXPECT_NE(currentLine().find("Visitorの話。"), std::string::npos) << "the twelfth can be picked";

    const eng::Rect closeButton(16, 16, 128, 128);
    const eng::Rect titleBand(0, 656, 1280, 64);
    for (int count = 1; count <= PeopleSelectionLayer::kMaxPeople; ++count) {
        SCOPED_TRACE(count);
        std::vector<eng::Rect> rects;
        for (int n = 0; n < count; ++n) {
            const eng::Rect r = squareAt(PeopleSelectionLayer::portraitPosition(n, count), 128);
            EXPECT_GE(r.getMinY(), 0) << n;
            EXPECT_FALSE(overlaps(r, closeButton)) << n;
            EXPECT_FALSE(overlaps(r, titleBand)) << n;
            for (const eng::Rect& other : rects) EXPECT_FALSE(overlaps(r, other)) << n;
            rects.push_back(r);
        }
    }
}

// Without a close button, a window that offers nobody could never be left: the command opens
// none and the screenplay goes on. With the close button it opens as usual.
TEST_F(PeopleSelectionLayerTest, CommandOfferingNobodyOpensNoWindow) {
    DataManager::getInstance()->setPeopleSelectionSCPMap(eng::ValueMap());
    const char* orders[] = {"People_Nobody.plist", "", "PeopleSelection"};
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        makeHud(Conversation);
        logLines.clear();
        EXPECT_EQ(run("PeopleSelection", order), std::vector<int>{ContinueTyping});
        EXPECT_EQ(hud->getModalLayer(), nullptr);
        EXPECT_EQ(logsMentioning("offers nobody of the people list; no window opened"), 1u);
    }
    PeopleSelectionLayer* window = openByAction("People_Nobody.plist");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getPortraitButtons().empty());
    tap({80, 80});
    step(kSlide);
    EXPECT_EQ(hud->getModalLayer(), nullptr);
}

// The close button is off from the pick on, so the pending pick acts on a window still there.
TEST_F(PeopleSelectionLayerTest, CloseButtonIsOffDuringThePendingPick) {
    PeopleSelectionLayer* window = openByAction("People_Six.plist");
    ASSERT_NE(window, nullptr);
    tap({928, 432});
    tap({80, 80});
    step(0.3);
    EXPECT_EQ(timesPlayed(kCancelSound), 0u);
    EXPECT_EQ(hud->getModalLayer(), window);
    step(0.25);
    EXPECT_EQ(timesPlayed(kCancelSound), 1u);
    EXPECT_EQ(currentLine(), "<Speaker|NONE>Ageoの話。");
}
