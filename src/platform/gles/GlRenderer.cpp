#include "platform/gles/GlRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gles/GlProgram.h"
#include "platform/gles/GlTextures.h"
#include "platform/gles/UiRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureRegistry.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

// How a frame is drawn.
//
// The sun's shadow map comes first: the main camera's surroundings (a square round its eyes, snapped to the
// map's texels so that shadows do not crawl as it moves) seen from the sun, depth only. Then cameras with a
// target texture draw, each into its own framebuffer, registered with GlTextures under the target's name for
// the interface to show. Then every other camera draws into the screen by depth. A camera that sits directly
// on another camera's object (the weapon camera on the player's eyes) draws over it: it clears only depth and
// draws only what is held close to that camera (rifle, hands, flash), and the camera below leaves those out.
//
// A camera draws its opaque things, then the sky where nothing was drawn (a gradient from the fog's colour
// at the horizon to the sky's overhead, with the sun), then see-through things back to front, then the
// additive glow. Lighting is ambient plus the sun, with the sun's shadow on everything within the shadow
// map; the sky's brightness sets the light, so a night sky darkens the land too. Fog follows the scene's
// settings, and the horizon distance fades everything into the fog before the land's edge shows.
//
// Posterize is done in the world's and the sky's shaders, per fragment, so it costs no extra pass; a
// thermal camera (the infrared view) draws the world as a thermal image: cold things in dark banded
// blues by their brightness, warm ones (the renderers in the additive glow shader) white-hot and opaque, so
// they still hide behind what stands in front of them. Only the focus blur needs the picture and its depth:
// such a camera draws into an offscreen framebuffer that a full-screen pass copies into its viewport.
//
// Meshes come from the recipes in the mesh registry, by each renderer's mesh id; static ones are uploaded
// once per distinct look, per-frame ones (posed animals) rebuilt at most once a frame, and only while a
// camera or the shadow map wants them. Each camera leaves out what is outside its view or beyond its
// layer's cull distance or the horizon, by bounding spheres. What remains is grouped by mesh and look and
// drawn instanced: one call for every renderer of one mesh, look and texture. Mergeable scenery (trees,
// rocks) is merged into one mesh per layer and 40 m cell, so that one call draws a stand of trees and cells
// out of view are skipped; a camera that culls that layer closer than its far plane takes the pieces one by
// one. The world is left-handed with z forward; the view matrix flips z once so GL's clip space sees it as
// usual.

namespace zeph {

namespace {

// The world's programs come in variants, each a set of defines (see below). With TEXTURED defined they
// carry what the texture projection needs; without it they save those inputs on every fragment of the
// untextured majority. A lit surface takes its light from its vertices: a software rasterizer pays for
// every fragment's arithmetic, and the vertices are few and shaded on another thread. The sun's shadow
// and the fog stay per pixel. The glow and the thermal view light each pixel themselves.
//   TEXTURED  the material's texture     SHADOWS  the sun's shadow map     THERMAL  the thermal view
//   POSTERIZE the camera's bands         HORIZON  the horizon's fade
//   FOG       0 none, 1 linear, 2 exponential, 3 exponential squared
//   MODE      0 lit, 1 unlit, 2 warm (the additive glow; white-hot in a thermal view)
//   FACE      "flat" for a faceted mesh, whose triangles take their normal and colour from their last
//             vertex (so that neighbours share the others), else nothing
const char* const worldCommon = R"(
#if MODE == 2 || defined(THERMAL)
#define PER_PIXEL
#endif
uniform vec3 uSun;        // towards the sun, unit
uniform vec3 uSunColor;   // the sun's light on a surface facing it
uniform vec3 uAmbient;
uniform vec3 uFog;        // density, start, end
uniform float uHorizon;   // metres at which all is fog
float visibility(float d) {
    float v = 1.0;
#if FOG == 1
    float span = uFog.z - uFog.y;
    v = span <= 0.0 ? (d < uFog.z ? 1.0 : 0.0) : clamp((uFog.z - d) / span, 0.0, 1.0);
#elif FOG == 2
    v = clamp(exp(-uFog.x * d), 0.0, 1.0);
#elif FOG == 3
    float x = uFog.x * d;
    v = clamp(exp(-x * x), 0.0, 1.0);
#endif
#ifdef HORIZON
    v = min(v, clamp((uHorizon - d) / (0.5 * uHorizon), 0.0, 1.0));
#endif
    return v;
}
#ifdef PER_PIXEL
#define VARYINGS \
    FACE VARY vec3 vNormal; \
    FACE VARY vec4 vColor; \
    VARY vec3 vView;
#else
// vLit: the colour in the ambient light (or unlit), alpha its own; vSunLit: what the sun adds where it
// is not shadowed. The fog is the pixel's own: a large triangle's corners may lie far in it.
#define VARYINGS \
    FACE VARY vec4 vLit; \
    FACE VARY vec3 vSunLit; \
    VARY vec3 vView;
#endif
)";

const char* const worldVertex = R"(
#define VARY out
VARYINGS
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0; // the instance's model matrix, by columns
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat4 uShadowMatrix; // world to the shadow map's texture space
uniform float uFall; // weather: metres per second the flakes sink through their 10 m high volume; 0 still
uniform float uTime;
out vec3 vShadow;
#ifdef TEXTURED
out vec3 vLocal;
FACE out vec3 vLocalNormal;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 p = aPos;
    vec3 n = aNormal;
    if (uFall > 0.0) {
        // Weather meshes carry each flake's centre in the normal, so a flake moves and wraps as one piece.
        vec3 c = aNormal;
        p.y += -4.0 + mod(c.y + 4.0 - uTime * uFall, 10.0) - c.y;
        p.x += 0.3 * sin(uTime * 0.7 + c.z);
        n = vec3(0.0, 1.0, 0.0);
    }
#ifdef TEXTURED
    vLocal = p;
    vLocalNormal = n;
#endif
    vec3 worldNormal = normalize(mat3(model) * n);
    vec4 world = model * vec4(p, 1.0);
    vec4 view = uView * world;
    vShadow = (uShadowMatrix * world).xyz;
#ifdef PER_PIXEL
    vNormal = worldNormal;
    vColor = aColor;
    vView = view.xyz;
#else
    vView = view.xyz;
#if MODE == 1
    vLit = aColor;
    vSunLit = vec3(0.0);
#else
    float facing = max(dot(worldNormal, uSun), 0.0);
    vLit = vec4(aColor.rgb * uAmbient * (0.8 + 0.2 * worldNormal.y), aColor.a);
    vSunLit = aColor.rgb * uSunColor * facing;
    // A surface turned from the sun needs more of a margin against its own shadow.
    vShadow.z -= 0.0006 + 0.0015 * (1.0 - facing);
#endif
#endif
    gl_Position = uProj * view;
}
)";

