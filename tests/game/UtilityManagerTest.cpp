/*
 * Checks the lookup tables of the UtilityManager and the coloured boxes and menu items it builds.
 * The tests work on the one instance that getInstance() returns, so those that look up character
 * names call init() first. The box tests go through shownPixel, which reads a texture in screen
 * order, and faceColor, which reduces a button face to one colour whether it is a tinted sprite or
 * a drawn picture.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "game/state/ColorManager.h"
#include "game/state/UtilityManager.h"
#include "tests/game/StateTestSupport.h"

namespace {

using UtilityTables = StateTest;

// The cases sit on both sides of each boundary: 0 to 5 and 11 are female, 6 to 10 male, and an
// index outside 0 to 11 gives NARRATION, negative ones included.
TEST_F(UtilityTables, GenderOfEveryIndex) {
    UtilityManager* um = UtilityManager::getInstance();
    struct Case {
        int index;
        Gender gender;
    };
    const Case cases[] = {
        {0, FEMALE},     {1, FEMALE},     {2, FEMALE},     {3, FEMALE},      {4, FEMALE},      {5, FEMALE},
        {6, MALE},       {7, MALE},       {8, MALE},       {9, MALE},        {10, MALE},       {11, FEMALE},
        {12, NARRATION}, {13, NARRATION}, {-1, NARRATION}, {-12, NARRATION}, {1000, NARRATION}};
    for (const Case& c : cases) EXPECT_EQ(um->getGender(c.index), c.gender) << "index " << c.index;
}

TEST_F(UtilityTables, NamesByIndexAndOutsideTheLists) {
    UtilityManager* um = UtilityManager::getInstance();
    ASSERT_TRUE(um->init());  // the fixture's CharaNameList.plist
    EXPECT_EQ(um->getCharaNameVecEng().size(), 12u);
    EXPECT_EQ(um->getCharaNameEng(6), "Zefina");
    EXPECT_EQ(um->getCharaNameJap(6), "ゼフィナ");
    EXPECT_EQ(um->getExpNameCap(static_cast<int>(ExpType::Disgusted)), "Disgusted");
    EXPECT_EQ(um->getExpNameNonCap(static_cast<int>(ExpType::Surprised)), "surprised");
    EXPECT_EQ(um->getSideExpNameCap(static_cast<int>(SideExpType::Fake)), "Fake");
    EXPECT_EQ(um->getSideExpNameNonCap(static_cast<int>(SideExpType::Proud)), "proud");
    EXPECT_EQ(um->getExpNameVecNonCap().size(), 7u);
    EXPECT_EQ(um->getSideExpNameVecCap().size(), 5u);

    // With 12 names loaded, 12 is the first index past the end. An index outside the list answers
    // with an empty string.
    for (int index : {-1, 12, 100}) {
        EXPECT_EQ(um->getCharaNameEng(index), "") << index;
        EXPECT_EQ(um->getCharaNameJap(index), "") << index;
    }
    // The fixed lists hold 7 expressions and 5 poses, so 7 and 5 are the first indices past their
    // ends.
    EXPECT_EQ(um->getExpNameCap(7), "");
    EXPECT_EQ(um->getSideExpNameNonCap(5), "");
    EXPECT_EQ(um->getSideExpNameCap(-1), "");
}

TEST_F(UtilityTables, ExpressionAndPoseNamesInTheirOrder) {
    UtilityManager* um = UtilityManager::getInstance();
    // Whole vectors are compared because the position matters: callers cast an ExpType or
    // SideExpType to int and use it as the index, so a reordered list would return wrong names.
    EXPECT_EQ(um->getExpNameVecCap(), (std::vector<std::string>{"Basic", "Happy", "Angry", "Sad", "Scared",
                                                                "Surprised", "Disgusted"}));
    EXPECT_EQ(um->getExpNameVecNonCap(), (std::vector<std::string>{"basic", "happy", "angry", "sad", "scared",
                                                                   "surprised", "disgusted"}));
    EXPECT_EQ(um->getSideExpNameVecCap(),
              (std::vector<std::string>{"Plain", "Attack", "Damaged", "Fake", "Proud"}));
    EXPECT_EQ(um->getSideExpNameVecNonCap(),
              (std::vector<std::string>{"plain", "attack", "damaged", "fake", "proud"}));
}

TEST_F(UtilityTables, MissingNameListLeavesTheCharacterListsEmpty) {
    UtilityManager* um = UtilityManager::getInstance();
    // Only the writable folder is searched now, so the name list is not found. init() must still
    // succeed, and must leave no names from an earlier load in the shared instance.
    eng::FileUtils::shared().setSearchPaths({_writable});
    ASSERT_TRUE(um->init());
    EXPECT_TRUE(um->getCharaNameVecEng().empty());
    EXPECT_EQ(um->getCharaNameEng(0), "");
    EXPECT_EQ(um->getExpNameCap(0), "Basic");  // the fixed lists do not depend on the file
    // Loading again with the test data back in the search path shows that a missing list is not
    // remembered. It also leaves the names in place for later users of the instance.
    eng::FileUtils::shared().setSearchPaths({ZEFINA_TEST_DATA});
    ASSERT_TRUE(um->init());
    EXPECT_EQ(um->getCharaNameEng(0), "Hikari");
}

// One pixel of a picture as it is shown: `rowFromTop` 0 is the top row on screen.
eng::Color4B shownPixel(const eng::Sprite& sprite, int x, int rowFromTop) {
    eng::Texture2D* texture = sprite.getTexture();
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    // The quad says which end of the pixel data is at the top: corners 2 and 3 are the top ones.
    const bool rowZeroOnTop = sprite.getQuad().texCoord[2].y < sprite.getQuad().texCoord[0].y;
    // In a 60-row picture stored bottom row first, the top row on screen is data row 59.
    const int row = rowZeroOnTop ? rowFromTop : height - 1 - rowFromTop;
    const std::vector<uint8_t>& px = texture->getPixels();
    // Four bytes per pixel, rows without padding: x 3 in row 2 of a 200-wide picture starts at
    // byte (2 * 200 + 3) * 4 = 1612. Nothing checks the range, so x and the row must lie inside
    // the picture.
    const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

using UtilityBoxes = StateTest;

TEST_F(UtilityBoxes, TwoToneBoxIsLighterInItsUpperHalf) {
    UtilityManager* um = UtilityManager::getInstance();
    const eng::Color4B body = ColorManager::getInstance()->getColor(olb_lightblue_4);  // 37, 86, 123
    eng::RefPtr<eng::Sprite> box =
        um->createCombinationColoredSprite(eng::Rect(15, 40, 200, 60), olb_lightblue_4);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getTexture(), nullptr);
    EXPECT_EQ(box->getContentSize(), eng::Size(200, 60));
    EXPECT_EQ(box->getTexture()->getPixelsWide(), 200);
    EXPECT_EQ(box->getTexture()->getPixelsHigh(), 60);
    // Fatal on purpose: shownPixel indexes this vector unchecked, so the loop below may run only
    // if all the bytes are there.
    ASSERT_EQ(box->getTexture()->getPixels().size(), 200u * 60u * 4u);

    // White at 32 of 255 over the body.
    auto lightened = [](uint8_t c) { return static_cast<int>(c + (255 - c) * 32 / 255.0 + 0.5); };
    for (int row = 0; row < 60; ++row) {
        // The left edge, the middle and the right edge, so that a band not reaching the full width
        // is noticed.
        for (int x : {0, 100, 199}) {
            const eng::Color4B p = shownPixel(*box, x, row);
            SCOPED_TRACE("row " + std::to_string(row) + ", x " + std::to_string(x));
            EXPECT_EQ(p.a, 255);
            if (row < 30) {
                // Red 37 becomes 37 + 218 * 32 / 255, about 64.4, so 64 is expected. The tolerance
                // of 1 allows for blending that rounds differently.
                EXPECT_NEAR(p.r, lightened(body.r), 1);
                EXPECT_NEAR(p.g, lightened(body.g), 1);
                EXPECT_NEAR(p.b, lightened(body.b), 1);
            } else {
                // The lower half is compared exactly, alpha included, since nothing is blended
                // over it.
                EXPECT_EQ(p, body);
            }
        }
    }
}

TEST_F(UtilityBoxes, FlatBoxHasTheRectangleSizeAndThePaletteRgb) {
    UtilityManager* um = UtilityManager::getInstance();
    struct Case {
        int color;
        eng::Color3B rgb;
    };
    const Case cases[] = {{rg_green_3, {0, 204, 0}}, {ydb_yellow_5, {166, 137, 0}}, {CLEAR, {0, 0, 0}}};
    for (const Case& c : cases) {
        eng::RefPtr<eng::Sprite> box = um->createColoredSprite(eng::Rect(300, -20, 120, 44), c.color);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getContentSize(), eng::Size(120, 44));
        EXPECT_EQ(box->getColor(), c.rgb);
        EXPECT_EQ(box->getOpacity(), 255);  // CLEAR too: only the RGB part is used
        // The rectangle's origin (300, -20) is not applied: only its size counts, and placing the
        // box is left to the caller.
        EXPECT_EQ(box->getPosition(), eng::Vec2(0, 0));
    }
}

// A flat face has no texture and carries its colour as the sprite's tint; a two-tone face has it
// in the pixels, read here at the bottom left. A null face or one that is not a sprite gives a
// default Color3B.
eng::Color3B faceColor(eng::Node* face) {
    auto* sprite = dynamic_cast<eng::Sprite*>(face);
    if (!sprite) return {};
    if (!sprite->getTexture()) return sprite->getColor();
    return shownPixel(*sprite, 0, sprite->getTexture()->getPixelsHigh() - 1)
        .rgb();  // the body, below the band
}

TEST_F(UtilityBoxes, ButtonFacesAreNormalPressedAndGray) {
    UtilityManager* um = UtilityManager::getInstance();
    ColorManager* cm = ColorManager::getInstance();
    struct Case {
        int normal, pressed;
    };
    const Case cases[] = {{rg_red_3, rg_red_5}, {GRAY, WHITE}, {lgp_purple_1, lgp_purple_4}};
    for (const Case& c : cases) {
        // Both builders must give the same size and face colours, so one set of expectations
        // serves the two.
        for (bool twoTone : {false, true}) {
            SCOPED_TRACE(std::to_string(c.normal) + (twoTone ? " two-tone" : " flat"));
            const eng::Rect rect(0, 0, 180, 64);
            eng::RefPtr<eng::MenuItemSprite> item =
                twoTone ? um->createCombinationColoredMenuItem(rect, c.normal, c.pressed)
                        : um->createColoredMenuItem(rect, c.normal, c.pressed);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getContentSize(), eng::Size(180, 64));
            EXPECT_EQ(faceColor(item->getNormalImage()), cm->getColor(c.normal).rgb());
            EXPECT_EQ(faceColor(item->getSelectedImage()), cm->getColor(c.pressed).rgb());
            // The disabled face is gray whatever two colours were passed.
            EXPECT_EQ(faceColor(item->getDisabledImage()), eng::Color3B::GRAY);
            // No callback: activating does nothing and does not crash.
            item->activate();
        }
    }
}

TEST_F(UtilityBoxes, TwoToneBoxBelowOnePixelFallsBackToAFlatBox) {
    // A width of 0.5 holds no whole pixel to draw a texture from, so the result is a tinted sprite
    // without one, still usable instead of null.
    eng::RefPtr<eng::Sprite> box =
        UtilityManager::getInstance()->createCombinationColoredSprite(eng::Rect(0, 0, 0.5f, 30), RED);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTexture(), nullptr);
    EXPECT_EQ(box->getColor(), eng::Color3B::RED);
}

}  // namespace
