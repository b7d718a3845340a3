/*
 * Checks two stage windows by building them through their factories and reading the node tree
 * back: MentionWindow, which frames a picture given as a sprite, and ObtainWindowLayer, a card
 * filled from an entry map and coloured by list type. The checks cover child order, texture
 * rectangles, scales, colours, positions and label text. Cases sit in tables and run in a loop
 * under SCOPED_TRACE, so a failure names its row. Pictures are made on the spot, as textures in
 * memory or as PNG files in the fixture's writable folder.
 */
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/render/Image.h"
#include "engine/scene/Label.h"
#include "game/stage/MentionWindow.h"
#include "game/stage/ObtainWindowLayer.h"
#include "game/state/ColorManager.h"

namespace {

class StageWindowsTest : public StageTest {
  protected:
    // A PNG of w x h in the writable folder; returns its path.
    std::string writePicture(const std::string& name, int w, int h) {
        const std::string path = _writable + name;
        eng::Image image(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 200));
        EXPECT_TRUE(image.saveToPng(path));
        return path;
    }

    // An entry with a different text under each key, so a label filled from the wrong key shows
    // up. An empty image string gives a card without a picture.
    static eng::ValueMap entry(const std::string& image) {
        eng::ValueMap e;
        e["Image"] = image;
        e["Furigana"] = "ふりがな";
        e["Name"] = "名前";
        e["Age"] = "30";
        e["Job"] = "仲居";
        e["Status"] = "元気";
        e["Description"] = "説明";
        return e;
    }
};

TEST_F(StageWindowsTest, MentionWindowShowsTheMiddleOfAPictureAndNeverReachesOutsideIt) {
    struct Case {
        int w, h;
        eng::Rect shown;  // the part of the picture shown
        float scale;
    };
    // The visible area is 160 x 160. A larger picture is cropped about its middle: 320 x 240
    // starts at (320 - 160) / 2 = 80 and (240 - 160) / 2 = 40. The 400 x 400 one is instead shown
    // whole, shrunk by 160 / 400 = 0.4.
    const Case cases[] = {
        {320, 240, {80, 40, 160, 160}, 1.0f},
        {400, 400, {0, 0, 400, 400}, 0.4f},
        {160, 160, {0, 0, 160, 160}, 1.0f},
        // A side shorter than the window is shown whole rather than cropped from before its edge.
        {100, 300, {0, 70, 100, 160}, 1.0f},
        {500, 90, {170, 0, 160, 90}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        eng::RefPtr<eng::Sprite> picture = eng::Sprite::createWithTexture(pixels(c.w, c.h));
        eng::RefPtr<MentionWindow> window = MentionWindow::createMentionWindow(picture);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getContentSize(), eng::Size(192, 192));
        EXPECT_EQ(window->getPicture(), picture.get());
        EXPECT_EQ(picture->getTextureRect(), c.shown);
        EXPECT_FLOAT_EQ(picture->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(picture->getScaleY(), c.scale);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(96, 96));
        EXPECT_EQ(window->getChildren().back().get(), picture.get()) << "the picture lies above the frame";
    }
    EXPECT_EQ(MentionWindow::createMentionWindow(nullptr), nullptr);
}