const char* const worldFragment = R"(
#define VARY in
precision mediump sampler2DShadow;
VARYINGS
in vec3 vShadow;
#ifdef TEXTURED
in vec3 vLocal;
FACE in vec3 vLocalNormal;
#endif
uniform mat4 uView;
uniform vec4 uFogColor;
uniform sampler2D uTexture;
uniform vec2 uTexScale;
uniform vec2 uTexOffset;
uniform sampler2DShadow uShadowMap;
uniform float uLevels;    // posterize steps
out vec4 fragColor;
#ifdef TEXTURED
// The texture projected along the surface's main axis in the object's space: no uv channel needed.
vec3 detail() {
    vec3 a = abs(vLocalNormal);
    vec2 uv = (a.y >= a.x && a.y >= a.z) ? vLocal.xz : (a.x >= a.z ? vLocal.zy : vLocal.xy);
    // Times a softened eight-times larger copy, whose patches still show far off where the fine one is a flat mean.
    vec3 patches = mix(vec3(1.0), texture(uTexture, uv * uTexScale * 0.125).rgb * 2.0, 0.6);
    return texture(uTexture, uv * uTexScale + uTexOffset).rgb * 2.0 * patches;
}
#endif
float band(float x) {
#ifdef POSTERIZE
    return floor(x * uLevels + 0.5) / uLevels;
#else
    return x;
#endif
}
void main() {
#ifdef PER_PIXEL
    vec3 n = normalize(vNormal);
#if MODE == 2
#ifdef THERMAL
    // A body's heat: hottest where it faces the camera, cooling to orange at its outline.
    float facing = abs(dot(mat3(uView) * n, normalize(vView)));
    fragColor = vec4(mix(vec3(0.95, 0.3, 0.05), vec3(1.0, 0.97, 0.8), facing), 1.0);
#else
    float sun = max(dot(n, uSun), 0.0);
    fragColor = vec4(vec3(1.0, 0.62, 0.25) * (0.55 + 0.45 * sun) * visibility(length(vView)), 1.0);
#endif
#else
    // Cold: how much a surface gives off, from its colour and how the sun warmed it by day, in a few dark
    // bands, sinking into black with distance.
    vec4 base = vColor;
#ifdef TEXTURED
    base.rgb *= detail();
#endif
    float fog = visibility(length(vView));
    float warmth = dot(base.rgb, vec3(0.3, 0.59, 0.11)) * (0.45 + 0.55 * max(dot(n, uSun), 0.0));
    float t = band(clamp(warmth * fog, 0.0, 1.0));
    fragColor = vec4(mix(vec3(0.02, 0.02, 0.07), vec3(0.2, 0.12, 0.38), t), base.a);
#endif
#else
    vec3 lit = vLit.rgb;
#if MODE == 0
#ifdef SHADOWS
    // Outside the map (clamped to its edge, which holds nothing) a surface is lit. Linear filtering of the
    // comparison gives a 2x2 percentage-closer edge.
    lit += vSunLit * texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
#else
    lit += vSunLit;
#endif
#endif
#ifdef TEXTURED
    lit *= detail();
#endif
    vec3 c = mix(uFogColor.rgb, lit, visibility(length(vView)));
    fragColor = vec4(band(c.r), band(c.g), band(c.b), vLit.a);
#endif
}
)";

const char* const depthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLight;
void main() {
    gl_Position = uLight * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0));
}
)";

const char* const depthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky: a dome of directions round the eyes at the far plane, its colours made per vertex, so that a
// pixel of sky costs no more than its interpolation; drawn after the opaque world, it shows only where
// nothing covers it. The sun is a small quad on the dome, drawn over it (added) with its disk and glow.
const char* const skyVertex = R"(#version 300 es
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;  // the view's rotation (no position) and projection
uniform vec3 uTop;       // overhead
uniform vec3 uHorizonColor;
out vec3 vColor;
void main() {
    vColor = mix(uHorizonColor, uTop, smoothstep(-0.02, 0.45, aDir.y));
    gl_Position = (uViewProj * vec4(aDir, 1.0)).xyww;
}
)";

const char* const skyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
uniform float uLevels;    // posterize steps; 0 none
out vec4 fragColor;
void main() {
    vec3 c = uLevels > 0.0 ? floor(vColor * uLevels + 0.5) / uLevels : vColor;
    fragColor = vec4(c, 1.0);
}
)";

const char* const sunVertex = R"(#version 300 es
uniform mat4 uViewProj;
uniform vec3 uSun;        // towards the sun, unit
uniform vec3 uAcross;     // the quad's half sides, at right angles to uSun
uniform vec3 uUp;
out vec2 vAt;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vAt = p;
    gl_Position = (uViewProj * vec4(uSun + p.x * uAcross + p.y * uUp, 1.0)).xyww;
}
)";

const char* const sunFragment = R"(#version 300 es
precision mediump float;
in vec2 vAt;
uniform vec3 uSunDisk;    // the disk's colour
out vec4 fragColor;
void main() {
    float d = length(vAt);
    float glow = max(1.0 - d, 0.0);
    fragColor = vec4(uSunDisk * (smoothstep(0.16, 0.12, d) + 0.35 * glow * glow), 1.0);
}
)";

const char* const filterVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const filterFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform vec2 uTexel;
uniform vec2 uClip;       // near, far
uniform vec2 uFocus;      // focus distance, aperture
out vec4 fragColor;
float viewDepth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    vec3 c = texture(uColor, vUv).rgb;
    float d = viewDepth(vUv);
    float coc = clamp(abs(d - uFocus.x) / max(d, 0.01) * 8.0 / max(uFocus.y, 0.5), 0.0, 1.0);
    float radius = coc * 9.0;
    vec3 sum = c;
    float count = 1.0;
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 2.3999632;
        float r = radius * sqrt((float(i) + 0.5) / 12.0);
        sum += texture(uColor, vUv + vec2(cos(a), sin(a)) * r * uTexel).rgb;
        count += 1.0;
    }
    fragColor = vec4(sum / count, 1.0);
    // The scene's depth comes along, so what is drawn after the filter still hides behind it.
    gl_FragDepth = texture(uDepth, vUv).r;
}
)";

// Where the sun stands: 40 degrees up, behind the levels' usual way of looking and to the right, so that
// what the player faces is lit, shadows fall toward the view and the disk shows on turning round.
const Vec3 towardSun = glm::normalize(Vec3(0.678f, 0.643f, -0.356f));

constexpr int shadowMapSize = 1024; // texels along each side
// ... while the world is drawn at a lower resolution to hold the frame rate: the shadows soften with it.
constexpr int smallShadowMapSize = 512;
constexpr float smallShadowsBelow = 0.85f; // of the world's resolution
// ... and is redrawn every other frame: the map of the frame before, with its own matrix, still shades what
// stands still rightly, and what moves casts where it stood a frame ago.
constexpr float shadowHalfExtent = 50; // metres from the eyes the shadow map covers, each way
constexpr float shadowDepth = 300.0f;  // metres of the sun's view
constexpr float cellSize = 40.0f;      // metres along each side of a cell of merged scenery
// ... and of a piece of a large mesh, which one with more triangles than this and wider than two cells is
// cut into.
constexpr std::size_t piecesFrom = 4096;
// Metres from the eyes (as they look in a 60 degree view) within which small scenery (grass tufts, shrubs)
// is drawn: farther, it is a pixel. Both this and the next distance shrink with the world's resolution.
constexpr float detailReach = 50.0f;
// ... and beyond which a mesh with a coarse form (the ground) draws that form's pieces.
constexpr float coarseFrom = 45.0f;
// Metres the walls along the pieces' edges of such a mesh hang down, hiding the seams of the two forms.
constexpr float seamSkirt = 1.5f;
constexpr float smallestCaster = 0.35f; // metres of bounding radius: smaller things cast no shadow
// ... and larger ones neither: the ground itself, whose slopes the sun shades anyway, would fill the map.
constexpr float largestCaster = 2.0f * shadowHalfExtent;

struct Sphere {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};

Sphere sphereOf(const MeshBounds& b) {
    return {(b.min + b.max) * 0.5f, glm::length(b.max - b.min) * 0.5f};
}

Sphere transformed(const Sphere& s, const glm::mat4& m) {
    const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    return {Vec3(m * glm::vec4(s.centre, 1.0f)), s.radius * scale};
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Sphere bounds; // in the mesh's own space
    // A large mesh (the ground) is kept in pieces by the square of ground each covers, so that a camera
    // draws only the pieces it sees; it then has no buffers of its own.
    std::vector<GpuMesh> parts;
    long x = 0, z = 0; // a piece's square of ground
    bool made = false;
    std::weak_ptr<const void> owner; // the data it was made from, when that can go away (terrain grids)
    bool owned = false;
    long lastUsed = 0;
};

