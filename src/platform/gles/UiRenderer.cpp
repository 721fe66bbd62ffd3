/*
 * Draws the interface over what the framebuffer holds: it gathers the visible graphics into quads
 * in framebuffer pixels, uploads them once and draws them with shaders that compute the shapes per
 * fragment. init must succeed first, with a GL context current, since draw returns at once until
 * then. Each draw frees the textures of vanished pictures, then collect walks the event system's
 * draw order and passes images and texts to the shared batch. Last, the batch's runs are cut
 * further by shape, and each piece is drawn with a shader made for that shape.
 */
#include "platform/gles/UiRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlProgram.h"
#include "platform/gles/GlTextures.h"
#include "platform/gles/UiBatch.h"
#include "platform/gles/UiShape.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteRegistry.h"
#include "platform/ui/Text.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_map>

namespace zeph {

namespace {

// Positions arrive in framebuffer pixels and become clip coordinates: with uScreen.x at 1920, x =
// 480 gives 480 / 1920 * 2 - 1 = -0.5. The attribute locations must match the attribute calls in
// init. Shape and fill values are flat because they hold codes and amounts that are equal on all
// four corners and must not be interpolated. The quad's size travels along so that the fragment
// shader can measure in pixels whatever the quad's proportions.
const char* const vertexSource = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aTex;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vTex;
out vec4 vColor;
out vec2 vSize;
flat out vec4 vShape;
flat out vec2 vFill;
void main() {
    vUv = aUv;
    vTex = aTex;
    vColor = aColor;
    vSize = aSize;
    vShape = aShape;
    vFill = aFill;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are drawn from signed distances in pixels, so every edge gets a one-pixel soft border.
const char* const fragmentSource = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vTex;
in vec4 vColor;
in vec2 vSize;
flat in vec4 vShape;
flat in vec2 vFill;
uniform sampler2D uTex;
out vec4 outColor;

const float PI = 3.14159265;

float cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }

float box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Signed distance to a triangle (negative inside).
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + 1.0), u.x), u.y);
}

vec2 turnLeft(vec2 d) { return vec2(-d.y, d.x); }

// Lays colour `c` of coverage `ca` over (rgb, a), both unpremultiplied.
void over(inout vec3 rgb, inout float a, vec3 c, float ca) {
    float out_ = ca + a * (1.0 - ca);
    rgb = out_ > 0.0 ? (c * ca + rgb * a * (1.0 - ca)) / out_ : rgb;
    a = out_;
}

float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0)) - r;
}

// A "^" of round strokes with its tip at (0, y).
float chevron(vec2 q, float y) {
    return min(segment(q, vec2(-0.42, y - 0.36), vec2(0.0, y), 0.09), segment(q, vec2(0.42, y - 0.36), vec2(0.0, y), 0.09));
}

float heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0), b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}

// The pictograms, in units of the shorter half side (negative inside).
float symbol(vec2 q, int v) {
    if (v == 0) {
        float d = min(box(q - vec2(0.0, -0.22), vec2(0.24, 0.5), 0.03),
                      triangle(q, vec2(-0.24, 0.26), vec2(0.24, 0.26), vec2(0.0, 0.86)));
        d = min(d, length(q - vec2(0.0, 0.3)) - 0.24);
        return max(d, -box(q - vec2(0.0, -0.5), vec2(0.4, 0.035), 0.0));
    }
    if (v == 1) {
        vec2 a = abs(q);
        float cross_ = min(box(a - vec2(0.55, 0.0), vec2(0.3, 0.055), 0.0), box(a - vec2(0.0, 0.55), vec2(0.055, 0.3), 0.0));
        return min(min(abs(length(q) - 0.6) - 0.075, cross_), length(q) - 0.08);
    }
    if (v == 2 || v == 3) {
        vec2 c = v == 2 ? q : vec2(q.x, -q.y);
        float ground = box(q - vec2(0.0, -0.72), vec2(0.6, 0.07), 0.03);
        float arrows = v == 2 ? min(chevron(c, 0.78), chevron(c, 0.34)) : min(chevron(c, -0.06), chevron(c, 0.38));
        return min(ground, arrows);
    }
    if (v == 4) {
        float lid = max(length(q - vec2(0.0, -0.5)) - 0.95, length(q - vec2(0.0, 0.5)) - 0.95);
        return min(abs(lid) - 0.07, length(q) - 0.26);
    }
    if (v == 5) return box(vec2(abs(q.x) - 0.25, q.y), vec2(0.11, 0.5), 0.03);
    if (v == 6 || v == 7) {
        if (v == 6) return length(q) - 0.88;
        return heart(vec2(q.x, q.y + 0.78) * 0.62) / 0.62;
    }
    if (v == 8 || v == 9) {
        vec2 c = v == 8 ? vec2(-q.y, q.x) : vec2(q.y, -q.x);
        return chevron(c * 1.2, 0.3) / 1.2;
    }
    if (v == 10) return triangle(vec2(abs(q.x), q.y), vec2(0.0, 0.85), vec2(0.62, -0.72), vec2(0.0, -0.38));
    if (v == 11) {
        float roof = triangle(q, vec2(-0.78, 0.05), vec2(0.78, 0.05), vec2(0.0, 0.75));
        float walls = box(q - vec2(0.0, -0.3), vec2(0.5, 0.4), 0.0);
        return max(min(roof, walls), -box(q - vec2(0.0, -0.44), vec2(0.14, 0.27), 0.0));
    }
    return triangle(q, vec2(-0.45, 0.62), vec2(0.62, 0.0), vec2(-0.45, -0.62));
}

