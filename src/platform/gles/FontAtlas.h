#pragma once
// The interface font baked once into a single-channel glyph atlas, with the measuring and line breaking
// that texts need. No GL here: the renderer uploads pixels() as a texture.
//
// Sizes are em sizes in the caller's units (a text's fontSize in canvas units); positions come back in
// the same units, y up. The atlas covers printable ASCII and Latin-1; other characters draw as '?'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class FontAtlas {
public:
    // A glyph placed for drawing: its box relative to the layout rectangle's lower-left corner (y up) and
    // its atlas coordinates (0..1, v grows downward in the atlas, v0 is the glyph's top).
    struct PlacedGlyph {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // A line after breaking: the bytes [begin, end) of the text and its width at the given size.
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0.0f;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads a TrueType file and bakes the atlas; false (with a log line) when the file is missing or is
    // no font. A failed load leaves the atlas empty.
    bool load(const std::string& path);
    bool loaded() const { return !glyphs_.empty(); }

    int atlasWidth() const { return width_; }
    int atlasHeight() const { return height_; }
    // Coverage 0..255, row by row from the top, atlasWidth() x atlasHeight().
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Distance from one baseline to the next, from the top of a line to its baseline, and the height of a
    // line's ink band (ascent plus descent), at `size`.
    float lineHeight(float size) const { return lineHeight_ * size; }
    float ascent(float size) const { return ascent_ * size; }
    float lineBand(float size) const { return (ascent_ - descent_) * size; }

    // Width of a UTF-8 string on one line, at `size`.
    float textWidth(std::string_view text, float size) const;

    // Breaks a UTF-8 text into lines no wider than maxWidth: at '\n', at spaces between words, and inside
    // a word that alone is wider than the line. Spaces at a break are dropped. An empty text is no line.
    std::vector<Line> breakLines(std::string_view text, float size, float maxWidth) const;

    // Lays a text out in a box of `boxWidth` x `boxHeight`: broken into lines as above, each line placed by
    // hAlign (0 left, 0.5 centre, 1 right) and the block by vAlign (0 bottom, 0.5 middle, 1 top). Lines
    // that would leave the box at the bottom are cut, but the first line is always kept. Appends to `out`.
    void layout(std::string_view text, float size, float boxWidth, float boxHeight, float hAlign,
                float vAlign, std::vector<PlacedGlyph>& out) const;

private:
    struct Glyph {
        // Box at em size 1 relative to the pen on the baseline, y up.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0; // at em size 1
    };

    const Glyph& glyph(char32_t c) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<Glyph> glyphs_; // indexed by code point, 0..lastCodePoint
    float ascent_ = 0.0f;
    float descent_ = 0.0f; // negative, below the baseline
    float lineHeight_ = 0.0f;
};

} // namespace zeph