void upload(GpuMesh& g, const MeshData& m, GLenum usage) {
    g.made = true;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
        for (GLuint a = 3; a < 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), usage);
    g.count = static_cast<GLsizei>(m.indices.size());
    g.bounds = m.vertices.empty() ? Sphere{} : sphereOf(m.bounds());
    glBindVertexArray(0);
}

// A static mesh, in pieces when it is large.
void uploadStatic(GpuMesh& g, const MeshData& m, float skirt) {
    const MeshBounds b = m.bounds();
    const Vec3 extent = b.size();
    if (m.indices.size() / 3 <= piecesFrom || std::max(extent.x, extent.z) <= 2.0f * cellSize) {
        upload(g, m, GL_STATIC_DRAW);
        return;
    }
    for (const MeshData::GroundPiece& piece : m.splitByGround(cellSize, skirt)) {
        g.parts.emplace_back();
        upload(g.parts.back(), piece.mesh, GL_STATIC_DRAW);
        g.parts.back().x = piece.x;
        g.parts.back().z = piece.z;
    }
    g.made = true;
    g.count = static_cast<GLsizei>(m.indices.size());
    g.bounds = sphereOf(b);
}

// The piece of a mesh in pieces on the square (x, z), if it has one.
const GpuMesh* pieceAt(const GpuMesh& g, long x, long z) {
    auto it = std::lower_bound(g.parts.begin(), g.parts.end(), std::pair(x, z),
                               [](const GpuMesh& p, auto at) { return std::pair(p.x, p.z) < at; });
    return it != g.parts.end() && it->x == x && it->z == z ? &*it : nullptr;
}

void destroy(GpuMesh& g) {
    for (GpuMesh& part : g.parts)
        destroy(part);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

// A framebuffer with a colour texture and a depth texture (the focus blur reads depth); a shadow map has
// depth only, set up for comparisons.
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    bool ensure(int w, int h, bool depthOnly = false) {
        w = std::max(w, 1), h = std::max(h, 1);
        if (fbo && w == width && h == height) return true;
        release();
        width = w, height = h;
        if (!depthOnly) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
                glTexParameteri(GL_TEXTURE_2D, p, GL_LINEAR);
            for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
                glTexParameteri(GL_TEXTURE_2D, p, GL_CLAMP_TO_EDGE);
        }
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, p, depthOnly ? GL_LINEAR : GL_NEAREST);
        for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, p, GL_CLAMP_TO_EDGE);
        if (depthOnly) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (!depthOnly) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        if (depthOnly) {
            const GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
        }
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::error("GlRenderer: an offscreen framebuffer of " + std::to_string(w) + "x" +
                       std::to_string(h) + " is incomplete");
            release();
        }
        return ok;
    }
    void release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteTextures(1, &depth);
        fbo = color = depth = 0;
        width = height = 0;
    }
};

// One renderer's part in this frame.
struct Item {
    const Renderer* renderer = nullptr;
    const MeshRegistry::Recipe* recipe = nullptr;
    const std::string* key = nullptr; // of a static mesh
    glm::mat4 model{1.0f};
    Vec3 position{0.0f};
    int layer = 0;
    bool additive = false;
    bool blended = false;
    bool batched = false;
};

glm::mat4 worldMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.position());
    m = m * glm::mat4_cast(t.rotation());
    return glm::scale(m, t.lossyScale());
}

bool isDescendantOf(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// The camera this one draws over, when it sits directly on another camera's object.
const Camera* overlaidCamera(const Camera& c) {
    const SceneObject* parent = c.object().parent();
    if (!parent) return nullptr;
    const Camera* below = parent->get<Camera>();
    return below && below->enabled() ? below : nullptr;
}

constexpr float minimumScale = 0.5f; // of the world's resolution
constexpr float heldReach = 3.0f;    // metres from the eyes within which a child of the camera is held

struct View {
    glm::mat4 view{1.0f};
    glm::mat4 proj{1.0f};
    Vec3 eye{0.0f};
};

View viewOf(const Camera& c, float aspect) {
    View v;
    const Transform& t = c.transform();
    v.eye = t.position();
    const glm::mat4 camToWorld = glm::translate(glm::mat4(1.0f), v.eye) * glm::mat4_cast(t.rotation());
    // The world looks down +z; GL's eye space down -z.
    v.view = glm::scale(glm::mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camToWorld);
    const float n = std::max(c.nearClipPlane, 0.001f), f = std::max(c.farClipPlane, n + 0.01f);
    if (c.orthographic) {
        const float h = std::max(c.orthographicSize, 0.001f);
        v.proj = glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    } else {
        v.proj = glm::perspective(glm::radians(std::clamp(c.fieldOfView, 1.0f, 179.0f)), aspect, n, f);
    }
    return v;
}

// The six sides of a view volume, from its clip matrix; a sphere wholly outside one of them is not seen.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    explicit Frustum(const glm::mat4& clip) {
        const glm::mat4 t = glm::transpose(clip);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes)
            p /= std::max(glm::length(Vec3(p)), 1e-6f);
    }
    bool sees(const Sphere& s) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
        return true;
    }
};

glm::vec4 skyColour() {
    const auto& box = RenderSettings::values().skybox;
    return box ? box->color : RenderSettings::values().skyColor;
}

