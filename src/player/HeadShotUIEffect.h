#pragma once
// Keeps a marker (the head-shot badge in the world) turned toward the main camera.
#include "platform/core/Engine.h"

namespace zeph {

class Camera;

class HeadShotUIEffect : public BehaviourOf<HeadShotUIEffect> {
public:
    Ref<Camera> cam; // the main camera, taken at start

    HeadShotUIEffect() = default;

    void references(RefList& refs) override;
    void start() override;
    void update() override;
};

} // namespace zeph
