#include "scenes/AnimalBuilder.h"

#include "content/ClipSynth.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace zeph {

std::shared_ptr<const AnimatorGraph> AnimalBuilder::animalGraph() {
    static const auto graph = AnimatorGraph::triggerPerState(
        {"Idle", "Walk", "Jump", "Run", "Dead", "Eat", "IdleLeftLeg", "Attack"}, "Idle");
    return graph;
}

namespace {

SceneObject& part(Engine& engine, SceneObject& body, const char* name, const char* tag, const Vec3& at) {
    SceneObject& o = engine.createObject(name, &body);
    o.tag = tag;
    o.transform().setLocalPosition(at);
    return o;
}

} // namespace

BuiltAnimal AnimalBuilder::buildBody(Engine& engine, SceneObject* parent, const AnimalKind& kind,
                                     const std::string& name, bool withAgent, const Vec3& offset) {
    engine.beginBuild();
    BuiltAnimal built;
    SceneObject& body = engine.createObject(name, parent);
    built.body = &body;
    if (withAgent) {
        auto& agent = body.add<NavAgent>();
        agent.speed = kind.walkSpeed;
        agent.radius = std::max(0.3f, kind.width * 0.5f);
        agent.height = kind.height;
        built.agent = &agent;
    }
    built.animator = &body.add<Animator>(animalGraph());
    auto& cry = body.add<AudioSource>();
    cry.clipLength = 1.5f;
    // The cry of the body's own name when that names an animal (a spawner's "Boar"), else of its kind.
    cry.clipId = ClipSynth::isAnimalCry(name) ? name : kind.name;

    auto& animal = body.add<AnimalController>();
    animal._name = kind.name;
    animal.walkSpeed = kind.walkSpeed;
    animal.runSpeed = kind.runSpeed;
    animal.damageValue = kind.health;
    animal.deathSound = &cry;
    built.controller = &animal;

    const float h = kind.height, l = kind.length, w = kind.width;
    SceneObject& model = part(engine, body, "Model", "Untagged", offset);
    // The eagle is the one bird: wings and two legs.
    model.add<Renderer>(Material{"Standard", {0.45f, 0.32f, 0.2f, 1.0f}}).mesh =
        kind.name == "Eagle" || name == "Eagle" ? "Bird" : "Animal";
    part(engine, body, "Body", "AnimalBody", offset + Vec3(0.0f, h * 0.6f, 0.0f))
        .add<BoxCollider>(Vec3(w, h * 0.5f, l * 0.8f));
    part(engine, body, "Head", "Head", offset + Vec3(0.0f, h * 0.95f, l * 0.5f))
        .add<SphereCollider>(h * 0.18f + 0.05f);
    part(engine, body, "NeckHead", "HitBox", offset + Vec3(0.0f, h * 0.8f, l * 0.35f))
        .add<BoxCollider>(Vec3(w * 0.6f, h * 0.3f, l * 0.2f));
    SceneObject& lungs = part(engine, body, "Lungs", "Lungs", offset + Vec3(0.0f, h * 0.6f, l * 0.2f));
    lungs.add<BoxCollider>(Vec3(w * 0.5f, h * 0.3f, l * 0.25f));
    animal.lungs = &lungs;
    SceneObject& effect = part(engine, body, "DeathEffect", "Untagged", offset);
    effect.setActive(false);
    animal.deathEffect = &effect;
    animal.runningEffect =
        &part(engine, body, "RunningEffect", "Untagged", offset + Vec3(0.0f, 0.0f, -l * 0.5f));
    engine.endBuild();
    return built;
}

BuiltAnimal AnimalBuilder::build(Engine& engine, const GameCatalog& catalog, SceneObject* parent,
                                 const AnimalSetup& setup) {
    engine.beginBuild();
    const AnimalKind& kind = findAnimalKind(catalog, setup.kind);
    SceneObject& preset = engine.createObject(kind.name, parent);
    preset.transform().setPosition(setup.position);
    preset.transform().setRotation(math::fromEuler({0.0f, setup.yaw, 0.0f}));
    auto& behaviour = preset.add<AnimalBehavior>();
    behaviour.animalAnim = setup.start;
    behaviour.behaviourenum = setup.goal;
    behaviour.isTarget = setup.isTarget;
    behaviour.escapePosition = setup.escapePosition;
    behaviour.toPoint = setup.toPoint;

    BuiltAnimal built = buildBody(engine, &preset, kind, setup.bodyName.empty() ? "Body" : setup.bodyName,
                                  setup.withAgent, setup.partsOffset);
    built.preset = &preset;
    built.behaviour = &behaviour;
    behaviour.animalController = built.controller;
    built.controller->isTarget = setup.isTarget; // what the body takes from the preset when it wakes
    engine.endBuild();
    return built;
}

} // namespace zeph
