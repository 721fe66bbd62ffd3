/*
 * Lists one close-up scene per species and builds the one asked for. An entry carries the kind's
 * name as well as the scene's, because the build looks the animal up by kind and works out the
 * species again from there. Ground, animal and camera are made inside one open build, and the
 * camera is placed from the kind's own measurements, with separate numbers for the eagle.
 */
#include "scenes/ShowcaseScene.h"

#include "content/AnimalMeshes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StrideCycle.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "scenes/AnimalBuilder.h"
#include "scenes/AnimalKind.h"

#include <algorithm>
#include <cmath>

namespace zeph {

std::vector<ShowcaseEntry> showcaseScenes(const GameCatalog& catalog) {
    std::vector<ShowcaseEntry> out;
    for (const AnimalKind& kind : catalog.animals) {
        const AnimalSpecies species = AnimalBuilder::speciesOf(kind, kind.name);
        const std::string scene = std::string("Showcase_") + AnimalMeshes::meshId(species);
        const bool listed =
            std::any_of(out.begin(), out.end(), [&](const ShowcaseEntry& e) { return e.scene == scene; });
        // Kinds of one species give the same scene name, so the first in catalogue order stands
        // for all of them.
        if (!listed) out.push_back({scene, kind.name});
    }
    return out;
}

void buildShowcaseScene(Engine& e, const GameCatalog& catalog, const std::string& kindName,
                        const std::string& state) {
    e.beginBuild();
    const AnimalKind& kind = findAnimalKind(catalog, kindName);
    const AnimalSpecies species = AnimalBuilder::speciesOf(kind, kind.name);
    const bool bird = species == AnimalSpecies::eagle;
    const glm::vec4 sky{0.55f, 0.72f, 0.86f, 1.0f};
    RenderSettings::fog = false;
    RenderSettings::skyColor = sky;
    RenderSettings::ambientLight = glm::vec4(0.35f, 0.35f, 0.35f, 1.0f);

    SceneObject& ground = e.createObject("Ground");
    ground.tag = "Ground";
    auto& look = ground.add<Renderer>(Material{"Terrain", {0.3f, 0.5f, 0.22f, 1.0f}, "Ground_Grass"});
    look.mesh = "MenuGround";
    look.meshSize = Vec3(80.0f);

    // The animal, three-quarters on; the bird overhead, seen from below with its wings spread across the
    // view.
    SceneObject& body = e.createObject(bird ? "Eagle" : "Body");
    const float lift = bird ? 2.4f : 0.0f;
    body.transform().setPosition({0.0f, lift, 0.0f});
    body.transform().setRotation(math::fromEuler({0.0f, bird ? 205.0f : 235.0f, 0.0f}));
    auto& animator = body.add<Animator>(AnimalBuilder::animalGraph());
    // Idle sets no trigger; any other state is reached through the trigger of the same name.
    if (state != "Idle") animator.setTrigger(state);
    body.add<StrideCycle>();
    AnimalBuilder::addBodyParts(e, body, kind, bird ? "Eagle" : "Body");

    // The camera at a hunter's eye, far enough back that the animal fills much of the frame.
    const float size = bird ? kind.width * 0.8f : std::max(kind.length, kind.height * 1.3f);
    // An animal 2 m long and 1.2 m high has size max(2, 1.56) = 2, so the camera stands 2 * 1.35 +
    // 0.8 = 3.5 m back.
    const float distance = size * 1.35f + 0.8f;
    const Vec3 target{0.0f, lift + kind.height * (bird ? 0.5f : 0.6f), 0.0f};
    SceneObject& cameraObject = e.createObject("MainCamera");
    cameraObject.tag = "MainCamera";
    // The eye sits below the aim point for the bird, so the view looks up, and above it for the
    // rest. With a height of 1.2 m the aim is at 0.72 and the eye at 0.72 + 0.25 + 0.24 = 1.21.
    const Vec3 eye = target + Vec3(0.0f, bird ? -1.1f : 0.25f + kind.height * 0.2f, -distance);
    cameraObject.transform().setPosition(eye);
    cameraObject.transform().setRotation(math::lookRotation(target - eye));
    auto& camera = cameraObject.add<Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClipPlane = 0.1f;
    camera.clearMode = Camera::ClearMode::solidColor;
    camera.clearColor = sky;
    e.endBuild();
}

} // namespace zeph