// 1 where the fill shows the fragment.
float fillMask() {
#ifndef FILLED
    return 1.0;
#endif
    int method = int(vShape.z + 0.5);
    if (method == 0) return 1.0;
    float amount = vShape.w;
    int origin = int(vFill.x + 0.5);
    bool clockwise = vFill.y > 0.5;
    if (method == 1) return (origin == 1 ? 1.0 - vUv.x : vUv.x) <= amount ? 1.0 : 0.0;
    if (method == 2) return (origin == 1 ? 1.0 - vUv.y : vUv.y) <= amount ? 1.0 : 0.0;
    vec2 centre;
    vec2 start;
    float sweep;
    if (method == 5) {
        centre = vec2(0.5);
        start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
        sweep = 2.0 * PI;
    } else if (method == 4) {
        // From the middle of the origin edge, across the half turn inside the rectangle.
        vec2 outward = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
        centre = vec2(0.5) + 0.5 * outward;
        start = clockwise ? turnLeft(-outward) : -turnLeft(-outward);
        sweep = PI;
    } else {
        // From a corner (bottom-left, top-left, top-right, bottom-right), across the quarter turn.
        vec2 corner = origin == 0 ? vec2(0.0) : origin == 1 ? vec2(0.0, 1.0) : origin == 2 ? vec2(1.0) : vec2(1.0, 0.0);
        centre = corner;
        vec2 inward = normalize(vec2(0.5) - corner);
        float h = 0.70710678;
        vec2 left = vec2(inward.x * h - inward.y * h, inward.x * h + inward.y * h);
        vec2 right = vec2(inward.x * h + inward.y * h, -inward.x * h + inward.y * h);
        start = clockwise ? left : right;
        sweep = 0.5 * PI;
    }
    vec2 v = vUv - centre;
    float a = atan(start.x * v.y - start.y * v.x, dot(start, v));
    if (clockwise) a = -a;
    if (a < 0.0) a += 2.0 * PI;
    return a <= amount * sweep ? 1.0 : 0.0;
}