// How much daylight the sky gives: 1 by day, down to about 0.15 under a night sky.
float daylight() {
    const glm::vec3 sky(skyColour());
    const float luminance = glm::dot(sky, glm::vec3(0.3f, 0.59f, 0.11f));
    const float t = std::clamp((luminance - 0.08f) / (0.4f - 0.08f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The colour the sky has at the horizon: the fog's where there is fog, else a paler sky.
glm::vec3 horizonColour() {
    const RenderSettingsValues& rs = RenderSettings::values();
    if (rs.fog) return glm::vec3(rs.fogColor);
    return glm::mix(glm::vec3(skyColour()), glm::vec3(1.0f), 0.3f);
}

// Unit directions from a little below the horizon to overhead, in rings closest near the horizon where
// the sky's colours change fastest. Positions hold the directions; the rest is unused.
MeshData skyDomeMesh() {
    const float elevations[] = {-30.0f, -3.0f, 0.0f,  3.0f,  8.0f,  14.0f,
                                20.0f,  27.0f, 36.0f, 52.0f, 70.0f, 90.0f};
    constexpr int segments = 24;
    MeshData m;
    for (float e : elevations)
        for (int k = 0; k <= segments; ++k) {
            const float a = glm::radians(360.0f * static_cast<float>(k) / segments), r = glm::radians(e);
            MeshVertex v;
            v.position = {std::cos(r) * std::sin(a), std::sin(r), std::cos(r) * std::cos(a)};
            m.vertices.push_back(v);
        }
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i + 1 < std::size(elevations); ++i)
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k) {
            const std::uint32_t a = i * ring + k, b = a + 1, c = a + ring, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    return m;
}

// The world program's defines, as bits of a variant's key.
constexpr unsigned textured = 1, shadowed = 2, thermalView = 4, posterized = 8, horizonFade = 16,
                   facetedMesh = 512;
constexpr unsigned fogDefine(int fog) {
    return static_cast<unsigned>(fog) << 5;
} // 0 none .. 3
constexpr unsigned modeDefine(int mode) {
    return static_cast<unsigned>(mode) << 7;
} // 0 lit, 1 unlit, 2 warm

std::string definesOf(unsigned key) {
    std::string d = "#version 300 es\n";
    const std::pair<unsigned, const char*> flags[] = {{textured, "TEXTURED"},
                                                      {shadowed, "SHADOWS"},
                                                      {thermalView, "THERMAL"},
                                                      {posterized, "POSTERIZE"},
                                                      {horizonFade, "HORIZON"}};
    for (const auto& [bit, name] : flags)
        if (key & bit) d += std::string("#define ") + name + "\n";
    d += "#define FOG " + std::to_string((key >> 5) & 3u) + "\n";
    d += "#define MODE " + std::to_string((key >> 7) & 3u) + "\n";
    d += (key & facetedMesh) ? "#define FACE flat\n" : "#define FACE\n";
    return d;
}

// What a group of instanced draws shares.
struct DrawKey {
    const GpuMesh* mesh = nullptr;
    int mode = 0;
    GLuint texture = 0;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    float fall = 0.0f;
    bool faceted = false;

    // Groups of one program variant together, so that programs change seldom.
    auto tied() const {
        return std::tie(texture, mode, faceted, mesh, scale.x, scale.y, offset.x, offset.y, fall);
    }
    bool operator<(const DrawKey& o) const { return tied() < o.tied(); }
    bool operator==(const DrawKey& o) const { return tied() == o.tied(); }
};

struct Draw {
    DrawKey key;
    const glm::mat4* model = nullptr;
    float near = 0.0f; // metres from the eyes to its nearest side, for drawing the near things first
};

} // namespace

struct GlRenderer::State {
    MeshRegistry registry;
    TextureRegistry textureRecipes;
    // The world's program variants by their defines (see worldFragment), made when first wanted.
    struct WorldProgram {
        GlProgram program;
        bool ok = false;
        long pass = -1; // the world pass whose uniforms it holds
    };
    std::unordered_map<unsigned, WorldProgram> worldPrograms;
    bool ready = false;
    // What every world program of one camera's pass is given, and the pass's defines.
    struct PassUniforms {
        glm::mat4 view{1.0f}, proj{1.0f};
        Vec3 ambient{0.0f}, sunColor{0.0f};
        glm::vec4 fogColor{0.0f};
        Vec3 fog{0.0f};
        float horizon = 0.0f;
        float time = 0.0f;
        float levels = 1.0f;
    };
    PassUniforms passUniforms;
    unsigned passDefines = 0;
    long pass = 0;
    GlProgram depth;
    GlProgram sky;
    GlProgram sun;
    GpuMesh skyDome;
    GlProgram filter;
    UiRenderer ui;
    bool uiReady = false;
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    std::unordered_map<std::string, GpuMesh> meshes;
    std::unordered_map<std::string, GLuint> textures; // 0: no such texture
    std::map<std::string, RenderTarget> targets;
    // What each map's picture was last drawn from (see mapChanged).
    struct MapView {
        glm::mat4 pose{1.0f};
        std::vector<std::uint32_t> rest;
        bool drawn = false;
    };
    std::map<std::string, MapView> mapViews;
    RenderTarget post;
    RenderTarget shadowMap;
    glm::mat4 shadowMatrix{1.0f}; // world to the shadow map's texture space, this frame
    bool shadowsReady = false;
    long lastShadowsDrawn = -2;         // the frame that last drew the shadow map
    const Camera* shadowEyes = nullptr; // ... round these eyes (compared, never followed)
    long frame = 0;
    Stats stats;

    float scale = 1.0f;       // of the world's resolution against the window's
    RenderTarget scaledWorld; // what the world is drawn into below the window's resolution

    // Posed meshes, made at most once a frame, by renderer.
    struct Posed {
        GpuMesh mesh;
        long made = -1;
        bool seen = false;
    };
    std::unordered_map<const Renderer*, Posed> posed;

    // What each renderer's static mesh is cached under, made again only when its look changes.
    struct CachedKey {
        std::string mesh;
        Vec3 size{0.0f}, centre{0.0f};
        glm::vec4 colour{0.0f};
        const void* source = nullptr;
        std::string key;
        bool seen = false;
    };
    std::unordered_map<const Renderer*, CachedKey> keys;

    // The merged scenery: what it was made from (each piece, where it stands and its look), and its cells.
    struct Piece {
        const Renderer* renderer;
        glm::mat4 model;
        std::string key;
        bool operator==(const Piece&) const = default;
    };
    struct Cell {
        int layer = 0;
        bool detail = false; // small scenery only
        GpuMesh mesh;        // in world space
    };
    std::vector<Piece> batchSignature;
    long batchVersion = 0; // counts the times the merged scenery was made
    std::vector<Cell> cells;

    std::vector<Item> items;
    std::vector<Draw> draws;
    struct Group {
        std::size_t first, end; // a run of draws of one key
        float near;
    };
    std::vector<Group> groups;
    std::vector<glm::mat4> instanceData;
    const glm::mat4 identity{1.0f};

    void drawShadows(const std::vector<Camera*>& cameras);
    void drawCamera(const Camera& c, unsigned framebuffer, int targetWidth, int targetHeight,
                    const std::vector<Camera*>& cameras);
    // The solid and see-through things, or (glow) only the additive ones drawn over them.
    // With `withSky` the sky goes in between the opaque and the see-through things.
    void drawWorld(const Camera& c, float aspect, const Camera* below, bool hasOverlay, bool glow,
                   bool withSky);
    void drawSky(const Camera& c, const View& v);
    // Draws the list grouped by key, one instanced call per group, with `program` in use.
    // Draws the list grouped by key, one instanced call per group: with `plain` (which is in use), or, for a
    // world pass (nullptr), with the world's program variant of each group.
    void submit(GlProgram* plain, int& calls, long& triangles);
    GlProgram* worldProgram(unsigned defines);

    ~State() {
        for (auto& [name, t] : targets)
            if (GlTextures::get(name).id == t.color) GlTextures::set(name, 0, glm::vec2(0.0f));
        for (auto& [k, g] : meshes)
            destroy(g);
        for (auto& [r, p] : posed)
            destroy(p.mesh);
        for (Cell& c : cells)
            destroy(c.mesh);
        destroy(skyDome);
        for (auto& [name, id] : textures)
            if (id) glDeleteTextures(1, &id);
        for (auto& [k, t] : targets)
            t.release();
        post.release();
        scaledWorld.release();
        shadowMap.release();
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }

    GpuMesh& cached(const Item& item, bool coarse) {
        GpuMesh& g = coarse ? meshes[*item.key + "\ncoarse"] : meshes[*item.key];
        if (!g.made || (g.owned && g.owner.expired())) {
            destroy(g);
            // Where the ground has two forms, their pieces meet at seams that the skirts hide.
            uploadStatic(g, (coarse ? item.recipe->coarse : item.recipe->build)(*item.renderer),
                         item.recipe->coarse ? seamSkirt : 0.0f);
            g.owned = item.renderer->meshSource != nullptr;
            g.owner = item.renderer->meshSource;
        }
        g.lastUsed = frame;
        return g;
    }

    // A posed mesh, made this frame when it was not yet.
    GpuMesh& posedMesh(const Item& item) {
        Posed& p = posed[item.renderer];
        if (p.made != frame) {
            upload(p.mesh, item.recipe->build(*item.renderer), GL_STREAM_DRAW);
            p.made = frame;
        }
        return p.mesh;
    }

    // The mesh an item draws: its static mesh (or its coarse form, for a map camera), or its pose of this
    // frame.
    GpuMesh& meshOf(const Item& item, bool map = false) {
        if (item.recipe->perFrame) return posedMesh(item);
        return cached(item, map && item.recipe->coarse);
    }

    // Where an item's mesh lies in the world. A posed mesh answers with its last pose, so that one out of
    // every view is not posed at all.
    Sphere boundsOf(const Item& item) {
        if (item.recipe->perFrame) {
            auto it = posed.find(item.renderer);
            if (it != posed.end() && it->second.made >= 0)
                return transformed(it->second.mesh.bounds, item.model);
        }
        return transformed(meshOf(item).bounds, item.model);
    }

    GLuint texture(const std::string& name) {
        if (name.empty()) return 0;
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        GLuint id = 0;
        if (const TextureRegistry::Build* build = textureRecipes.find(name)) {
            const TextureData data = (*build)();
            if (data.valid()) {
                glGenTextures(1, &id);
                glBindTexture(GL_TEXTURE_2D, id);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.width, data.height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, data.rgba.data());
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
                glBindTexture(GL_TEXTURE_2D, 0);
            } else {
                Log::error("GlRenderer: the texture \"" + name + "\" was made empty");
            }
        }
        textures.emplace(name, id);
        return id;
    }

    // Meshes not drawn for a while go, so a long session through many scenes stays small.
    void sweep() {
        if (frame % 300 != 0) return;
        for (auto it = meshes.begin(); it != meshes.end();)
            if (frame - it->second.lastUsed > 600) {
                destroy(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
    }

    const std::string& keyOf(const Renderer& r) {
        CachedKey& k = keys[&r];
        k.seen = true;
        if (k.key.empty() || k.mesh != r.mesh || k.size != r.meshSize || k.centre != r.meshCenter ||
            k.colour != r.material.color || k.source != r.meshSource.get()) {
            k.mesh = r.mesh;
            k.size = r.meshSize;
            k.centre = r.meshCenter;
            k.colour = r.material.color;
            k.source = r.meshSource.get();
            k.key = MeshRegistry::key(r);
        }
        return k.key;
    }

    // Per-renderer records of renderers that went are dropped (a new renderer may take the address).
    template <class Map> static void dropUnseen(Map& map, auto&& onDrop) {
        for (auto it = map.begin(); it != map.end();) {
            if (!it->second.seen) {
                onDrop(it->second);
                it = map.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
    }

    void collect() {
        items.clear();
        for (Renderer* r : Engine::get().findAll<Renderer>()) {
            if (!r->enabled()) continue;
            Item item;
            item.renderer = r;
            item.recipe = registry.find(r->mesh);
            if (!item.recipe) continue;
            if (!item.recipe->perFrame)
                item.key = &keyOf(*r);
            else
                posed[r].seen = true;
            const SceneObject& o = r->object();
            item.model = worldMatrix(o.transform());
            item.position = o.transform().position();
            item.layer = std::clamp(o.layer, 0, Camera::layerCount - 1);
            const std::string& shader = r->material.shader;
            item.additive = shader.find("Additive") != std::string::npos;
            item.blended = !item.additive &&
                           (r->material.color.a < 0.999f || shader.find("Particle") != std::string::npos);
            if (item.recipe->style.seeThrough) item.blended = true;
            item.batched =
                item.recipe->style.mergeable && !item.recipe->perFrame && !item.additive && !item.blended;
            items.push_back(std::move(item));
        }
        dropUnseen(posed, [](Posed& p) { destroy(p.mesh); });
        dropUnseen(keys, [](CachedKey&) {});
        rebuildBatches();
    }

    void rebuildBatches() {
        std::vector<Piece> signature;
        for (const Item& i : items)
            if (i.batched) signature.push_back({i.renderer, i.model, *i.key});
        if (signature == batchSignature) return;
        batchSignature = std::move(signature);
        ++batchVersion;
        std::map<std::tuple<int, bool, int, int>, MeshData> merged;
        for (const Item& i : items)
            if (i.batched) {
                const int cx = static_cast<int>(std::floor(i.position.x / cellSize));
                const int cz = static_cast<int>(std::floor(i.position.z / cellSize));
                merged[{i.layer, i.recipe->style.detail, cx, cz}].append(i.recipe->build(*i.renderer),
                                                                         i.model);
            }
        for (Cell& c : cells)
            destroy(c.mesh);
        cells.clear();
        for (auto& [where, data] : merged) {
            cells.emplace_back();
            cells.back().layer = std::get<0>(where);
            cells.back().detail = std::get<1>(where);
            upload(cells.back().mesh, data, GL_STATIC_DRAW);
        }
    }

    // Whether a renderer of the layer is drawn by the camera's merged scenery rather than one by one.
    static bool mergedFor(const Camera& c, int layer) { return c.cullDistance(layer) >= c.farClipPlane; }

    // The fixed scenery a map camera draws: the ground (a mesh with a coarse form) and what merges.
    static bool scenery(const Item& i) {
        return !i.recipe->perFrame && !i.additive && (i.recipe->style.mergeable || i.recipe->coarse);
    }

    // Everything else a map camera's picture is made from, bit for bit: its settings, its target, the
    // light and the fog, the merged scenery's version and where each piece of the rest stands.
    std::vector<std::uint32_t> sceneryView(const Camera& c, const RenderTarget& t) {
        std::vector<std::uint32_t> v;
        auto add = [&v](float f) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            v.push_back(bits);
        };
        for (float f :
             {c.fieldOfView, c.nearClipPlane, c.farClipPlane, c.orthographicSize, c.rect.x, c.rect.y,
              c.rect.z, c.rect.w, c.clearColor.r, c.clearColor.g, c.clearColor.b, c.clearColor.a})
            add(f);
        for (float f : c.layerCullDistances)
            add(f);
        v.insert(v.end(), {c.orthographic, static_cast<std::uint32_t>(c.clearMode), c.cullingMask,
                           c.posterize, static_cast<std::uint32_t>(c.posterizeLevels), c.thermal, t.fbo,
                           static_cast<std::uint32_t>(t.width), static_cast<std::uint32_t>(t.height),
                           static_cast<std::uint32_t>(batchVersion)});
        const RenderSettingsValues& rs = RenderSettings::values();
        const glm::vec4 sky = skyColour();
        for (float f : {towardSun.x, towardSun.y, towardSun.z, sky.r, sky.g, sky.b, rs.ambientLight.r,
                        rs.ambientLight.g, rs.ambientLight.b, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b,
                        rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance, rs.horizonDistance})
            add(f);
        v.insert(v.end(), {rs.fog, static_cast<std::uint32_t>(rs.fogMode)});
        for (const Item& i : items) {
            if (!scenery(i) || !c.drawsLayer(i.layer) || (i.batched && mergedFor(c, i.layer))) continue;
            const auto id = reinterpret_cast<std::uintptr_t>(i.key);
            v.insert(v.end(), {static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32)});
            for (int k = 0; k < 16; ++k)
                add(i.model[k / 4][k % 4]);
        }
        return v;
    }

    // Whether the map camera's picture would differ from the one its target holds; remembers this one. The
    // camera may drift by what no pixel shows (a ten-thousandth of a radian, a millimetre) and keep it.
    bool mapChanged(const Camera& c, const RenderTarget& t) {
        const glm::mat4 pose = worldMatrix(c.transform());
        std::vector<std::uint32_t> view = sceneryView(c, t);
        MapView& last = mapViews[c.targetTexture];
        bool moved = !last.drawn;
        for (int col = 0; col < 4 && !moved; ++col)
            for (int row = 0; row < 3; ++row)
                if (std::abs(pose[col][row] - last.pose[col][row]) > (col == 3 ? 1e-3f : 1e-4f)) moved = true;
        if (!moved && view == last.rest) return false;
        last = {pose, std::move(view), true};
        return true;
    }
};

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}
GlRenderer::~GlRenderer() = default;

MeshRegistry& GlRenderer::meshes() {
    return s_->registry;
}

TextureRegistry& GlRenderer::textures() {
    return s_->textureRecipes;
}

SpriteRegistry& GlRenderer::sprites() {
    return s_->ui.sprites();
}

std::array<float, 3> GlRenderer::sunDirection() {
    return {towardSun.x, towardSun.y, towardSun.z};
}

void GlRenderer::setResolutionScale(float scale) {
    s_->scale = std::clamp(scale, minimumScale, 1.0f);
}

float GlRenderer::resolutionScale() const {
    return s_->scale;
}

const GlRenderer::Stats& GlRenderer::stats() const {
    return s_->stats;
}

bool GlRenderer::init(const std::string& fontPath) {
    std::string error;
    struct Program {
        GlProgram& program;
        const char* vertex;
        const char* fragment;
        const char* name;
    };
    for (const Program& p :
         {Program{s_->depth, depthVertex, depthFragment, "shadow"},
          Program{s_->sky, skyVertex, skyFragment, "sky"}, Program{s_->sun, sunVertex, sunFragment, "sun"},
          Program{s_->filter, filterVertex, filterFragment, "filter"}}) {
        if (!p.program.build(p.vertex, p.fragment, error)) {
            Log::error(std::string("GlRenderer: the ") + p.name + " program does not build: " + error);
            return false;
        }
    }
    // The plainest world program, and the richest, show that the world's shader builds.
    if (!s_->worldProgram(0) ||
        !s_->worldProgram(textured | shadowed | posterized | horizonFade | fogDefine(3)))
        return false;
    s_->ready = true;
    upload(s_->skyDome, skyDomeMesh(), GL_STATIC_DRAW);
    glGenVertexArrays(1, &s_->emptyVao);
    glGenBuffers(1, &s_->instanceBuffer);
    s_->uiReady = s_->ui.init(fontPath);
    return true;
}

void GlRenderer::drawFrame(int width, int height) {
    State& s = *s_;
    ++s.frame;
    s.stats = Stats{};
    width = std::max(width, 1), height = std::max(height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!Engine::exists() || !s.ready) return;

    s.collect();
    const std::vector<Camera*> cameras = Camera::allByDepth();
    s.drawShadows(cameras);

    // The world may be drawn at a lower resolution and stretched to the window; the interface never is.
    const int worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * s.scale)));
    const int worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * s.scale)));
    const bool scaled =
        (worldWidth != width || worldHeight != height) && s.scaledWorld.ensure(worldWidth, worldHeight);
    const unsigned screen = scaled ? s.scaledWorld.fbo : 0;
    if (scaled) {
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        glViewport(0, 0, worldWidth, worldHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Cameras with a target texture first, so the interface can show this frame's picture.
    for (Camera* c : cameras) {
        if (c->targetTexture.empty()) continue;
        RenderTarget& t = s.targets[c->targetTexture];
        const glm::vec2 size = glm::max(c->targetTextureSize, glm::vec2(1.0f));
        if (!t.ensure(static_cast<int>(size.x), static_cast<int>(size.y))) continue;
        // A map keeps its picture while it would come out the same.
        if (!c->sceneryOnly || s.mapChanged(*c, t)) s.drawCamera(*c, t.fbo, t.width, t.height, cameras);
        GlTextures::set(c->targetTexture, t.color,
                        {static_cast<float>(t.width), static_cast<float>(t.height)});
    }
    for (Camera* c : cameras)
        if (c->targetTexture.empty())
            s.drawCamera(*c, screen, scaled ? worldWidth : width, scaled ? worldHeight : height, cameras);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, worldWidth, worldHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // The rasterizer's threads start on the world while the interface is laid out and queued.
    glFlush();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    if (s.uiReady) {
        s.ui.draw(width, height);
        s.stats.interfaceDrawCalls = s.ui.drawCalls();
    }
    s.sweep();
}

GlProgram* GlRenderer::State::worldProgram(unsigned defines) {
    auto [it, fresh] = worldPrograms.try_emplace(defines);
    WorldProgram& w = it->second;
    if (fresh) {
        std::string error;
        const std::string head = definesOf(defines);
        w.ok =
            w.program.build((head + worldCommon + worldVertex).c_str(),
                            (head + "precision highp float;\n" + worldCommon + worldFragment).c_str(), error);
        if (!w.ok) Log::error("GlRenderer: the world program does not build: " + error);
    }
    if (!w.ok) return nullptr;
    if (w.pass != pass) {
        const PassUniforms& u = passUniforms;
        GlProgram& p = w.program;
        p.use();
        p.set("uView", u.view);
        p.set("uProj", u.proj);
        p.set("uSun", towardSun);
        p.set("uAmbient", u.ambient);
        p.set("uSunColor", u.sunColor);
        p.set("uFogColor", u.fogColor);
        p.set("uFog", u.fog);
        p.set("uHorizon", u.horizon);
        p.set("uTime", u.time);
        p.set("uFall", 0.0f);
        p.set("uLevels", u.levels);
        p.set("uTexture", 0);
        p.set("uShadowMap", 1);
        p.set("uShadowMatrix", shadowMatrix);
        w.pass = pass;
    }
    return &w.program;
}

void GlRenderer::State::submit(GlProgram* plain, int& calls, long& triangles) {
    if (draws.empty()) return;
    std::stable_sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.key < b.key; });
    instanceData.clear();
    for (const Draw& d : draws)
        instanceData.push_back(*d.model);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(glm::mat4)),
                 instanceData.data(), GL_STREAM_DRAW);
    // The groups, nearest first: what is hidden behind what was drawn fails the depth test before it is
    // shaded, which on a software rasterizer is most of a pixel's cost.
    groups.clear();
    for (std::size_t first = 0; first < draws.size();) {
        std::size_t end = first + 1;
        float near = draws[first].near;
        while (end < draws.size() && draws[end].key == draws[first].key)
            near = std::min(near, draws[end++].near);
        groups.push_back({first, end, near});
        first = end;
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.near < b.near; });
    GlProgram* current = nullptr;
    for (const Group& group : groups) {
        const std::size_t first = group.first, end = group.end;
        const DrawKey& k = draws[first].key;
        if (k.mesh->count > 0) {
            GlProgram* chosen = plain ? plain
                                      : worldProgram(passDefines | (k.texture ? textured : 0u) |
                                                     (k.faceted ? facetedMesh : 0u) | modeDefine(k.mode));
            if (!chosen) continue;
            GlProgram& p = *chosen;
            if (current != &p) p.use();
            current = &p;
            if (!plain) {
                p.set("uFall", k.fall);
                if (k.texture) {
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, k.texture);
                    p.set("uTexScale", k.scale);
                    p.set("uTexOffset", k.offset);
                }
            }
            glBindVertexArray(k.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            for (GLuint a = 0; a < 4; ++a)
                glVertexAttribPointer(
                    3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                    reinterpret_cast<const void*>(first * sizeof(glm::mat4) + a * sizeof(glm::vec4)));
            glDrawElementsInstanced(GL_TRIANGLES, k.mesh->count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - first));
            ++calls;
            triangles += static_cast<long>(k.mesh->count / 3) * static_cast<long>(end - first);
        }
    }
    glBindVertexArray(0);
    draws.clear();
}

