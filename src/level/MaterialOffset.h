#pragma once
// Scrolls the main texture of its object's renderer along u with game time (a flowing river, a ramp).
#include "platform/core/Engine.h"

namespace zeph {

class Renderer;

class MaterialOffset : public BehaviourOf<MaterialOffset> {
public:
    float scrollSpeed = 0.5f;   // uv units per second
    Ref<Renderer> rampRenderer; // the renderer on the same object, found at start

    MaterialOffset() = default;
    MaterialOffset(const MaterialOffset& other) : BehaviourOf(other), scrollSpeed(other.scrollSpeed) {}

    void references(RefList& refs) override;
    void start() override;
    void update() override;
};

} // namespace zeph