void main() {
#ifdef SHAPE
    // A variant for one shape: the others' code folds away (a software rasterizer would run it all).
    const int shape = SHAPE;
#else
    int shape = int(vShape.x + 0.5);
#endif
    float variant = vShape.y;
    vec2 halfSize = 0.5 * vSize;
    vec2 p = (vUv - 0.5) * vSize;
    float m = min(halfSize.x, halfSize.y);
    vec3 rgb = vec3(1.0);
    float a = 1.0;

    if (shape == 1) {
        vec4 c = texture(uTex, vTex);
        rgb = c.rgb;
        a = c.a;
    } else if (shape == 2) {
        a = texture(uTex, vTex).r;
    } else if (shape == 3) {
        a = cover(box(p, halfSize, min(8.0, m * 0.3)));
    } else if (shape == 4) {
        float d = box(p, halfSize, min(18.0, m * 0.45));
        float inner = cover(d + 3.0);
        vec3 body = mix(vec3(0.10, 0.42, 0.70), vec3(0.22, 0.62, 0.92), vUv.y);
        rgb = mix(vec3(0.92), body, inner);
        if (variant > 0.5) {
            vec2 q = vec2(abs(p.x) - 0.18 * m, p.y);
            rgb = mix(rgb, vec3(0.95), cover(box(q, vec2(0.07, 0.28) * m, 0.0)));
        }
        a = cover(d);
    } else if (shape == 5) {
        float d = length(p) - m;
        a = cover(d);
        if (variant > 1.5) {
            // Red with a dark rim, so that it reads on any map.
            rgb = mix(vec3(0.15, 0.02, 0.02), vec3(1.0, 0.22, 0.16), cover(d + max(1.0, m * 0.25)));
        } else if (variant > 0.5) {
            float rim = max(2.0, m * 0.08);
            a *= mix(0.45, 1.0, cover(-(d + rim)));
        }
    } else if (shape == 6) {
        float t = max(2.0, m * 0.18);
        a = cover(abs(length(p) - (m - 0.5 * t)) - 0.5 * t);
    } else if (shape == 7) {
        float w = max(2.0, m * 0.06);
        float gap = m * 0.25;
        vec2 q = abs(p);
        float arms = min(box(q - vec2(0.5 * (gap + m), 0.0), vec2(0.5 * (m - gap), 0.5 * w), 0.0),
                         box(q - vec2(0.0, 0.5 * (gap + m)), vec2(0.5 * w, 0.5 * (m - gap)), 0.0));
        a = cover(min(arms, length(p) - w));
    } else if (shape == 8) {
        // The lens shows the world; the centre stays clear so the aimed point is never hidden. The reticle
        // has a pale edge and the lens a metal rim, so both stay whole on a dark night as on snow.
        float radius = m * 0.96;
        float r = length(p);
        float outside = clamp(r - radius + 0.5, 0.0, 1.0);
        float shade = smoothstep(radius * 0.8, radius, r) * 0.7;
        float gap = max(6.0, radius * 0.04);
        vec2 q = abs(p);
        float far = 1e4;
        float lines = min(q.x >= gap ? q.y : length(vec2(q.x - gap, q.y)), q.y >= gap ? q.x : length(vec2(q.x, q.y - gap)));
        float postStart = radius * 0.55;
        float posts = min(q.x >= postStart ? q.y : far, -p.y >= postStart ? q.x : far);
        float inLens = 1.0 - outside;
        float halo = max(cover(lines - 3.0), cover(posts - 6.0)) * inLens * 0.6;
        float core = max(cover(lines - 0.8), cover(posts - 4.0)) * inLens;
        float rim = cover(abs(r - radius) - max(2.0, radius * 0.012));
        rgb = vec3(0.0);
        a = max(outside, shade);
        over(rgb, a, vec3(0.86, 0.9, 0.8), halo);
        over(rgb, a, vec3(0.0), core);
        over(rgb, a, vec3(0.36, 0.37, 0.38), rim);
    } else if (shape == 9) {
        float edge = min(min(vUv.x, 1.0 - vUv.x), min(vUv.y, 1.0 - vUv.y));
        float reach = 0.06 + 0.06 * variant;
        vec2 cell = p / max(m * 0.12, 1.0);
        float n = 0.6 * noise(cell) + 0.4 * noise(cell * 2.7 + 17.0);
        float splash = smoothstep(reach + 0.04, reach - 0.04, edge + (n - 0.5) * 0.16);
        float drops = step(0.93 - 0.02 * variant, noise(cell * 1.9 + 5.0)) * step(edge, reach * 1.5);
        rgb = mix(vec3(0.35, 0.0, 0.0), vec3(0.62, 0.03, 0.02), n);
        a = max(splash, drops) * 0.85;
    } else if (shape == 10) {
        int dir = int(variant + 0.5);
        vec2 q = dir == 1 ? -p : dir == 2 ? vec2(p.y, -p.x) : dir == 3 ? vec2(-p.y, p.x) : p;
        q /= max(m, 1.0);
        float head = triangle(q, vec2(0.05, 0.75), vec2(0.95, 0.0), vec2(0.05, -0.75));
        float shaft = box(q - vec2(-0.4, 0.0), vec2(0.5, 0.25), 0.0);
        a = cover(min(head, shaft) * m);
    } else if (shape == 11) {
        vec2 q = p / max(m, 1.0);
        float sign_ = triangle(q, vec2(0.0, 0.9), vec2(0.95, -0.8), vec2(-0.95, -0.8));
        float mark = min(box(q - vec2(0.0, 0.05), vec2(0.08, 0.35), 0.04), length(q - vec2(0.0, -0.52)) - 0.1);
        rgb = mix(vec3(1.0, 0.78, 0.1), vec3(0.1), cover(mark * m));
        a = cover(sign_ * m);
    } else if (shape == 12) {
        float d = box(p, halfSize, min(6.0, m * 0.2));
        float rimWidth = max(2.0, m * 0.06);
        float rim = max(cover(abs(p.y - (halfSize.y - 1.5 * rimWidth)) - 0.5 * rimWidth),
                        cover(abs(p.y + (halfSize.y - 1.5 * rimWidth)) - 0.5 * rimWidth));
        rgb = mix(mix(vec3(0.38, 0.06, 0.04), vec3(0.62, 0.12, 0.07), vUv.y), vec3(0.95, 0.76, 0.3), rim);
        a = cover(d);
    } else if (shape == 13) {
        rgb = mix(vec3(0.62, 0.04, 0.04), vec3(0.95, 0.22, 0.16), vUv.y);
        a = cover(box(p, halfSize, min(4.0, m * 0.5)));
    } else if (shape == 14) {
        // A pictogram with a dark outline so it reads on snow and sand alike.
        int v = int(variant + 0.5);
        float unit = max(m, 1.0);
        float d = symbol(p / unit, v) * unit;
        float outline = max(1.5, m * 0.06);
        vec3 inner = vec3(1.0);
        if (v == 6) {
            float r = length(p) / unit;
            vec3 gold = mix(vec3(0.78, 0.52, 0.08), vec3(1.0, 0.84, 0.3), clamp(0.5 + 0.5 * p.y / unit, 0.0, 1.0));
            inner = mix(gold, vec3(0.62, 0.38, 0.04), cover((abs(r - 0.66) - 0.05) * unit));
            inner = mix(inner, vec3(1.0, 0.95, 0.7), cover(box(p / unit - vec2(0.0, 0.0), vec2(0.09, 0.34), 0.05) * unit));
        } else if (v == 7) {
            inner = mix(vec3(0.72, 0.04, 0.06), vec3(1.0, 0.3, 0.28), clamp(0.5 + 0.6 * p.y / unit, 0.0, 1.0));
        }
        rgb = mix(vec3(0.06), inner, cover(d));
        a = cover(d - outline) * mix(0.75, 1.0, cover(d));
    } else if (shape == 15) {
        float d = box(p, halfSize, min(14.0, m * 0.3));
        float rimWidth = max(3.0, m * 0.025);
        float inside = cover(d + rimWidth);
        vec3 gold = mix(vec3(0.6, 0.46, 0.2), vec3(0.94, 0.8, 0.48), vUv.y);
        vec3 slate = mix(vec3(0.05, 0.07, 0.09), vec3(0.11, 0.14, 0.17), vUv.y);
        rgb = mix(gold, slate, inside);
        a = cover(d) * (variant > 0.5 ? 1.0 - inside : 1.0);
    }
    outColor = vec4(rgb * vColor.rgb, a * vColor.a * fillMask());
}
)";

