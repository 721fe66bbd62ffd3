#pragma once
// Per-level fog, horizon and sky, applied to the scene's render settings when the level wakes and again
// when it starts.
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>

namespace zeph {

class LevelRenderSettings : public BehaviourOf<LevelRenderSettings> {
public:
    enum class FogMode { linear = 0, exponintial = 1, exponintialSquared = 2 };

    bool isFogEnable = true;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f}; // RGBA 0..1
    FogMode fmode = FogMode::linear;
    float density = 0.006f; // per metre, exponential modes
    std::shared_ptr<const Material> mySkyBox;
    // Metres at which the land fades wholly into the fog, so the far edge of the level never shows.
    float horizon = 120.0f;

    LevelRenderSettings() = default;

    void awake() override;
    void start() override;
};

} // namespace zeph