void GlRenderer::State::drawShadows(const std::vector<Camera*>& cameras) {
    shadowsReady = false;
    const Camera* eyes = Camera::main();
    // A thermal view shows heat, not the sun's shadows.
    if (!eyes || eyes->orthographic || !eyes->enabled() || eyes->thermal ||
        std::find(cameras.begin(), cameras.end(), eyes) == cameras.end())
        return;
    const int size = scale < smallShadowsBelow ? smallShadowMapSize : shadowMapSize;
    // The frame before drew the map, for these eyes at this size: this one keeps it.
    const bool reuse = size == smallShadowMapSize && shadowMap.width == size &&
                       lastShadowsDrawn == frame - 1 && shadowEyes == eyes;
    if (!shadowMap.ensure(size, size, true)) return;
    if (reuse) {
        shadowsReady = true;
        return;
    }
    lastShadowsDrawn = frame;
    shadowEyes = eyes;

    // The sun's view of the square round the eyes, its centre snapped to whole texels.
    const Vec3 up = std::abs(towardSun.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 look = glm::lookAt(Vec3(0.0f), -towardSun, up);
    Vec3 centre = Vec3(look * glm::vec4(eyes->transform().position(), 1.0f));
    const float texel = 2.0f * shadowHalfExtent / static_cast<float>(size);
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    const glm::mat4 lightView = glm::translate(glm::mat4(1.0f), -centre) * look;
    const float h = shadowHalfExtent, d = shadowDepth * 0.5f;
    const glm::mat4 lightProj = glm::ortho(-h, h, -h, h, -d, d);
    const glm::mat4 light = lightProj * lightView;
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), Vec3(0.5f)) * glm::scale(glm::mat4(1.0f), Vec3(0.5f));
    shadowMatrix = toTexture * light;
    const Frustum box(light);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The edge texels stay clear, so that what lies outside the map, reading them, is lit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size - 2, size - 2);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    depth.use();
    depth.set("uLight", light);

    const SceneObject* holder = &eyes->object();
    const Vec3 eye = eyes->transform().position();
    // Small scenery casts no shadow worth its cost.
    for (const Cell& c : cells)
        if (!c.detail && eyes->drawsLayer(c.layer) && mergedFor(*eyes, c.layer) && box.sees(c.mesh.bounds))
            draws.push_back({DrawKey{&c.mesh}, &identity});
    for (const Item& i : items) {
        if (i.additive || i.blended || i.recipe->style.unlit || !eyes->drawsLayer(i.layer)) continue;
        if (i.batched && mergedFor(*eyes, i.layer)) continue;
        // What the player holds would shade the whole view.
        if (isDescendantOf(i.renderer->object(), *holder) && glm::distance(i.position, eye) < heldReach)
            continue;
        if (glm::distance(i.position, eye) > eyes->cullDistance(i.layer) + 0.001f) continue;
        const Sphere b = boundsOf(i);
        if (b.radius < smallestCaster || b.radius > largestCaster || !box.sees(b)) continue;
        GpuMesh& mesh = meshOf(i);
        if (mesh.parts.empty())
            draws.push_back({DrawKey{&mesh}, &i.model});
        else
            for (const GpuMesh& part : mesh.parts)
                if (box.sees(transformed(part.bounds, i.model))) draws.push_back({DrawKey{&part}, &i.model});
    }
    submit(&depth, stats.shadowDrawCalls, stats.shadowTriangles);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowsReady = true;
}