// Horizontal and vertical placement of a text's lines (0 left/bottom, 1 right/top).
Vec2 alignmentOf(Text::Alignment a) {
    // The remainder by three is the column and the quotient the row, counted from the top. Value 5
    // gives 5 % 3 = 2, so x = 1 (right), and 5 / 3 = 1, so y = 0.5 (middle). The enum has to keep
    // that row by row order.
    int i = static_cast<int>(a);
    return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

// The state tint of the control whose target graphic this is; white when none.
glm::vec4 tintOf(const Graphic& g) {
    // Only a Selectable on the graphic's own object is looked at. One without a target graphic
    // tints any graphic there; one with a target tints that graphic alone, and others on the
    // object keep their colour.
    auto* control = g.object().get<Selectable>();
    if (!control) return glm::vec4(1.0f);
    Graphic* target = control->targetGraphic.get();
    return !target || target == &g ? control->tint() : glm::vec4(1.0f);
}

} // namespace

// A picture sprite's texture, uploaded once per version of the picture.
struct PictureTexture {
    GLuint id = 0;
    // Compared with the sprite's own version to notice a replaced picture; an id of 0 means
    // nothing has been uploaded yet.
    unsigned version = 0;
    Vec2 size{0.0f};
};

struct UiRenderer::State {
    // The general program, which reads the shape number from the vertices. init builds it first,
    // and its validity tells a later init that setting up was already tried.
    GlProgram program;
    GLint screenUniform = -1;
    // The shader made for one shape, filled or not, by shape * 2 + filled; made when first drawn.
    std::unordered_map<int, GlProgram> variants;