TEST_F(StageWindowsTest, ObtainCardTakesTheColoursOfItsList) {
    struct Case {
        int listType;
        int reverse;
        int firstShade;  // the name box; the next three boxes take the next three shades
    };
    // List types 0 to 3 have their own colours; 4 and -1 both fall back to the same reds.
    const Case cases[] = {
        {0, ydb_darkblue_1, ydb_yellow_2}, {1, olb_lightblue_1, olb_orange_2},
        {2, rg_green_1, rg_red_2},         {3, lgp_lightgreen_1, lgp_purple_2},
        {4, rg_red_1, rg_red_2},           {-1, rg_red_1, rg_red_2},
    };
    ColorManager* palette = ColorManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listType);
        eng::RefPtr<ObtainWindowLayer> card = ObtainWindowLayer::createObtainWindow(entry(""), c.listType);
        ASSERT_NE(card, nullptr);
        // Sprites only, in child order: the background first, then the four boxes. The labels are
        // children too and are left out by the cast.
        std::vector<eng::Node*> boxes;
        for (const eng::RefPtr<eng::Node>& child : card->getChildren())
            if (dynamic_cast<eng::Sprite*>(child.get())) boxes.push_back(child);
        ASSERT_EQ(boxes.size(), 5u) << "no picture for an entry without one";
        EXPECT_EQ(boxes[0]->getName(), "bgImage");
        EXPECT_EQ(boxes[0]->getColor(), palette->getColor(c.reverse).rgb());
        for (int i = 1; i < 5; ++i) {
            // Box 1 takes firstShade itself and box 4 takes firstShade + 3, so the palette numbers
            // of the four shades must be consecutive.
            EXPECT_EQ(boxes[size_t(i)]->getColor(), palette->getColor(c.firstShade + i - 1).rgb()) << i;
            EXPECT_EQ(boxes[size_t(i)]->getOpacity(), 196);
        }
    }
}

TEST_F(StageWindowsTest, ObtainCardPictureIsSquareOnlyForLivingPeople) {
    struct Case {
        const char* file;
        int listType;
        eng::Size shown;
    };
    // The list type alone does not decide the shape: within list 0 the portrait is square, while
    // the Dead_ file gets the wide shape of the other two lists.
    const Case cases[] = {
        {"Portrait_Taeko.png", 0, {208, 208}},
        {"Dead_Taeko.png", 0, {320, 180}},
        {"Knife.png", 2, {320, 180}},
        {"Photo.png", 3, {320, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = writePicture(c.file, 64, 48);
        eng::RefPtr<ObtainWindowLayer> card = ObtainWindowLayer::createObtainWindow(entry(path), c.listType);
        eng::Sprite* picture = nullptr;
        for (const eng::RefPtr<eng::Node>& child : card->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getPictureName() == path)
                picture = s;
        ASSERT_NE(picture, nullptr);
        // Each axis has its own scale, so the 64 x 48 file is stretched to fit: a square portrait
        // needs 208 / 64 = 3.25 across and 208 / 48, about 4.33, up.
        EXPECT_FLOAT_EQ(64 * picture->getScaleX(), c.shown.width);
        EXPECT_FLOAT_EQ(48 * picture->getScaleY(), c.shown.height);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(465.5f, 600));
    }
}

TEST_F(StageWindowsTest, ObtainCardLabelsShowTheEntryAndAMissingKeyShowsEmpty) {
    eng::ValueMap partial = entry("");
    partial.erase("Job");
    std::vector<std::string> logLines;
    // The hook holds a reference to the local logLines, so it is taken out right after the card is
    // built, before the vector goes out of scope.
    eng::setLogHook([&](std::string_view line) { logLines.emplace_back(line); });
    eng::RefPtr<ObtainWindowLayer> card = ObtainWindowLayer::createObtainWindow(partial, 0);
    eng::setLogHook(nullptr);

    struct Expect {
        const char* name;
        const char* text;
        eng::Vec2 centre;
    };
    const Expect labels[] = {
        {"lblFuri", "ふりがな", {814.5f, 678}}, {"lblName", "名前", {814.5f, 639}},
        {"lblAge", "30", {814.5f, 574}},        {"lblJob", "", {814.5f, 522}},
        {"lblSitu", "元気", {385, 392}},        {"lblDesc", "説明", {734, 392}},
    };
    for (const Expect& e : labels) {
        SCOPED_TRACE(e.name);
        auto* label = card->getChildByName<eng::Label>(e.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), e.text);
        EXPECT_EQ(label->getPosition(), e.centre);
    }
    EXPECT_EQ(card->getChildByName<eng::Label>("lblDesc")->getDimensions(), eng::Size(478, 176));
    bool logged = false;
    for (const std::string& line : logLines) logged |= line.find("\"Job\"") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
