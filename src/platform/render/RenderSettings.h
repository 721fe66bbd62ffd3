#pragma once
// Scene-wide render settings: fog, ambient light and the sky.
//
// They belong to the scene being played: each engine keeps one set, and it goes back to the defaults below
// whenever a scene unloads, so the builder of the next scene (or its level dressing at start) sets what that
// scene wants and nothing leaks from the one before. Game code reads and writes them as statics:
//     RenderSettings::fog = true;
//     RenderSettings::fogMode = FogMode::linear;
//     if (RenderSettings::fog) ...
// Each static stands for the field of the same name in the current engine's RenderSettingsValues.
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <utility>

namespace zeph {

enum class FogMode { linear, exponential, exponentialSquared };

struct RenderSettingsValues {
    bool fog = false;
    FogMode fogMode = FogMode::exponentialSquared;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f}; // RGBA 0..1
    float fogDensity = 0.01f;                   // per metre; exponential modes
    float fogStartDistance = 0.0f;              // metres; linear mode
    float fogEndDistance = 300.0f;              // metres; linear mode
    // Metres from the eyes at which the land is all fog whatever the fog's mode (it fades in over the last
    // half of it) and beyond which nothing is drawn, so the edge of the world never shows (perspective
    // cameras; a map camera over the land sees it all); 0 for none.
    float horizonDistance = 0.0f;
    glm::vec4 ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    std::shared_ptr<const Material> skybox;       // drawn behind everything; none: the sky colour
    glm::vec4 skyColor{0.19f, 0.3f, 0.47f, 1.0f}; // RGBA 0..1
};

// One field of the current engine's settings, read and written through a static of RenderSettings.
template <class T, T RenderSettingsValues::*Field> class RenderSetting {
public:
    RenderSetting() = default;
    RenderSetting(const RenderSetting&) = delete;
    RenderSetting& operator=(const RenderSetting& other) {
        set(other.get());
        return *this;
    }
    RenderSetting& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    operator const T&() const { return get(); }

    const T& get() const;
    void set(T value);
};

class RenderSettings {
public:
    static inline RenderSetting<bool, &RenderSettingsValues::fog> fog;
    static inline RenderSetting<FogMode, &RenderSettingsValues::fogMode> fogMode;
    static inline RenderSetting<glm::vec4, &RenderSettingsValues::fogColor> fogColor;
    static inline RenderSetting<float, &RenderSettingsValues::fogDensity> fogDensity;
    static inline RenderSetting<float, &RenderSettingsValues::fogStartDistance> fogStartDistance;
    static inline RenderSetting<float, &RenderSettingsValues::fogEndDistance> fogEndDistance;
    static inline RenderSetting<float, &RenderSettingsValues::horizonDistance> horizonDistance;
    static inline RenderSetting<glm::vec4, &RenderSettingsValues::ambientLight> ambientLight;
    static inline RenderSetting<std::shared_ptr<const Material>, &RenderSettingsValues::skybox> skybox;
    static inline RenderSetting<glm::vec4, &RenderSettingsValues::skyColor> skyColor;

    // The current engine's settings (a set of its own while no engine exists).
    static RenderSettingsValues& values();
    // Back to the defaults, as when a scene unloads.
    static void reset();
    // How much of a surface `distance` metres away shows through the fog: 1 clear .. 0 all fog colour;
    // 1 with fog off and no horizon.
    static float fogVisibility(float distance);
};

template <class T, T RenderSettingsValues::*Field> const T& RenderSetting<T, Field>::get() const {
    return RenderSettings::values().*Field;
}

template <class T, T RenderSettingsValues::*Field> void RenderSetting<T, Field>::set(T value) {
    RenderSettings::values().*Field = std::move(value);
}

} // namespace zeph
