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

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

// How a frame is drawn.
//
// Cameras with a target texture draw first, each into its own framebuffer, which is then registered with
// GlTextures under the target's name for the interface to show. Then every other camera draws into the
// screen by depth. A camera that sits directly on another camera's object (the weapon camera on the
// player's eyes) draws over it: it clears only depth and draws only what is held close to that camera
// (rifle, hands, flash), and the camera below leaves those out. A camera with an image filter (posterize for
// the infrared view, focus blur for the final bullet) draws into an offscreen framebuffer that a full-screen
// pass then copies into its viewport through the filter.
//
// Meshes come from the recipes in the mesh registry, by each renderer's mesh id; static ones are uploaded
// once per distinct look, per-frame ones (posed animals) rebuilt every frame into a streaming buffer.
// Mergeable scenery (trees, rocks) is merged into one mesh per layer and drawn in one call, unless the camera
// culls that layer closer than its far plane, when they go one by one. The world is left-handed with z
// forward; the view matrix flips z once so GL's clip space sees it as usual.

namespace zeph {

namespace {

const char* const worldVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform float uFall; // weather: metres per second the flakes sink through their 10 m high volume; 0 still
uniform float uTime;
out vec3 vNormal;
out vec4 vColor;
out float vDistance;
void main() {
    vec3 p = aPos;
    vNormal = mat3(uModel) * aNormal;
    if (uFall > 0.0) {
        // Weather meshes carry each flake's centre in the normal, so a flake moves and wraps as one piece.
        vec3 c = aNormal;
        p.y += -4.0 + mod(c.y + 4.0 - uTime * uFall, 10.0) - c.y;
        p.x += 0.3 * sin(uTime * 0.7 + c.z);
        vNormal = vec3(0.0, 1.0, 0.0);
    }
    vec4 world = uModel * vec4(p, 1.0);
    vec4 view = uView * world;
    vDistance = length(view.xyz);
    vColor = aColor;
    gl_Position = uProj * view;
}
)";

const char* const worldFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in float vDistance;
uniform vec4 uTint;
uniform int uMode;        // 0 lit, 1 unlit, 2 additive glow
uniform vec3 uSun;        // towards the sun, unit
uniform vec3 uAmbient;
uniform int uFogMode;     // -1 none, 0 linear, 1 exponential, 2 exponential squared
uniform vec4 uFogColor;
uniform vec3 uFog;        // density, start, end
out vec4 fragColor;
float visibility(float d) {
    if (uFogMode < 0) return 1.0;
    if (uFogMode == 0) {
        float span = uFog.z - uFog.y;
        if (span <= 0.0) return d < uFog.z ? 1.0 : 0.0;
        return clamp((uFog.z - d) / span, 0.0, 1.0);
    }
    float x = uFog.x * d;
    return clamp(uFogMode == 1 ? exp(-x) : exp(-x * x), 0.0, 1.0);
}
void main() {
    vec4 base = vColor * uTint;
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSun), 0.0);
    float fog = visibility(vDistance);
    if (uMode == 2) {
        vec3 heat = vec3(1.0, 0.62, 0.25) * (0.55 + 0.45 * sun);
        fragColor = vec4(heat * fog, 1.0);
        return;
    }
    vec3 lit = uMode == 1 ? base.rgb : base.rgb * (uAmbient + (1.0 - uAmbient) * sun);
    fragColor = vec4(mix(uFogColor.rgb, lit, fog), base.a);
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
uniform int uLevels;      // 0: no posterize
uniform int uBlur;        // 1: focus blur
uniform vec2 uClip;       // near, far
uniform vec2 uFocus;      // focus distance, aperture
out vec4 fragColor;
float viewDepth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    vec3 c = texture(uColor, vUv).rgb;
    if (uBlur == 1) {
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
        c = sum / count;
    }
    if (uLevels >= 2) {
        float steps = float(uLevels - 1);
        c = floor(c * steps + 0.5) / steps;
    }
    fragColor = vec4(c, 1.0);
    // The scene's depth comes along, so what is drawn after the filter still hides behind it.
    gl_FragDepth = texture(uDepth, vUv).r;
}
)";

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    std::weak_ptr<const void> owner; // the data it was made from, when that can go away (terrain grids)
    bool owned = false;
    long lastUsed = 0;
};

void upload(GpuMesh& g, const MeshData& m, GLenum usage) {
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
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), usage);
    g.count = static_cast<GLsizei>(m.indices.size());
    glBindVertexArray(0);
}

void destroy(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

void drawMesh(const GpuMesh& g) {
    if (!g.count) return;
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

// A framebuffer with a colour texture and a depth texture (the focus blur reads depth).
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    bool ensure(int w, int h) {
        w = std::max(w, 1), h = std::max(h, 1);
        if (fbo && w == width && h == height) return true;
        release();
        width = w, height = h;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, p, GL_LINEAR);
        for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, p, GL_CLAMP_TO_EDGE);
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, p, GL_NEAREST);
        for (GLenum p : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, p, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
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
    std::string key; // of a static mesh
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

constexpr float heldReach = 3.0f; // metres from the eyes within which a child of the camera is held

} // namespace

