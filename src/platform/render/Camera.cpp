/*
 * Picks the cameras to use and converts points between world, viewport and screen. World points
 * are first taken into the camera's own axes, then divided by the half-extent of the view at their
 * depth; the way back multiplies by the same half-extent, so both directions share one formula.
 * The pixel rectangle supplies the aspect for that formula and the offset and scale between
 * viewport and screen. Rays and the visibility test are built on these conversions.
 */
#include "platform/render/Camera.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {
// Points on the camera's plane would divide by zero; they project as if a hair in front of (or behind) it.
constexpr float minimumDepth = 1e-6f;

// Keeps the sign, so a point just behind the camera still projects mirrored; exactly 0 counts as
// in front.
float safeDepth(float z) {
    if (std::abs(z) >= minimumDepth) return z;
    return z < 0.0f ? -minimumDepth : minimumDepth;
}
} // namespace

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    Camera* fallback = nullptr;
    for (auto* o : Engine::get().findAllWithTag("MainCamera")) {
        if (!o->activeInHierarchy()) continue;
        Camera* c = o->get<Camera>();
        if (!c) continue;
        if (c->enabled()) return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

std::vector<Camera*> Camera::allByDepth() {
    if (!Engine::exists()) return {};
    std::vector<Camera*> all;
    for (Camera* c : Engine::get().findAll<Camera>())
        if (c->enabled()) all.push_back(c);
    std::stable_sort(all.begin(), all.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return all;
}

// ---- the view ----

glm::vec2 Camera::targetSize() const {
    if (!targetTexture.empty()) return glm::max(targetTextureSize, glm::vec2(1.0f));
    if (Engine::exists() && Engine::get().findSystem<Input>())
        return glm::max(Input::screenSize(), glm::vec2(1.0f));
    return {defaultScreenWidth, defaultScreenHeight};
}

glm::vec4 Camera::pixelRect() const {
    glm::vec2 size = targetSize();
    // The rectangle is clipped to the target, as a viewport is.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The far edge is clamped, not the width, so a part hanging outside is cut off: x = -0.25 with
    // width 0.5 on a 1280 pixel target gives 0 to 0.25, or 320 pixels.
    float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

float Camera::aspect() const {
    glm::vec4 r = pixelRect();
    // An empty rectangle has no ratio; 1 keeps the half-extents finite and non-zero for the
    // divisions in worldToViewportPoint.
    if (r.z <= 0.0f || r.w <= 0.0f) return 1.0f;
    return r.z / r.w;
}

Vec2 Camera::halfExtent(float z) const {
    // At 60 degrees and z = 10 the half-height is tan(30) * 10, about 5.77. An orthographic view
    // ignores z, and a negative z in perspective gives negative extents, which is what mirrors
    // points behind the camera.
    float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView * 0.5f)) * z;
    return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::toView(const Vec3& world) const {
    return transform().inverseTransformDirection(world - transform().position());
}

Vec3 Camera::fromView(const Vec3& view) const {
    return transform().position() + transform().transformDirection(view);
}

// ---- projection ----

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    Vec3 v = toView(world);
    Vec2 half = halfExtent(orthographic ? 1.0f : safeDepth(v.z));
    // The z returned is the true depth, not the one adjusted for the division, so callers can
    // still tell front from behind.
    return {0.5f + 0.5f * v.x / half.x, 0.5f + 0.5f * v.y / half.y, v.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    Vec2 half = halfExtent(viewport.z);
    return fromView({(2.0f * viewport.x - 1.0f) * half.x, (2.0f * viewport.y - 1.0f) * half.y, viewport.z});
}

Vec3 Camera::viewportToScreenPoint(const Vec3& viewport) const {
    glm::vec4 r = pixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& screen) const {
    glm::vec4 r = pixelRect();
    // At least one pixel, so that an empty rectangle does not divide by zero.
    float w = std::max(r.z, 1.0f), h = std::max(r.w, 1.0f);
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    Vec3 onNear = viewportToWorldPoint({viewport, nearClipPlane});
    if (orthographic) return {onNear, transform().forward()};
    // Two points at the same viewport position, one metre apart in depth, lie on one line through
    // the camera, so their difference is the ray's direction.
    Vec3 onFar = viewportToWorldPoint({viewport, nearClipPlane + 1.0f});
    return {onNear, glm::normalize(onFar - onNear)};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Vec3 v = screenToViewportPoint({screen, 0.0f});
    return viewportPointToRay({v.x, v.y});
}

// ---- culling ----

bool Camera::drawsLayer(int layer) const {
    if (layer < 0 || layer >= layerCount) return false;
    // The range check above must come first: shifting a 32-bit mask by a negative amount or by 32
    // and more is undefined.
    return (cullingMask >> layer) & 1u;
}

float Camera::cullDistance(int layer) const {
    if (layer < 0 || layer >= layerCount) return farClipPlane;
    float d = layerCullDistances[static_cast<std::size_t>(layer)];
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::sees(const Vec3& world, int layer) const {
    if (!drawsLayer(layer)) return false;
    Vec3 v = toView(world);
    // Depth is tested before the sides because a mirrored point behind the camera could still land
    // between 0 and 1.
    if (v.z < nearClipPlane || v.z > cullDistance(layer)) return false;
    Vec3 p = worldToViewportPoint(world);
    return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
}

} // namespace zeph