    GlProgram& variant(int shape, bool filled) {
        // Shape and fill share one key: shape 5 is 10 unfilled and 11 filled, so no two kinds
        // meet. A failed build stays in the map as well, which keeps it from being compiled and
        // logged again on every frame.
        auto [it, fresh] = variants.try_emplace(shape * 2 + (filled ? 1 : 0));
        GlProgram& p = it->second;
        if (fresh) {
            const std::string version = "#version 300 es\n";
            std::string source = fragmentSource;
            // GLSL ES wants #version on the first line, so the defines go in right behind it. The
            // version string must therefore equal the start of fragmentSource to the character.
            source.insert(version.size(), "#define SHAPE " + std::to_string(shape) + "\n" +
                                              (filled ? "#define FILLED\n" : ""));
            std::string error;
            if (!p.build(vertexSource, source.c_str(), error))
                Log::error("UiRenderer: the shader of shape " + std::to_string(shape) + ": " + error);
            p.use();
            p.set("uTex", 0);
        }
        // A variant that did not build is replaced by the general program. Making a variant
        // changes the current program, so the caller has to call use on whatever it gets back.
        return p.valid() ? p : program;
    }
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint fontTexture = 0;
    FontAtlas font;
    UiBatch batch;
    SpriteRegistry sprites;
    std::unordered_map<std::string, PictureTexture> pictures; // by sprite id
    std::vector<FontAtlas::PlacedGlyph> glyphs;               // reused every frame
    Vec2 pixelsPerUnit{1.0f}; // framebuffer pixels per screen pixel of the layout
    int drawCalls = 0;
    bool ready = false;

