/*
 * Finds the settings that apply now and works out from them how much shows through fog and
 * horizon. Every access goes through values(), which picks the running engine's set, or one
 * process-wide set while no engine exists.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {

// Holds the settings of one engine and drops them when its scene unloads.
class SceneRenderSettings : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::renderSettings;
    RenderSettingsValues values;

    void sceneUnloading() override { values = RenderSettingsValues{}; }
};

RenderSettingsValues& engineless() {
    static RenderSettingsValues values;
    return values;
}

} // namespace

RenderSettingsValues& RenderSettings::values() {
    if (!Engine::exists()) return engineless();
    return Engine::get().system<SceneRenderSettings>().values;
}

void RenderSettings::reset() {
    values() = RenderSettingsValues{};
}

float RenderSettings::fogVisibility(float distance) {
    const RenderSettingsValues& v = values();
    distance = std::max(distance, 0.0f);
    float horizon = 1.0f;
    // Clear up to half the horizon distance, then falling evenly to 0: with a horizon of 1000, a
    // distance of 750 gives 250 / 500 = 0.5.
    if (v.horizonDistance > 0.0f)
        horizon = std::clamp((v.horizonDistance - distance) / (0.5f * v.horizonDistance), 0.0f, 1.0f);
    if (!v.fog) return horizon;
    float visible = 1.0f;
    switch (v.fogMode) {
    case FogMode::linear: {
        float span = v.fogEndDistance - v.fogStartDistance;
        // With no span to divide by, the fog becomes a hard step at the end distance.
        if (span <= 0.0f) return distance < v.fogEndDistance ? horizon : 0.0f;
        visible = (v.fogEndDistance - distance) / span;
        break;
    }
    case FogMode::exponential:
        visible = std::exp(-v.fogDensity * distance);
        break;
    case FogMode::exponentialSquared: {
        float d = v.fogDensity * distance;
        visible = std::exp(-d * d);
        break;
    }
    }
    // The stronger of fog and horizon wins; they are not multiplied.
    return std::min(std::clamp(visible, 0.0f, 1.0f), horizon);
}

} // namespace zeph
