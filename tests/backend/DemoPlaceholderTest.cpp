// The demo pack's generated pictures: backdrops and solid fills are one flat colour, so that nothing
// written on them shows through the text laid over them; pictures that stand for art keep their name.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGenerated = fs::path(ZEFINA_BUILD_DIR) / "demo";

// The colours of the picture's opaque pixels.
std::set<uint32_t> opaqueColours(const eng::Image& img) {
    std::set<uint32_t> colours;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x) {
            const uint32_t p = img.pixelAt(x, y);
            if ((p & 0xff) != 0) colours.insert(p);
        }
    return colours;
}

// "black.png" once carried the word "BLACK", and it is the backdrop of every window, the letter
// and the event scenes: the word showed through their text.
TEST(DemoPlaceholder, BackdropsAndSolidFillsCarryNoNameWhilePicturesOfArtDo) {
    if (!fs::exists(kGenerated / "black.png")) GTEST_SKIP() << "the demo pack's pictures are not built";
    struct Case {
        const char* file;
        bool plain;
    };
    const Case cases[] = {
        {"black.png", true},
        {"white.png", true},
        {"Court_light/CTB_Center.png", true},  // the court table, in front of the people
        {"EF_E1C0_Black_2.png", true},         // a black panel laid over a third of the screen
        {"BG_Lobby.png", false},
        {"Court_light/CBG_Dining_Center.png", false},
    };
    for (const Case& c : cases) {
        eng::Image img;
        ASSERT_TRUE(img.initWithPngFile((kGenerated / c.file).string())) << c.file;
        const size_t colours = opaqueColours(img).size();
        if (c.plain)
            EXPECT_EQ(colours, 1u) << c.file << " is one flat colour";
        else
            EXPECT_GT(colours, 1u) << c.file << " shows its frame and name";
    }
}

}  // namespace
