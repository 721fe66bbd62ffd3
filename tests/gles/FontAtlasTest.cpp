/*
 * Checks that a font file is baked into a glyph atlas and that text is measured, broken into lines
 * and placed in a box with it. One atlas is loaded before the first test and shared by them all,
 * so the tests only ask it questions; the test of failed loads makes atlases of its own. Line
 * breaks come back as ranges into the text and layouts as glyph rectangles with y upward from the
 * bottom of the box. Expected widths are mostly taken from the atlas itself, so few checks depend
 * on the shape of the test font.
 */
#include "platform/gles/FontAtlas.h"
#include "platform/core/Log.h"

#include "OffscreenGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace zeph;

namespace {

class FontAtlasTest : public ::testing::Test {
protected:
    // Baking is done once for the suite. The atlas belongs to the suite and is freed in the
    // matching tear-down.
    static void SetUpTestSuite() {
        Log::setEcho(false);
        font = new FontAtlas;
        ASSERT_TRUE(font->load(test::testFontPath()));
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }

    // Turns the ranges from breakLines into strings. The end of a range is exclusive and substr
    // wants a length, hence the subtraction.
    static std::vector<std::string> linesOf(const std::string& text, float size, float maxWidth) {
        std::vector<std::string> out;
        for (const auto& l : font->breakLines(text, size, maxWidth))
            out.push_back(text.substr(l.begin, l.end - l.begin));
        return out;
    }

    // The bounds start inside out, so the first glyph sets all four. With no glyphs they stay that
    // way, left far above right.
    struct Ink {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    static Ink inkOf(const std::vector<FontAtlas::PlacedGlyph>& glyphs) {
        Ink ink;
        for (const auto& g : glyphs) {
            ink.left = std::min(ink.left, g.x0);
            ink.right = std::max(ink.right, g.x1);
            ink.bottom = std::min(ink.bottom, g.y0);
            ink.top = std::max(ink.top, g.y1);
        }
        return ink;
    }