namespace {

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

glm::vec4 skyColour() {
    const auto& box = RenderSettings::values().skybox;
    return box ? box->color : RenderSettings::values().skyColor;
}

} // namespace

struct GlRenderer::State {
    MeshRegistry registry;
    GlProgram world;
    GlProgram filter;
    UiRenderer ui;
    bool uiReady = false;
    GLuint emptyVao = 0;
    std::unordered_map<std::string, GpuMesh> meshes;
    GpuMesh stream; // posed meshes, refilled per draw
    std::map<std::string, RenderTarget> targets;
    RenderTarget post;
    long frame = 0;

    // The merged scenery.
    // What the merged scenery was made from: each piece, where it stands and its look.
    struct Piece {
        const Renderer* renderer;
        glm::mat4 model;
        std::string key;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> batchSignature;
    std::map<int, GpuMesh> batches; // by layer

    std::vector<Item> items;

    void drawCamera(const Camera& c, unsigned framebuffer, int targetWidth, int targetHeight,
                    const std::vector<Camera*>& cameras);
    // The solid and see-through things, or (glow) only the additive ones drawn over them.
    void drawWorld(const Camera& c, float aspect, const Camera* below, bool hasOverlay, bool glow);

    ~State() {
        for (auto& [name, t] : targets)
            if (GlTextures::get(name).id == t.color) GlTextures::set(name, 0, glm::vec2(0.0f));
        for (auto& [k, g] : meshes)
            destroy(g);
        for (auto& [k, g] : batches)
            destroy(g);
        destroy(stream);
        for (auto& [k, t] : targets)
            t.release();
        post.release();
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    }

