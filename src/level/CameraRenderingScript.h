#pragma once
// Draws small scenery (layer 8: grass, pebbles) only near the main camera; every other layer goes to the
// far plane.
#include "platform/core/Engine.h"

namespace zeph {

class CameraRenderingScript : public BehaviourOf<CameraRenderingScript> {
public:
    static constexpr int detailLayer = 8;
    static constexpr float detailDistance = 250.0f; // metres

    CameraRenderingScript() = default;

    void start() override;
};

} // namespace zeph
