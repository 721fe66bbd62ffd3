/*
 * Turns anchors, pivot and sizeDelta into sizes, positions and screen hits. Sizes are worked out
 * on demand through the parents, up to a root canvas. Positions live in the Transform: layoutSelf
 * shifts the local position by however far the anchor reference has moved since the last layout,
 * as remembered in reference_. The screen point tests lay out the chain first, then intersect a
 * ray with the rectangle's plane.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/RefList.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeph {

namespace {

Canvas* rootCanvasOn(const SceneObject& o) {
    Canvas* c = o.get<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

// The size of the rectangle an object gives its children; zero for an object outside any layout.
Vec2 rectSizeOf(const SceneObject* o) {
    if (!o) return Vec2(0.0f);
    if (Canvas* c = rootCanvasOn(*o)) return c->size();
    if (auto* rt = o->get<RectTransform>()) return rt->size();
    return Vec2(0.0f);
}

Vec2 pivotOf(const SceneObject* o) {
    // A root canvas counts as centred whatever its own pivot field says; rect makes the same
    // exception.
    if (!o || rootCanvasOn(*o)) return Vec2(0.5f);
    if (auto* rt = o->get<RectTransform>()) return rt->pivot;
    return Vec2(0.5f);
}

} // namespace

// reference_ stays empty in the copy, so its first layout accepts the local position it finds.
RectTransform::RectTransform(const RectTransform& other)
    : BehaviourOf<RectTransform>(other), anchorMin(other.anchorMin), anchorMax(other.anchorMax),
      pivot(other.pivot), sizeDelta(other.sizeDelta) {}

// The layout cache belongs to the original's place in the hierarchy.
void RectTransform::references(RefList& refs) {
    refs.clear(laidOutUnder_);
}

Vec2 RectTransform::size() const {
    if (Canvas* c = rootCanvasOn(object())) return c->size();
    // With a parent 800 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 800 * 0.5 + 20 =
    // 420.
    return rectSizeOf(object().parent()) * (anchorMax - anchorMin) + sizeDelta;
}

void RectTransform::setSize(Vec2 wanted) {
    // Solves size for sizeDelta: 300 wanted over a 400 wide anchor area stores -100.
    sizeDelta = wanted - rectSizeOf(object().parent()) * (anchorMax - anchorMin);
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    // The pivot is the origin, so a 100 x 40 element with pivot (0, 1) has its lower-left corner
    // at (0, -40).
    Vec2 lo = -pivot * s;
    if (rootCanvasOn(object())) lo = -0.5f * s;
    return {lo.x, lo.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference() const {
    const SceneObject* parent = object().parent();
    Vec2 parentSize = rectSizeOf(parent);
    Vec2 parentMin = -pivotOf(parent) * parentSize;
    // For a centred parent 800 wide, anchors 0.25 to 0.75 and pivot 0 give 0.25, so the reference
    // is -400 + 200 = -200.
    Vec2 at = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentMin + parentSize * at;
}

void RectTransform::layoutSelf() const {
    if (Canvas* c = rootCanvasOn(object())) {
        c->refresh();
        return;
    }
    SceneObject* parent = object().parent();
    Vec2 reference = anchorReference();
    if (!reference_ || laidOutUnder_.get() != parent) {
        // First layout, or a new parent: the local position is the truth.
        reference_ = reference;
        laidOutUnder_.reset(parent);
        return;
    }
    if (reference != *reference_) {
        Transform& t = transform();
        Vec3 p = t.localPosition();
        // Adding the difference keeps moves made through the Transform: when the reference goes
        // from 400 to 500, local x 430 becomes 530 and the anchored 30 is unchanged.
        Vec2 shift = reference - *reference_;
        t.setLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
        reference_ = reference;
    }
}

// Lays out from the root down to `o`; recursion instead of a list, as this runs for every icon every frame.
void RectTransform::layoutChain(const SceneObject* o) {
    if (!o) return;
    // Parents go first, so a canvas is refreshed before the elements under it read its size.
    layoutChain(o->parent());
    if (auto* rt = o->get<RectTransform>())
        rt->layoutSelf();
    else if (Canvas* c = rootCanvasOn(*o))
        c->refresh();
}

void RectTransform::layout() const {
    layoutChain(&object());
}

Vec2 RectTransform::anchoredPosition() const {
    layoutSelf();
    Vec3 p = transform().localPosition();
    // layoutSelf leaves reference_ unfilled on a root canvas, so this test must come before it is
    // dereferenced.
    if (rootCanvasOn(object())) return {p.x, p.y};
    return Vec2(p.x, p.y) - *reference_;
}

void RectTransform::setAnchoredPosition(Vec2 position) {
    // Settles any pending shift first; otherwise the next layout would add it on top of the
    // position set here.
    layoutSelf();
    if (rootCanvasOn(object())) return; // the canvas places itself
    Transform& t = transform();
    Vec2 local = *reference_ + position;
    t.setLocalPosition({local.x, local.y, t.localPosition().z});
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    layout();
    Rect r = rect();
    const Transform& t = transform();
    return {t.transformPoint({r.x, r.y, 0.0f}), t.transformPoint({r.x, r.y + r.height, 0.0f}),
            t.transformPoint({r.x + r.width, r.y + r.height, 0.0f}),
            t.transformPoint({r.x + r.width, r.y, 0.0f})};
}

Rect RectTransform::screenRect() const {
    auto corners = worldCorners();
    // Under rotation the bounds outgrow the element: a square of side 100 turned by 45 degrees
    // gives about 141 each way.
    Vec2 lo(corners[0]), hi(corners[0]);
    for (const Vec3& c : corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* parent = object().parent();
    return parent ? parent->get<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return Canvas::rootOf(object());
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                       const Camera* camera, Vec2& local) {
    rect.layout();
    const Transform& t = rect.transform();
    Vec3 scale = t.lossyScale();
    constexpr float tiny = 1e-6f;
    // A flattened axis has no inverse, so no local point could be found.
    if (std::abs(scale.x) < tiny || std::abs(scale.y) < tiny) return false;

    // Without a camera the ray runs straight along the forward axis through the pixel, as world
    // units are screen pixels there.
    Vec3 origin(screenPoint, 0.0f);
    Vec3 direction = math::forward();
    if (camera) {
        Vec2 screen = Input::screenSize();
        // Maps pixels to -1..1: x 480 on a screen 1920 wide gives -0.5.
        Vec2 ndc = 2.0f * screenPoint / screen - 1.0f;
        float tanHalf = std::tan(glm::radians(camera->fieldOfView * 0.5f));
        // The field of view is vertical, so only x is scaled by the aspect ratio.
        Vec3 local3(ndc.x * tanHalf * screen.x / screen.y, ndc.y * tanHalf, 1.0f);
        origin = camera->transform().position();
        direction = camera->transform().rotation() * glm::normalize(local3);
    }
    Vec3 normal = t.rotation() * math::forward();
    float facing = glm::dot(direction, normal);
    // A ray parallel to the plane never meets it, and the division below would blow up.
    if (std::abs(facing) < tiny) return false;
    float distance = glm::dot(t.position() - origin, normal) / facing;
    // An overlay ray may go backwards, since its origin at z 0 is arbitrary and the plane can lie
    // on either side.
    if (camera && distance < 0.0f) return false; // behind the camera
    Vec3 hit = t.inverseTransformPoint(origin + direction * distance);
    local = {hit.x, hit.y};
    return true;
}

bool RectTransform::rectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                                 const Camera* camera) {
    Vec2 local;
    // local is only set on success, so the order of these two tests matters.
    return screenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().contains(local);
}

} // namespace zeph