    ~State() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
        if (fontTexture) glDeleteTextures(1, &fontTexture);
        for (auto& [id, texture] : pictures)
            glDeleteTextures(1, &texture.id);
    }

    // The texture showing picture sprite `id`, uploaded when it is new or its picture was replaced.
    const PictureTexture& pictureTexture(const std::string& id, const SpriteRegistry::Sprite& sprite) {
        PictureTexture& texture = pictures[id];
        // A new entry has id 0 and so goes on to the upload; a replaced picture refills the same
        // texture name. The returned reference stays good while other pictures are added, because
        // unordered_map does not move its elements when it grows.
        if (texture.id && texture.version == sprite.version) return texture;
        if (!texture.id) glGenTextures(1, &texture.id);
        const Picture& picture = *sprite.picture;
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.rgba.data());
        // Made anew after each upload, as the smaller levels would otherwise keep the old picture,
        // and the minifying filter below reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        texture.version = sprite.version;
        texture.size = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
        return texture;
    }

    // Frees the textures of ids that are no longer pictures.
    void dropStalePictures() {
        // A sprite may have left the registry or turned into another shape. draw calls this before
        // collect, so the quads of the new frame are gathered after the deletion and cannot name a
        // texture freed here. erase returns the next entry, which keeps the walk valid.
        for (auto it = pictures.begin(); it != pictures.end();) {
            const SpriteRegistry::Sprite* sprite = sprites.find(it->first);
            if (sprite && sprite->shape == SpriteRegistry::Shape::picture) {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.id);
            it = pictures.erase(it);
        }
    }

    std::array<Vec2, 4> cornersOf(const RectTransform& rt) const {
        // The corners keep the batch's order, bottom-left, top-left, top-right, bottom-right;
        // keepAspect and addText rely on it when they take the bottom edge as 3 minus 0 and the
        // left edge as 1 minus 0.
        auto world = rt.worldCorners();
        std::array<Vec2, 4> out;
        for (int k = 0; k < 4; ++k)
            out[k] = Vec2(world[k]) * pixelsPerUnit;
        return out;
    }

    // Resolves the sprite name in a fixed order: a shared texture from GlTextures wins over a
    // picture in the registry, and a registered shape comes last. A name found in neither place
    // gets the registry's default sprite. An image without a RectTransform, or a filled one whose
    // amount is 0 or less, adds no quad.
    void addImage(const Image& image, const glm::vec4& color) {
        const RectTransform* rt = image.rectTransform();
        if (!rt) return;
        if (image.type == Image::Type::filled && image.fillAmount() <= 0.0f) return;
        auto corners = cornersOf(*rt);
        UiBatch::Style style;
        unsigned texture = 0;
        Vec2 st0(0.0f), st1(1.0f);
        GlTextures::Entry shared = image.sprite.empty() ? GlTextures::Entry{} : GlTextures::get(image.sprite);
        const SpriteRegistry::Sprite* registered = shared.id ? nullptr : sprites.find(image.sprite);
        if (shared.id) {
            style.shape = static_cast<float>(UiShape::texture);
            texture = shared.id;
            if (image.preserveAspect) keepAspect(corners, shared.size);
        } else if (registered && registered->shape == SpriteRegistry::Shape::picture) {
            const PictureTexture& picture = pictureTexture(image.sprite, *registered);
            style.shape = static_cast<float>(UiShape::texture);
            texture = picture.id;
            // A picture's rows run from the top, a texture's from the bottom.
            st0 = {0.0f, 1.0f};
            st1 = {1.0f, 0.0f};
            if (image.preserveAspect) keepAspect(corners, picture.size);
        } else {
            const SpriteRegistry::Sprite sprite = registered ? *registered : SpriteRegistry::Sprite{};
            style.shape = static_cast<float>(uiShapeOf(sprite.shape));
            style.variant = static_cast<float>(sprite.variant);
        }
        if (image.type == Image::Type::filled) {
            // The shader keeps method 0 for no fill, so the enum's values move up by one. Method 5
            // with origin 2, clockwise, and an amount of 0.25 starts straight up and shows angles
            // up to 0.25 * 2 PI, which is the top right quarter. Angles are taken in the quad's 0
            // to 1 coordinates, so in an oblong image they are stretched with it.
            style.fillMethod = static_cast<float>(static_cast<int>(image.fillMethod) + 1);
            style.fillAmount = image.fillAmount();
            style.fillOrigin = static_cast<float>(image.fillOrigin);
            style.fillClockwise = image.fillClockwise;
        }
        batch.add(corners, st0, st1, color, style, texture);
    }

    // Shrinks the quad about its centre to the picture's proportions.
    static void keepAspect(std::array<Vec2, 4>& c, Vec2 picture) {
        // A picture or quad without area has no proportions, and the divisions below need values
        // above zero.
        if (picture.x <= 0.0f || picture.y <= 0.0f) return;
        Vec2 across = c[3] - c[0], up = c[1] - c[0];
        float w = glm::length(across), h = glm::length(up);
        if (w <= 0.0f || h <= 0.0f) return;
        // A quad of 200 x 100 with a square picture has want = 1 and w / h = 2, so keep.x = 1 *
        // 100 / 200 = 0.5 and the width becomes 100. In a quad of 100 x 200 the height is cut
        // instead: keep.y = 100 / (1 * 200) = 0.5. The other factor stays 1, so the picture does
        // not grow past its quad.
        float want = picture.x / picture.y;
        Vec2 keep(1.0f);
        if (w / h > want)
            keep.x = want * h / w;
        else
            keep.y = w / (want * h);
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        // Working with half edges instead of x and y extents lets a turned quad shrink along its
        // own sides. The corners go back in the order they came in.
        Vec2 ha = across * 0.5f * keep.x, hu = up * 0.5f * keep.y;
        c = {centre - ha - hu, centre - ha + hu, centre + ha + hu, centre + ha - hu};
    }

    void addText(const Text& text, const glm::vec4& color) {
        const RectTransform* rt = text.rectTransform();
        if (!rt || text.text.empty() || text.fontSize <= 0) return;
        Rect box = rt->rect();
        // Width and height are divisors below, so an empty box has to leave here.
        if (box.width <= 0.0f || box.height <= 0.0f) return;
        auto c = cornersOf(*rt);
        Vec2 align = alignmentOf(text.alignment);
        // The list is shared by all texts, so the glyphs of the one before must go first.
        glyphs.clear();
        font.layout(text.text, static_cast<float>(text.fontSize), box.width, box.height, align.x, align.y,
                    glyphs);
        // Glyph boxes are in the element's own units; its corners carry them to pixels, rotation and all.
        Vec2 across = (c[3] - c[0]) / box.width, up = (c[1] - c[0]) / box.height;
        // With a box 200 units wide whose bottom edge is 400 pixels long, across is (2, 0) for an
        // unturned text, and a glyph edge at x = 10 lies 20 pixels right of the corner.
        auto at = [&](float x, float y) { return c[0] + across * x + up * y; };
        UiBatch::Style style;
        style.shape = static_cast<float>(UiShape::glyph);
        // v1 goes to the lower edge and v0 to the upper one, since st0 belongs to the bottom-left
        // corner. Each glyph carries the font texture, so texts that follow one another share a
        // run.
        for (const auto& g : glyphs)
            batch.add({at(g.x0, g.y0), at(g.x0, g.y1), at(g.x1, g.y1), at(g.x1, g.y0)}, {g.u0, g.v1},
                      {g.u1, g.v0}, color, style, fontTexture);
    }

    void collect(int width, int height) {
        // Cleared before the early return below, so a frame without an event system leaves an
        // empty batch and draw stops instead of repeating the last quads.
        batch.clear();
        EventSystem* events = Engine::get().findSystem<EventSystem>();
        if (!events) return; // no canvas was ever made
        Vec2 screen = Input::screenSize();
        // A layout screen 1280 wide shown on 2560 framebuffer pixels gives 2. This must be set
        // before any graphic is added, because cornersOf multiplies by it. A screen size of 0
        // counts as one to one, which avoids the division.
        pixelsPerUnit = {screen.x > 0.0f ? width / screen.x : 1.0f,
                         screen.y > 0.0f ? height / screen.y : 1.0f};
        // Later graphics cover earlier ones, as draw switches the depth test off, so quads must
        // enter the batch in this order.
        for (Graphic* g : events->drawOrder()) {
            glm::vec4 tint = tintOf(*g);
            // The alpha comes from effectiveAlpha and not from the graphic's colour; the tint then
            // scales both colour and alpha.
            glm::vec4 color(glm::vec3(g->color) * glm::vec3(tint), g->effectiveAlpha() * tint.a);
            if (color.a <= 0.0f) continue;
            if (auto* image = dynamic_cast<const Image*>(g))
                addImage(*image, color);
            else if (auto* text = dynamic_cast<const Text*>(g))
                addText(*text, color);
        }
    }
};