void GlRenderer::State::drawCamera(const Camera& c, unsigned framebuffer, int targetWidth, int targetHeight,
                                   const std::vector<Camera*>& cameras) {
    State& s = *this;
    const glm::vec4 r = c.rect;
    const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    const float x1 = std::clamp(r.x + r.z, 0.0f, 1.0f), y1 = std::clamp(r.y + r.w, 0.0f, 1.0f);
    const int vx = static_cast<int>(std::lround(x0 * static_cast<float>(targetWidth)));
    const int vy = static_cast<int>(std::lround(y0 * static_cast<float>(targetHeight)));
    const int vw = static_cast<int>(std::lround(x1 * static_cast<float>(targetWidth))) - vx;
    const int vh = static_cast<int>(std::lround(y1 * static_cast<float>(targetHeight))) - vy;
    if (vw <= 0 || vh <= 0) return;

    const Camera* below = overlaidCamera(c);
    // A camera under another draws over it (the weapon over the look camera): with that one off, nothing.
    if (!below && c.object().parent() && c.object().parent()->get<Camera>()) return;
    bool hasOverlay = false;
    for (const Camera* other : cameras)
        if (other != &c && overlaidCamera(*other) == &c) hasOverlay = true;

    const bool filtered = c.focusBlur && !below;
    if (filtered && !s.post.ensure(vw, vh)) return;

    if (filtered) {
        glBindFramebuffer(GL_FRAMEBUFFER, s.post.fbo);
        glViewport(0, 0, vw, vh);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
    }

    // Clearing. The sky itself is drawn after the opaque world, where it shows.
    glDepthMask(GL_TRUE);
    Camera::ClearMode mode = below ? Camera::ClearMode::depthOnly : c.clearMode;
    if (filtered && (mode == Camera::ClearMode::depthOnly || mode == Camera::ClearMode::nothing))
        mode = Camera::ClearMode::sky; // the filter pass replaces the viewport, so start from the sky
    switch (mode) {
    case Camera::ClearMode::sky:
    case Camera::ClearMode::solidColor: {
        glm::vec4 colour = mode == Camera::ClearMode::sky ? skyColour() : c.clearColor;
        if (c.thermal && mode == Camera::ClearMode::sky) colour = {0.02f, 0.02f, 0.07f, 1.0f};
        glClearColor(colour.r, colour.g, colour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case Camera::ClearMode::depthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearMode::nothing:
        break;
    }

    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const bool withSky = mode == Camera::ClearMode::sky && !c.orthographic;
    if (c.cullingMask != 0)
        drawWorld(c, aspect, below, hasOverlay, false, withSky);
    else if (withSky)
        drawSky(c, viewOf(c, aspect));

    if (filtered) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        s.filter.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.post.color);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, s.post.depth);
        glActiveTexture(GL_TEXTURE0);
        s.filter.set("uColor", 0);
        s.filter.set("uDepth", 1);
        s.filter.set("uTexel", glm::vec2(1.0f / static_cast<float>(vw), 1.0f / static_cast<float>(vh)));
        s.filter.set("uClip", glm::vec2(std::max(c.nearClipPlane, 0.001f), c.farClipPlane));
        s.filter.set("uFocus", glm::vec2(c.focusDistance, c.aperture));
        glBindVertexArray(s.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The glow goes on last, over the see-through things and any filter; a thermal view drew its warm
    // things with the solid ones.
    if (c.cullingMask != 0 && !c.thermal) drawWorld(c, aspect, below, hasOverlay, true, false);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::State::drawSky(const Camera& c, const View& v) {
    // Directions only: the view without its position.
    glm::mat4 rotation = v.view;
    rotation[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::mat4 viewProj = v.proj * rotation;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    sky.use();
    sky.set("uViewProj", viewProj);
    const glm::vec3 night(0.02f, 0.02f, 0.07f); // a thermal view's sky: cold, dark
    sky.set("uTop", c.thermal ? night : glm::vec3(skyColour()));
    sky.set("uHorizonColor", c.thermal ? night : horizonColour());
    sky.set("uLevels",
            c.posterize && !c.thermal ? static_cast<float>(std::max(c.posterizeLevels, 2) - 1) : 0.0f);
    glBindVertexArray(skyDome.vao);
    glDrawElements(GL_TRIANGLES, skyDome.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    if (!c.thermal && !c.posterize) {
        sun.use();
        sun.set("uViewProj", viewProj);
        sun.set("uSun", towardSun);
        const Vec3 across = glm::normalize(glm::cross(Vec3(0.0f, 1.0f, 0.0f), towardSun)) * 0.25f;
        sun.set("uAcross", across);
        sun.set("uUp", glm::normalize(glm::cross(towardSun, across)) * 0.25f);
        // By night the disk is the moon's, pale.
        sun.set("uSunDisk", glm::mix(glm::vec3(0.3f, 0.32f, 0.38f), glm::vec3(1.0f, 0.9f, 0.7f), daylight()));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::State::drawWorld(const Camera& c, float aspect, const Camera* below, bool hasOverlay,
                                  bool glow, bool withSky) {
    State& s = *this;
    const View v = viewOf(c, aspect);
    const Frustum frustum(v.proj * v.view);
    const RenderSettingsValues& rs = RenderSettings::values();
    const bool shadows = s.shadowsReady && !c.orthographic && c.targetTexture.empty();
    // A map camera high over the land sees all of it.
    const float horizon = c.orthographic ? 0.0f : rs.horizonDistance;
    // Distances that choose detail are judged as they look: through a scope's narrow view things far off
    // look as near as at a tenth of the distance in an ordinary 60 degree one.
    const float zoom = c.orthographic
                           ? 1.0f
                           : std::tan(glm::radians(std::clamp(c.fieldOfView, 1.0f, 179.0f)) * 0.5f) /
                                 std::tan(glm::radians(30.0f));
    const float day = daylight();
    const Vec3 ambient = glm::clamp(Vec3(0.45f) + Vec3(rs.ambientLight) * 0.25f, Vec3(0.0f), Vec3(1.0f));
    ++s.pass;
    PassUniforms& u = s.passUniforms;
    u.view = v.view;
    u.proj = v.proj;
    // By night a dim blue moonlight; the ambient light sinks with the sky.
    u.ambient = ambient * glm::mix(Vec3(0.22f, 0.25f, 0.36f), Vec3(1.0f), day);
    u.sunColor = (Vec3(1.0f) - ambient) * glm::mix(Vec3(0.2f, 0.22f, 0.33f), Vec3(1.55f, 1.48f, 1.35f), day);
    u.fogColor = rs.fogColor;
    u.fog = Vec3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
    u.horizon = horizon;
    u.time = static_cast<float>(std::fmod(Engine::get().time(), 10000.0));
    u.levels = static_cast<float>(std::max(c.posterizeLevels, 2) - 1);
    const int fog = !rs.fog                              ? 0
                    : rs.fogMode == FogMode::linear      ? 1
                    : rs.fogMode == FogMode::exponential ? 2
                                                         : 3;
    s.passDefines = (shadows ? shadowed : 0u) | (c.thermal ? thermalView : 0u) |
                    (c.posterize ? posterized : 0u) | (horizon > 0.0f ? horizonFade : 0u) | fogDefine(fog);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? s.shadowMap.depth : 0);
    glActiveTexture(GL_TEXTURE0);

    // What is held close to a camera belongs to the camera drawn over it.
    const SceneObject* holder = below ? &below->object() : hasOverlay ? &c.object() : nullptr;
    const Vec3 holderAt = holder ? holder->transform().position() : Vec3(0.0f);
    auto held = [&](const Item& i) {
        return holder && isDescendantOf(i.renderer->object(), *holder) &&
               glm::distance(i.position, holderAt) < heldReach;
    };
    auto visible = [&](const Item& i) {
        if (!c.drawsLayer(i.layer) || (c.sceneryOnly && !s.scenery(i))) return false;
        return below ? held(i) : !held(i);
    };
    // In range of the camera's layer distance, within the horizon and inside the view.
    auto inView = [&](const Item& i) {
        const float distance = glm::distance(i.position, v.eye);
        if (distance > c.cullDistance(i.layer) + 0.001f) return false;
        const Sphere b = s.boundsOf(i);
        if (horizon > 0.0f && glm::distance(b.centre, v.eye) - b.radius > horizon) return false;
        return frustum.sees(b);
    };
    auto keyOf = [&](const Item& i) {
        DrawKey k;
        k.mesh = &s.meshOf(i, c.orthographic);
        k.mode = i.additive ? 2 : i.recipe->style.unlit ? 1 : 0;
        k.fall = i.recipe->style.fallSpeed;
        k.faceted = i.recipe->style.faceted;
        const Material& m = i.renderer->material;
        k.texture = s.texture(m.mainTexture);
        if (k.texture) {
            k.scale = m.mainTextureScale;
            k.offset = m.mainTextureOffset;
        }
        return k;
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    if (glow) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBlendFunc(GL_ONE, GL_ONE);
        for (const Item& i : s.items) {
            if (!i.additive || !visible(i)) continue;
            if (!inView(i)) {
                ++stats.objectsCulled;
                continue;
            }
            s.draws.push_back({keyOf(i), &i.model});
            ++stats.objectsDrawn;
        }
        s.submit(nullptr, stats.drawCalls, stats.triangles);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        return;
    }

    // Opaque: merged scenery, the rest (and a thermal view's warm things), instanced by mesh and look.
    if (!below)
        for (const Cell& cell : s.cells) {
            if (!c.drawsLayer(cell.layer) || !mergedFor(c, cell.layer)) continue;
            const Sphere& b = cell.mesh.bounds;
            const float nearest = glm::distance(b.centre, v.eye) - b.radius;
            // Small scenery only near a camera in the world: from a map camera high above it is a dot.
            const bool detailHidden =
                cell.detail && (c.orthographic || nearest * zoom > detailReach * s.scale);
            if (detailHidden || !frustum.sees(b) || (horizon > 0.0f && nearest > horizon)) {
                ++stats.objectsCulled;
                continue;
            }
            s.draws.push_back({DrawKey{&cell.mesh}, &s.identity, nearest});
            ++stats.objectsDrawn;
        }
    std::vector<const Item*> blended;
    for (const Item& i : s.items) {
        if ((i.additive && !c.thermal) || !visible(i)) continue;
        if (i.batched && !below && mergedFor(c, i.layer)) continue;
        if (!inView(i)) {
            ++stats.objectsCulled;
            continue;
        }
        ++stats.objectsDrawn;
        if (i.blended) {
            blended.push_back(&i);
            continue;
        }
        DrawKey key = keyOf(i);
        const GpuMesh* whole = key.mesh;
        if (whole->parts.empty()) {
            const Sphere b = s.boundsOf(i);
            s.draws.push_back({key, &i.model, glm::distance(b.centre, v.eye) - b.radius});
            continue;
        }
        // A mesh in pieces: the pieces in view, far ones in the coarse form where there is one.
        const GpuMesh* coarse = !c.orthographic && i.recipe->coarse ? &s.meshOf(i, true) : nullptr;
        for (const GpuMesh& part : whole->parts) {
            const Sphere b = transformed(part.bounds, i.model);
            const float nearest = glm::distance(b.centre, v.eye) - b.radius;
            if (!frustum.sees(b) || (horizon > 0.0f && nearest > horizon)) continue;
            key.mesh = &part;
            if (coarse && nearest * zoom > coarseFrom * s.scale)
                if (const GpuMesh* far = pieceAt(*coarse, part.x, part.z)) key.mesh = far;
            s.draws.push_back({key, &i.model, nearest});
        }
    }
    s.submit(nullptr, stats.drawCalls, stats.triangles);
    // ... and on the opaque world of the screen while the rest is queued.
    if (c.targetTexture.empty()) glFlush();
    if (withSky) drawSky(c, v);

    // See-through things back to front, one by one.
    if (blended.empty()) return;
    std::sort(blended.begin(), blended.end(), [&](const Item* a, const Item* b) {
        return glm::distance(a->position, v.eye) > glm::distance(b->position, v.eye);
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Item* i : blended) {
        s.draws.push_back({keyOf(*i), &i->model});
        s.submit(nullptr, stats.drawCalls, stats.triangles);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace zeph
