#include "level/LevelRenderSettings.h"

#include "platform/render/RenderSettings.h"

namespace zeph {

namespace {

zeph::FogMode sceneFogMode(LevelRenderSettings::FogMode mode) {
    switch (mode) {
    case LevelRenderSettings::FogMode::linear:
        return zeph::FogMode::linear;
    case LevelRenderSettings::FogMode::exponintial:
        return zeph::FogMode::exponential;
    case LevelRenderSettings::FogMode::exponintialSquared:
        return zeph::FogMode::exponentialSquared;
    }
    return zeph::FogMode::linear;
}

} // namespace

void LevelRenderSettings::awake() {
    // Also as soon as the level wakes: the frame it is switched on in is drawn before its start runs, and
    // would show the scene's default sky.
    start();
}

void LevelRenderSettings::start() {
    RenderSettings::skybox = mySkyBox;
    RenderSettings::fog = isFogEnable;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = sceneFogMode(fmode);
    RenderSettings::fogDensity = density;
    RenderSettings::horizonDistance = horizon;
}

} // namespace zeph