UiRenderer::UiRenderer() : s_(std::make_unique<State>()) {}
UiRenderer::~UiRenderer() = default;

// Builds the general program, then the font atlas texture, then the vertex layout. Only a failed
// program build leaves room for another try: once that program is valid, later calls just return
// whether the first one got to the end, so a font that did not load keeps this renderer's
// interface off.
bool UiRenderer::init(const std::string& fontPath) {
    State& s = *s_;
    if (s.program.valid()) return s.ready; // tried already
    std::string error;
    if (!s.program.build(vertexSource, fragmentSource, error)) {
        Log::error("UiRenderer: " + error);
        return false;
    }
    s.screenUniform = s.program.location("uScreen");
    s.program.use();
    s.program.set("uTex", 0);

    if (!s.font.load(fontPath)) {
        Log::error("UiRenderer: texts cannot be drawn without the font");
        return false;
    }
    glGenTextures(1, &s.fontTexture);
    glBindTexture(GL_TEXTURE_2D, s.fontTexture);
    // The atlas has one byte a pixel. With the default alignment of 4, a packed row of 10 bytes
    // would be read as 12 and each further row would be shifted more; the default comes back after
    // the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s.font.atlasWidth(), s.font.atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, s.font.pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vertexBuffer);
    glGenBuffers(1, &s.indexBuffer);
    // The vertex array records the index buffer bound while it is current, and each attribute call
    // records the vertex buffer of that moment. Both buffers must therefore be bound before the
    // attributes are set.
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    using V = UiBatch::Vertex;
    auto attribute = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<const void*>(offset));
    };
    // Each attribute covers neighbouring floats of UiBatch::Vertex; number 5 reads shape, variant,
    // fillMethod and fillAmount as one vec4. Reordering those fields or changing a location means
    // changing the vertex shader or these calls to match.
    attribute(0, 2, offsetof(V, x));
    attribute(1, 2, offsetof(V, u));
    attribute(2, 2, offsetof(V, s));
    attribute(3, 4, offsetof(V, r));
    attribute(4, 2, offsetof(V, width));
    attribute(5, 4, offsetof(V, shape));
    attribute(6, 2, offsetof(V, fillOrigin));
    glBindVertexArray(0);
    // GL keeps an error until it is read, so one left by earlier calls is reported here too and
    // also makes init return false.
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::error("UiRenderer: setting up failed with GL error " + std::to_string(error));
        return false;
    }
    s.ready = true;
    return true;
}

