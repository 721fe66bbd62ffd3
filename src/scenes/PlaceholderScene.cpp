#include "scenes/PlaceholderScene.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace zeph {

void buildPlaceholderScene(Engine& engine, const std::string& name) {
    engine.beginBuild();
    SceneObject& camera = engine.createObject("MainCamera");
    camera.tag = "MainCamera";
    camera.transform().setPosition({0.0f, 1.7f, 0.0f});
    camera.add<Camera>();
    engine.endBuild();
    Log::info("scene " + name + ": not built yet, an empty scene with a camera stands in");
}

} // namespace zeph
