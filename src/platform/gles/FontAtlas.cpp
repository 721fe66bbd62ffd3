/*
 * Bakes a TrueType font into one coverage bitmap and turns texts into placed quads that sample it.
 * A successful load has to come first: it fills the bitmap, the metrics and glyphs_, and while
 * glyphs_ is empty texts measure 0 and lay out to nothing. Metrics are kept for em size 1, so
 * measuring only multiplies by the wanted size. layout takes its lines from breakLines, which
 * measures them with textWidth, and all three step through the bytes with decode. The define below
 * makes stb_truetype.h emit its function bodies, so only one source file of a program may have it.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include "platform/gles/FontAtlas.h"

#include "platform/core/Log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace zeph {

namespace {

// The atlas is baked at this em size in pixels; texts are drawn at any size from it (with mipmaps).
constexpr float bakeSize = 48.0f;
// Empty pixels between packed glyphs, which help keep filtered sampling at a glyph's edge from
// picking up its neighbour.
constexpr int atlasPadding = 2;
// Tied to the second range baked in load: 160 + 96 - 1 = 255. glyphs_ has one entry more than this
// value.
constexpr char32_t lastCodePoint = 255;

// The code point starting at text[i]; i moves past it. Malformed bytes read as '?'.
char32_t decode(std::string_view text, std::size_t& i) {
    // char may be signed; without the cast, bytes from 0x80 up would turn negative and spoil the
    // shifts and comparisons below.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    // The lead byte's high bits tell how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, and a
    // stray continuation byte such as 0x80 gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return U'?';
    }
    // The mask strips the length bits. For the bytes C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
    // makes 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh.
            // Each path moves i by at least one, which the callers' loops need in order to end.
            ++i;
            return U'?';
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return c;
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

} // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

bool FontAtlas::load(const std::string& path) {
    // Emptied before anything can fail, and glyphs_ is refilled only after the last failure exit,
    // so loaded() stays false after a failed load, even if an earlier one had worked.
    glyphs_.clear();
    pixels_.clear();
    width_ = height_ = 0;

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("Font: cannot open " + path);
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The lookup reads a four-byte tag at the start of the data, hence the size test before it.
    int offset = data.size() >= 4 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        Log::error("Font: " + path + " is not a TrueType font");
        return false;
    }

    // Printable ASCII and the printable half of Latin-1.
    std::vector<stbtt_packedchar> ascii(95), latin(96);
    stbtt_pack_range ranges[2] = {};
    // STBTT_POINT_SIZE marks the size as an em size; a plain number would be taken as the height
    // from ascent to descent, and the divisions by bakeSize below would no longer give em units.
    ranges[0].font_size = STBTT_POINT_SIZE(bakeSize);
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = static_cast<int>(ascii.size());
    ranges[0].chardata_for_range = ascii.data();
    ranges[1] = ranges[0];
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = static_cast<int>(latin.size());
    ranges[1].chardata_for_range = latin.data();

    bool packed = false;
    // Tries the smaller bitmap first and doubles the height only when the glyphs do not fit. The
    // sizes must match the final try, because the texture coordinates are divided by them.
    for (int h : {512, 1024}) {
        width_ = 1024;
        height_ = h;
        pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, atlasPadding, nullptr)) break;
        packed = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2) != 0;
        stbtt_PackEnd(&pc);
        if (packed) break;
    }
    if (!packed) {
        Log::error("Font: the glyphs of " + path + " do not fit the atlas");
        pixels_.clear();
        width_ = height_ = 0;
        return false;
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Font units per em, as stb_truetype maps them for an em size.
    float perEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent_ = ascent * perEm;
    descent_ = descent * perEm;
    // descent is negative, so subtracting it adds. With 2048 units per em, ascent 1900, descent
    // -500 and no gap, this is 2400 / 2048, about 1.17 em.
    lineHeight_ = (ascent - descent + lineGap) * perEm;

    glyphs_.assign(lastCodePoint + 1, Glyph{});
    auto take = [&](const stbtt_packedchar& p, char32_t c) {
        Glyph& g = glyphs_[c];
        g.x0 = p.xoff / bakeSize;
        g.x1 = p.xoff2 / bakeSize;
        // stb's offsets grow downward from the baseline, so signs flip and top and bottom swap:
        // yoff -36 and yoff2 12 become y1 = 0.75 and y0 = -0.25.
        g.y0 = -p.yoff2 / bakeSize;
        g.y1 = -p.yoff / bakeSize;
        g.u0 = static_cast<float>(p.x0) / width_;
        g.u1 = static_cast<float>(p.x1) / width_;
        g.v0 = static_cast<float>(p.y0) / height_;
        g.v1 = static_cast<float>(p.y1) / height_;
        g.advance = p.xadvance / bakeSize;
    };
    for (std::size_t i = 0; i < ascii.size(); ++i)
        take(ascii[i], static_cast<char32_t>(32 + i));
    for (std::size_t i = 0; i < latin.size(); ++i)
        take(latin[i], static_cast<char32_t>(160 + i));
    // Characters outside the baked ranges draw as '?', tabs as a space.
    for (char32_t c = 0; c <= lastCodePoint; ++c) {
        bool baked = (c >= 32 && c < 127) || c >= 160;
        if (!baked) glyphs_[c] = glyphs_[U'?'];
    }
    // Has to follow the loop, which has just given the tab the '?' glyph.
    glyphs_[U'\t'] = glyphs_[U' '];
    return true;
}

// Needs a loaded font, since even the '?' fallback indexes glyphs_.
const FontAtlas::Glyph& FontAtlas::glyph(char32_t c) const {
    return glyphs_[c <= lastCodePoint ? c : U'?'];
}

float FontAtlas::textWidth(std::string_view text, float size) const {
    if (!loaded()) return 0.0f;
    float w = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = decode(text, i);
        if (c != U'\n') w += glyph(c).advance;
    }
    return w * size;
}

std::vector<FontAtlas::Line> FontAtlas::breakLines(std::string_view text, float size, float maxWidth) const {
    std::vector<Line> lines;
    if (!loaded() || text.empty()) return lines;
    bool wrap = maxWidth > 0.0f;

    // Lines lose the spaces they end with; their width is measured on what is left.
    auto push = [&](std::size_t begin, std::size_t end) {
        // Stepping back bytewise is sound in UTF-8: space and tab bytes never occur inside a
        // longer sequence.
        while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1])))
            --end;
        lines.push_back({begin, end, textWidth(text.substr(begin, end - begin), size)});
    };

    // Greedy breaking at the last space seen. With every character 1 wide and maxWidth 5, "ab cd
    // ef" overflows at 'e': the line [0, 5) is pushed, the next one starts at 6, and 'e' is
    // measured again there. Spaces never cause a break themselves, as push trims them from line
    // ends.
    auto paragraph = [&](std::size_t begin, std::size_t end) {
        std::size_t lineStart = begin;
        std::size_t breakAt = std::string_view::npos; // a space where the line may end
        float width = 0.0f;
        for (std::size_t i = begin; i < end;) {
            std::size_t next = i;
            char32_t c = decode(text, next);
            float advance = glyph(c).advance * size;
            if (isSpace(c)) {
                breakAt = i;
            } else if (wrap && i > lineStart && width + advance > maxWidth) {
                if (breakAt != std::string_view::npos) {
                    push(lineStart, breakAt);
                    lineStart = breakAt;
                    while (lineStart < end && isSpace(static_cast<unsigned char>(text[lineStart])))
                        ++lineStart;
                } else {
                    // One word wider than the line: cut it here.
                    push(lineStart, i);
                    lineStart = i;
                }
                breakAt = std::string_view::npos;
                // i has not moved; the new width covers the part of the word already passed since
                // the break.
                width = textWidth(text.substr(lineStart, i - lineStart), size);
                continue;
            }
            width += advance;
            i = next;
        }
        push(lineStart, end);
    };

    std::size_t pos = 0;
    while (true) {
        std::size_t newline = text.find('\n', pos);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        // Runs for empty stretches too, so blank lines and a final '\n' each yield an empty line.
        paragraph(pos, end);
        if (newline == std::string_view::npos) break;
        pos = newline + 1;
    }
    return lines;
}

void FontAtlas::layout(std::string_view text, float size, float boxWidth, float boxHeight, float hAlign,
                       float vAlign, std::vector<PlacedGlyph>& out) const {
    // A hair of slack so that a text measured to fit its box exactly is not broken by rounding.
    auto lines = breakLines(text, size, boxWidth + 1e-3f * size);
    if (lines.empty()) return;

    float band = lineBand(size);
    float step = lineHeight(size);
    std::size_t kept = 1;
    if (boxHeight > band && step > 0.0f)
        kept = 1 + static_cast<std::size_t>(std::floor((boxHeight - band) / step + 1e-3f));
    kept = std::min(kept, lines.size());

    float blockHeight = static_cast<float>(kept - 1) * step + band;
    // Measured up from the box's bottom: blockHeight at vAlign 0, boxHeight at vAlign 1.
    float blockTop = blockHeight + (boxHeight - blockHeight) * vAlign;
    for (std::size_t l = 0; l < kept; ++l) {
        const Line& line = lines[l];
        float baseline = blockTop - ascent(size) - static_cast<float>(l) * step;
        float pen = (boxWidth - line.width) * hAlign;
        std::string_view part = text.substr(line.begin, line.end - line.begin);
        for (std::size_t i = 0; i < part.size();) {
            const Glyph& g = glyph(decode(part, i));
            // Glyphs without area, such as the space, give no quad but still move the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0)
                out.push_back({pen + g.x0 * size, baseline + g.y0 * size, pen + g.x1 * size,
                               baseline + g.y1 * size, g.u0, g.v0, g.u1, g.v1});
            pen += g.advance * size;
        }
    }
}

} // namespace zeph
