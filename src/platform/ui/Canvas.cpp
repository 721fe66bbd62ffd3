/*
 * Sizes and places a screen overlay. The scale is worked out from the screen size on each call,
 * and refresh() writes it to the transform and the rect. Enabling and disabling enter and remove
 * the canvas in the event system, whose layoutAll() refreshes root canvases before their elements
 * are laid out.
 */
#include "platform/ui/Canvas.h"

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace zeph {

float Canvas::scaleFactor() const {
    Vec2 screen = Input::screenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float match = math::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // On a 2560x720 screen with a 1280x720 reference the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(math::lerp(logWidth, logHeight, match));
}

Vec2 Canvas::size() const {
    return Input::screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    SceneObject* parent = object().parent();
    return !parent || !parent->getInParent<Canvas>();
}

Canvas* Canvas::rootOf(const SceneObject& object) {
    Canvas* found = nullptr;
    // The walk goes on past a canvas it finds, so the last one kept is the outermost.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto* c = o->get<Canvas>()) found = c;
    return found;
}

void Canvas::refresh() {
    // A nested canvas keeps the place its parent's layout gives it.
    if (!isRootCanvas()) return;
    float s = scaleFactor();
    Vec2 screen = Input::screenSize();
    Transform& t = transform();
    t.setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.setLocalScale(Vec3(s));
    t.setPosition(Vec3(screen * 0.5f, 0.0f));
    // Keep the rect's own fields telling the truth about what the canvas imposes.
    if (auto* rt = object().get<RectTransform>()) {
        rt->anchorMin = Vec2(0.0f);
        rt->anchorMax = Vec2(0.0f);
        rt->pivot = Vec2(0.5f);
        rt->sizeDelta = screen / s;
    }
}

void Canvas::awake() {
    if (!object().get<RectTransform>()) object().add<RectTransform>();
    Engine::get().system<EventSystem>();
    refresh();
}

void Canvas::onEnable() {
    Engine::get().system<EventSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    if (auto* es = Engine::get().findSystem<EventSystem>()) es->removeCanvas(*this);
}

} // namespace zeph