SpriteRegistry& UiRenderer::sprites() {
    return s_->sprites;
}

int UiRenderer::drawCalls() const {
    return s_->drawCalls;
}

void UiRenderer::draw(int width, int height) {
    State& s = *s_;
    // Set to 0 before the early returns, so a frame that draws no interface does not report the
    // count of the one before.
    s.drawCalls = 0;
    if (!s.ready || width <= 0 || height <= 0) return;
    if (!s.pictures.empty()) s.dropStalePictures();
    s.collect(width, height);
    if (s.batch.empty()) return;

    // Only these three switches are remembered and put back at the end. The viewport, the blend
    // function, the program and the bound texture stay as this method leaves them, so whoever
    // draws next has to set its own.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              blend = glIsEnabled(GL_BLEND);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are not premultiplied, hence the source alpha factor. Alpha itself gets GL_ONE so
    // that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour
    // factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    s.program.use();
    glUniform2f(s.screenUniform, static_cast<float>(width), static_cast<float>(height));
    // Has to be bound before the index upload below: GL_ELEMENT_ARRAY_BUFFER means the buffer held
    // by the current vertex array.
    glBindVertexArray(s.vao);
    const auto& vertices = s.batch.vertices();
    const auto& indices = s.batch.indices();
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiBatch::Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // Each run of quads of one shape (and fill or none) with that shape's own shader.
    for (const UiBatch::Run& run : s.batch.runs()) {
        glBindTexture(GL_TEXTURE_2D, run.texture ? run.texture : s.fontTexture);
        // One corner is enough to tell the kind, because UiBatch::add writes the same style to all
        // four. Adding 0.5 before the cast rounds the float code to its whole number.
        auto kindAt = [&](int index) {
            const UiBatch::Vertex& v = vertices[indices[static_cast<std::size_t>(index)]];
            return std::pair<int, bool>(static_cast<int>(v.shape + 0.5f), v.fillMethod > 0.5f);
        };
        const int end = run.firstIndex + run.indexCount;
        // A quad is six indices, so steps of 6 land on each quad's first. In a run from index 12
        // with 18 indices and shapes 4, 4, 2, the first draw takes 12 to 23 and the second 24 to
        // 29. Only neighbours are joined, which keeps the drawing order.
        for (int first = run.firstIndex; first < end;) {
            const auto kind = kindAt(first);
            int last = first + 6;
            while (last < end && kindAt(last) == kind)
                last += 6;
            GlProgram& p = s.variant(kind.first, kind.second);
            p.use();
            // Uniforms belong to a program, so each variant needs the screen size itself, and
            // again in each frame since the size may have changed.
            glUniform2f(p.location("uScreen"), static_cast<float>(width), static_cast<float>(height));
            // With an index buffer bound, the last argument is an offset in bytes: index 12 is
            // byte 48.
            glDrawElements(
                GL_TRIANGLES, last - first, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)));
            ++s.drawCalls;
            first = last;
        }
    }
    glBindVertexArray(0);

    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
}

} // namespace zeph