    static inline FontAtlas* font = nullptr;
    static constexpr float size = 20.0f;
};

} // namespace

TEST_F(FontAtlasTest, TheBakedAtlasHoldsInkAndSaneMetrics) {
    const auto& pixels = font->pixels();
    // One value per pixel: the atlas holds coverage, not colour.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(font->atlasWidth() * font->atlasHeight()));
    // Counts the pixels that are more than half covered; a blank bake of the right size would fail
    // here.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](auto p) { return p > 128; }), 1000);
    EXPECT_GT(font->ascent(size), 0.5f * size);
    EXPECT_LT(font->ascent(size), size * 1.2f);
    EXPECT_GT(font->lineHeight(size), font->ascent(size));
    EXPECT_FLOAT_EQ(font->lineHeight(2.0f * size), 2.0f * font->lineHeight(size));
}

TEST_F(FontAtlasTest, AMissingFileOrAFileThatIsNoFontFailsWithALogLine) {
    std::string junk = ::testing::TempDir() + "zeph_not_a_font.ttf";
    // The unnamed stream closes at the end of this statement, so the file is written out before
    // load opens it.
    std::ofstream(junk) << "this is not a font at all";
    for (const std::string& path : {std::string("/nonexistent/zeph.ttf"), junk}) {
        SCOPED_TRACE(path);
        // Cleared on each pass, or the log line of the first path would also satisfy the check for
        // the second.
        Log::clear();
        FontAtlas other;
        EXPECT_FALSE(other.load(path));
        EXPECT_FALSE(other.loaded());
        EXPECT_TRUE(Log::contains("Font:"));
        EXPECT_FLOAT_EQ(other.textWidth("abc", size), 0.0f); // an empty atlas measures nothing
        EXPECT_TRUE(other.breakLines("abc", size, 100.0f).empty());
    }
    std::remove(junk.c_str());
}

TEST_F(FontAtlasTest, TextWidthGrowsWithLengthAndSize) {
    float one = font->textWidth("W", size);
    EXPECT_GT(one, 0.0f);
    // Two of the same letter are exactly twice as wide, so no spacing is added or taken between
    // them.
    EXPECT_NEAR(font->textWidth("WW", size), 2.0f * one, 1e-3f);
    EXPECT_GT(font->textWidth("WWW", size), font->textWidth("WW", size));
    EXPECT_GT(font->textWidth("W", size), font->textWidth("i", size)); // proportional, not fixed pitch
    EXPECT_NEAR(font->textWidth("Wave 1", 2.0f * size), 2.0f * font->textWidth("Wave 1", size), 1e-3f);
    EXPECT_FLOAT_EQ(font->textWidth("", size), 0.0f);
    // A two-byte character is one glyph, as wide as itself and not as two replacement marks.
    EXPECT_NEAR(font->textWidth("\xC3\xA9", size), font->textWidth("e", size), 0.5f);
    // Characters outside the atlas and broken sequences read as '?', one per character or stray byte.
    EXPECT_FLOAT_EQ(font->textWidth("\xE2\x82\xAC", size), font->textWidth("?", size));
    EXPECT_FLOAT_EQ(font->textWidth("a\xE2\x82", size), font->textWidth("a??", size));
}

TEST_F(FontAtlasTest, LinesBreakAtSpacesNewlinesAndInsideOverlongWords) {
    // The limits are measured with the font rather than written as numbers, so that a line breaks
    // at the same letter whatever the font's widths.
    float twoWords = font->textWidth("aaa bbb", size);
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // The extra 0.01 keeps rounding from pushing out a line that just fits. The long word is cut
    // after as many letters as fit, here four, then four, and what is left forms the last line.
    const Case cases[] = {
        {"aaa bbb ccc", twoWords + 0.01f, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 1000.0f, {"aaa bbb ccc"}},
        {"aaa   bbb", font->textWidth("aaa  ", size), {"aaa", "bbb"}}, // spaces at the break go
        {"aaa\nbbb", 1000.0f, {"aaa", "bbb"}},
        {"a\n\nb", 1000.0f, {"a", "", "b"}},
        {"", 1000.0f, {}},
        {"abcdefghij", font->textWidth("abcd", size) + 0.01f, {"abcd", "efgh", "ij"}},
        {"aaa bbb", 0.0f, {"aaa bbb"}}, // no width: no wrapping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linesOf(c.text, size, c.maxWidth), c.lines);
        // A width of zero turns wrapping off, so there is no limit for the lines to keep to.
        if (c.maxWidth > 0.0f) {
            for (const auto& l : font->breakLines(c.text, size, c.maxWidth))
                EXPECT_LE(l.width, c.maxWidth);
        }
    }
}

TEST_F(FontAtlasTest, AlignmentPlacesTheInkInTheBox) {
    const float w = 400.0f, h = 200.0f;
    struct Case {
        float hAlign, vAlign;
    };
    // Alignment runs from 0 to 1, left to right and bottom to top, so (0, 1) is the top-left
    // corner.
    for (Case c : {Case{0, 1}, Case{0.5f, 0.5f}, Case{1, 0}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hAlign << "," << c.vAlign);
        std::vector<FontAtlas::PlacedGlyph> glyphs;
        font->layout("Hunt", size, w, h, c.hAlign, c.vAlign, glyphs);
        ASSERT_EQ(glyphs.size(), 4u);
        Ink ink = inkOf(glyphs);
        EXPECT_GE(ink.left, 0.0f);
        EXPECT_LE(ink.right, w);
        EXPECT_GE(ink.bottom, 0.0f);
        EXPECT_LE(ink.top, h);
        // The expected middle is half the ink plus the free space times the alignment. Ink 40 wide
        // in the box of 400 has its middle at 20 for 0, at 200 for 0.5 and at 380 for 1.
        float centreX = 0.5f * (ink.left + ink.right), centreY = 0.5f * (ink.bottom + ink.top);
        // The ink's middle sits where the alignment says, within a glyph or so.
        EXPECT_NEAR(centreX, 0.5f * (ink.right - ink.left) + (w - (ink.right - ink.left)) * c.hAlign, 4.0f);
        EXPECT_NEAR(centreY, 0.5f * (ink.top - ink.bottom) + (h - (ink.top - ink.bottom)) * c.vAlign,
                    0.5f * size);
    }
}

TEST_F(FontAtlasTest, AWrappedTextStaysInsideItsBoxAndLinesBelowItAreCut) {
    const std::string text = "Hunt the deer before the sun goes down over the hills";
    const float w = 160.0f;
    auto lines = font->breakLines(text, size, w);
    // At least three lines are needed, or the box for two lines below would have nothing to cut.
    ASSERT_GE(lines.size(), 3u);

    std::vector<FontAtlas::PlacedGlyph> all;
    // A height of 1000 leaves room for all the lines, so this is the full set of glyphs to compare
    // with.
    font->layout(text, size, w, 1000.0f, 0.0f, 1.0f, all);
    Ink ink = inkOf(all);
    EXPECT_GE(ink.left, 0.0f);
    EXPECT_LE(ink.right, w);

    // Room for two lines only: the rest is cut, never drawn over the box's bottom.
    float twoLines = font->lineHeight(size) + font->lineBand(size) + 1.0f;
    // The height above is one step from line to line plus the band of the last line, with one unit
    // to spare for rounding.
    std::vector<FontAtlas::PlacedGlyph> cut;
    font->layout(text, size, w, twoLines, 0.0f, 1.0f, cut);
    EXPECT_LT(cut.size(), all.size());
    EXPECT_GE(inkOf(cut).bottom, 0.0f);
    std::string firstTwo = text.substr(lines[0].begin, lines[0].end - lines[0].begin) +
                           text.substr(lines[1].begin, lines[1].end - lines[1].begin);
    // Spaces place no glyph, and the text is plain ASCII, so each remaining character of the first
    // two lines stands for one glyph.
    EXPECT_EQ(cut.size(), static_cast<std::size_t>(std::count_if(firstTwo.begin(), firstTwo.end(),
                                                                 [](char ch) { return ch != ' '; })));

    // A box lower than one line still shows the first line.
    std::vector<FontAtlas::PlacedGlyph> low;
    font->layout(text, size, w, 5.0f, 0.0f, 1.0f, low);
    EXPECT_FALSE(low.empty());
}
