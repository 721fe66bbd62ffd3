#pragma once
// A camera on a scene object. Until the renderer lands it only carries its settings and the image-filter
// switches that the game flips (the infrared view's posterize, the bullet camera's focus blur).
#include "platform/core/Engine.h"

namespace zeph {

class Camera : public BehaviourOf<Camera> {
public:
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f; // metres
    bool posterize = false;       // posterize image filter
    bool focusBlur = false;       // focus-blur image filter

    Camera() = default;

    // The camera of the first active object tagged "MainCamera", or nullptr.
    static Camera* main();
};

} // namespace zeph
