/*
 * Combines the canvas groups that apply to an object by walking from it towards the root. Nothing
 * is cached, so a changed group counts at the next query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/Math.h"

namespace zeph {

namespace {

// Calls `visit` with each enabled group from the object upward until one ignores its parents.
template <class F> void forEachGroup(const SceneObject& object, F&& visit) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& b : o->behaviours()) {
            auto* g = dynamic_cast<const CanvasGroup*>(b.get());
            if (!g || !g->enabled()) continue;
            visit(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Checked only after the whole object is visited, so another group beside one with
        // ignoreParentGroups still counts.
        if (stop) return;
    }
}

} // namespace

float CanvasGroup::alphaAt(const SceneObject& object) {
    float a = 1.0f;
    // A group at 0.5 inside another at 0.5 gives 0.25; out-of-range values are clamped before they
    // multiply.
    forEachGroup(object, [&](const CanvasGroup& g) { a *= math::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
    bool on = true;
    forEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::blocksRaycastsAt(const SceneObject& object) {
    bool on = true;
    forEachGroup(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

} // namespace zeph
