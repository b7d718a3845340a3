// Glyph pictures of a font face: what a drawing backend puts in its atlas, from the face the text
// is measured with.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/text/FontFace.h"

namespace {

using namespace eng;

constexpr const char* kFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The coverage of a picture, summed.
long inkOf(const FontFace::GlyphPicture& p) {
    long total = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) total += p.coverage[y * p.pitch + x];
    return total;
}

TEST(FontFaceTest, GlyphPicturesStandWhereTheLetterIsAndOutlinesGrowByTheirWidth) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no CJK font installed";
    FontFace* face = FontFace::open(kFont);
    ASSERT_NE(face, nullptr);
    // Measuring and drawing share the face: asking again gives the same one.
    EXPECT_EQ(FontFace::open(kFont), face);

    FontFace::GlyphPicture fill;
    ASSERT_TRUE(face->drawGlyph(U'探', 40, 0, fill));
    const FontFace::GlyphPicture plain = fill;
    const long fillInk = inkOf(fill);
    EXPECT_GT(fillInk, 0);
    // A CJK letter fills most of its em square, on the baseline and above it, after the pen.
    EXPECT_GE(plain.width, 30);
    EXPECT_LE(plain.width, 41);
    EXPECT_GE(plain.top, 30);
    EXPECT_LE(plain.top, 40);
    EXPECT_GE(plain.left, 0);
    EXPECT_LE(plain.left, 5);
    EXPECT_EQ(plain.advance, 40);
    // Measuring the face in between changes nothing of what is drawn.
    EXPECT_GT(face->advance(U'W', 17), 0);
    FontFace::GlyphPicture again;
    ASSERT_TRUE(face->drawGlyph(U'探', 40, 0, again));
    EXPECT_EQ(again.width, plain.width);
    EXPECT_EQ(again.top, plain.top);
    EXPECT_EQ(inkOf(again), fillInk);

    // A round pen of 3 pixels round the contour: 3 more on every side.
    FontFace::GlyphPicture outline;
    ASSERT_TRUE(face->drawGlyph(U'探', 40, 3, outline));
    EXPECT_NEAR(outline.width, plain.width + 6, 1);
    EXPECT_NEAR(outline.height, plain.height + 6, 1);
    EXPECT_NEAR(outline.left, plain.left - 3, 1);
    EXPECT_NEAR(outline.top, plain.top + 3, 1);
    EXPECT_GT(inkOf(outline), 0);

    // A space has no ink; a code point the face lacks, or beyond Unicode, has no glyph at all.
    FontFace::GlyphPicture space;
    EXPECT_TRUE(face->drawGlyph(U' ', 40, 0, space));
    EXPECT_EQ(space.width * space.height, 0);
    EXPECT_GT(space.advance, 0);
    FontFace::GlyphPicture none;
    EXPECT_FALSE(face->drawGlyph(char32_t(0xE000), 40, 0, none));  // private use: not in the font
    EXPECT_FALSE(face->drawGlyph(char32_t(0x110000), 40, 0, none));
    EXPECT_FALSE(face->drawGlyph(U'探', 0, 0, none));
}

}  // namespace
