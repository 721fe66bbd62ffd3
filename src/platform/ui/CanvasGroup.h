#pragma once
// Settings for an element and everything under it: an alpha that multiplies theirs, whether their
// controls take input, and whether they take part in hit tests at all. Groups nest: alphas multiply and
// the switches must all be on, up to a group with ignoreParentGroups. A disabled group does nothing.
#include "platform/core/Engine.h"

namespace zeph {

class CanvasGroup : public BehaviourOf<CanvasGroup> {
public:
    float alpha = 1.0f; // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    CanvasGroup() = default;

    // What the groups on `object` and its ancestors make of it.
    static float alphaAt(const SceneObject& object);
    static bool interactableAt(const SceneObject& object);
    static bool blocksRaycastsAt(const SceneObject& object);
};

} // namespace zeph
