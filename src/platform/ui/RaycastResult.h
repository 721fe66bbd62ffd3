#pragma once
// One interface element under a screen point, as EventSystem::raycastAll reports it. Valid for the frame.
#include "platform/core/Math.h"

namespace zeph {

class Canvas;
class Graphic;
class SceneObject;

struct RaycastResult {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr; // the root canvas it is drawn on
    int sortOrder = 0;        // that canvas' sortOrder
    int depth = 0;            // place in its canvas' drawing order; higher is drawn later, on top
    Vec2 screenPosition{0.0f};
};

} // namespace zeph