    GpuMesh& cached(const Item& item) {
        GpuMesh& g = meshes[item.key];
        if (!g.vao || (g.owned && g.owner.expired())) {
            upload(g, item.recipe->build(*item.renderer), GL_STATIC_DRAW);
            g.owned = item.renderer->meshSource != nullptr;
            g.owner = item.renderer->meshSource;
        }
        g.lastUsed = frame;
        return g;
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

    void collect() {
        items.clear();
        for (Renderer* r : Engine::get().findAll<Renderer>()) {
            if (!r->enabled()) continue;
            Item item;
            item.renderer = r;
            item.recipe = registry.find(r->mesh);
            if (!item.recipe) continue;
            if (!item.recipe->perFrame) item.key = MeshRegistry::key(*r);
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
        rebuildBatches();
    }

    void rebuildBatches() {
        std::vector<Piece> signature;
        for (const Item& i : items)
            if (i.batched) signature.push_back({i.renderer, i.model, i.key});
        if (signature == batchSignature) return;
        batchSignature = std::move(signature);
        std::map<int, MeshData> merged;
        for (const Item& i : items)
            if (i.batched) merged[i.layer].append(i.recipe->build(*i.renderer), i.model);
        for (auto& [layer, g] : batches)
            destroy(g);
        batches.clear();
        for (auto& [layer, data] : merged)
            upload(batches[layer], data, GL_STATIC_DRAW);
    }
};

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}
GlRenderer::~GlRenderer() = default;

MeshRegistry& GlRenderer::meshes() {
    return s_->registry;
}

SpriteRegistry& GlRenderer::sprites() {
    return s_->ui.sprites();
}

bool GlRenderer::init(const std::string& fontPath) {
    std::string error;
    if (!s_->world.build(worldVertex, worldFragment, error)) {
        Log::error("GlRenderer: the world program does not build: " + error);
        return false;
    }
    if (!s_->filter.build(filterVertex, filterFragment, error)) {
        Log::error("GlRenderer: the filter program does not build: " + error);
        return false;
    }
    glGenVertexArrays(1, &s_->emptyVao);
    s_->uiReady = s_->ui.init(fontPath);
    return true;
}

void GlRenderer::drawFrame(int width, int height) {
    State& s = *s_;
    ++s.frame;
    width = std::max(width, 1), height = std::max(height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!Engine::exists() || !s.world.valid()) return;

    s.collect();
    const std::vector<Camera*> cameras = Camera::allByDepth();

    // Cameras with a target texture first, so the interface can show this frame's picture.
    for (Camera* c : cameras) {
        if (c->targetTexture.empty()) continue;
        RenderTarget& t = s.targets[c->targetTexture];
        const glm::vec2 size = glm::max(c->targetTextureSize, glm::vec2(1.0f));
        if (!t.ensure(static_cast<int>(size.x), static_cast<int>(size.y))) continue;
        s.drawCamera(*c, t.fbo, t.width, t.height, cameras);
        GlTextures::set(c->targetTexture, t.color,
                        {static_cast<float>(t.width), static_cast<float>(t.height)});
    }
    for (Camera* c : cameras)
        if (c->targetTexture.empty()) s.drawCamera(*c, 0, width, height, cameras);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    if (s.uiReady) s.ui.draw(width, height);
    s.sweep();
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

    const bool filtered = (c.posterize || c.focusBlur) && !below;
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

    // Clearing.
    glDepthMask(GL_TRUE);
    Camera::ClearMode mode = below ? Camera::ClearMode::depthOnly : c.clearMode;
    if (filtered && (mode == Camera::ClearMode::depthOnly || mode == Camera::ClearMode::nothing))
        mode = Camera::ClearMode::sky; // the filter pass replaces the viewport, so start from the sky
    switch (mode) {
    case Camera::ClearMode::sky:
    case Camera::ClearMode::solidColor: {
        const glm::vec4 colour = mode == Camera::ClearMode::sky ? skyColour() : c.clearColor;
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
    if (c.cullingMask != 0) drawWorld(c, aspect, below, hasOverlay, false);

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
        s.filter.set("uLevels", c.posterize ? std::max(c.posterizeLevels, 2) : 0);
        s.filter.set("uBlur", c.focusBlur ? 1 : 0);
        s.filter.set("uClip", glm::vec2(std::max(c.nearClipPlane, 0.001f), c.farClipPlane));
        s.filter.set("uFocus", glm::vec2(c.focusDistance, c.aperture));
        glBindVertexArray(s.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // The infrared glow goes on after the filter, so the animals shine at full strength over the
    // posterized view.
    if (c.cullingMask != 0) drawWorld(c, aspect, below, hasOverlay, true);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::State::drawWorld(const Camera& c, float aspect, const Camera* below, bool hasOverlay,
                                  bool glow) {
    State& s = *this;
    const View v = viewOf(c, aspect);
    GlProgram& p = s.world;
    p.use();
    p.set("uView", v.view);
    p.set("uProj", v.proj);
    p.set("uSun", glm::normalize(Vec3(0.35f, 1.0f, -0.25f)));
    const RenderSettingsValues& rs = RenderSettings::values();
    p.set("uAmbient", glm::clamp(Vec3(0.45f) + Vec3(rs.ambientLight) * 0.25f, Vec3(0.0f), Vec3(1.0f)));
    p.set("uFogMode", !rs.fog                              ? -1
                      : rs.fogMode == FogMode::linear      ? 0
                      : rs.fogMode == FogMode::exponential ? 1
                                                           : 2);
    p.set("uFogColor", rs.fogColor);
    p.set("uFog", Vec3(rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance));
    p.set("uTime", static_cast<float>(std::fmod(Engine::get().time(), 10000.0)));
    p.set("uFall", 0.0f);

    // What is held close to a camera belongs to the camera drawn over it.
    const SceneObject* holder = below ? &below->object() : hasOverlay ? &c.object() : nullptr;
    const Vec3 holderAt = holder ? holder->transform().position() : Vec3(0.0f);
    auto held = [&](const Item& i) {
        return holder && isDescendantOf(i.renderer->object(), *holder) &&
               glm::distance(i.position, holderAt) < heldReach;
    };
    auto visible = [&](const Item& i) {
        if (!c.drawsLayer(i.layer)) return false;
        return below ? held(i) : !held(i);
    };
    auto inRange = [&](const Item& i) {
        return glm::distance(i.position, v.eye) <= c.cullDistance(i.layer) + 0.001f;
    };
    auto drawItem = [&](const Item& i) {
        p.set("uModel", i.model);
        p.set("uTint", glm::vec4(1.0f));
        p.set("uMode", i.additive ? 2 : i.recipe->style.unlit ? 1 : 0);
        p.set("uFall", i.recipe->style.fallSpeed);
        if (!i.recipe->perFrame) {
            drawMesh(s.cached(i));
        } else {
            upload(s.stream, i.recipe->build(*i.renderer), GL_STREAM_DRAW);
            drawMesh(s.stream);
        }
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
        for (const Item& i : s.items)
            if (i.additive && visible(i) && inRange(i)) drawItem(i);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        return;
    }

    // Opaque: merged scenery first (per layer), then the rest.
    const float far = c.farClipPlane;
    std::map<int, bool> batchDrawn;
    if (!below)
        for (auto& [layer, g] : s.batches) {
            if (!c.drawsLayer(layer) || c.cullDistance(layer) < far) continue;
            p.set("uModel", glm::mat4(1.0f));
            p.set("uTint", glm::vec4(1.0f));
            p.set("uMode", 0);
            drawMesh(g);
            batchDrawn[layer] = true;
        }
    std::vector<const Item*> blended;
    for (const Item& i : s.items) {
        if (i.additive || !visible(i)) continue;
        if (i.batched && batchDrawn[i.layer]) continue;
        if (!inRange(i)) continue;
        if (i.blended)
            blended.push_back(&i);
        else
            drawItem(i);
    }

    // See-through things back to front.
    std::sort(blended.begin(), blended.end(), [&](const Item* a, const Item* b) {
        return glm::distance(a->position, v.eye) > glm::distance(b->position, v.eye);
    });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Item* i : blended)
        drawItem(*i);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace zeph
