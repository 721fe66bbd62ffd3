/*
 * Assembles an animal from its kind's measurements and a level's setup. Control runs from build,
 * which makes the preset, to buildBody, which adds the body's components, to addBodyParts, which
 * places the mesh and hit zones and hands their pointers back up. Each of these steps, addModel
 * included, opens and closes its own engine build, so it works alone as well as nested in the one
 * above it. A new early return between the two calls would leave a build open.
 */
#include "scenes/AnimalBuilder.h"

#include "content/AnimalMeshes.h"
#include "content/ClipSynth.h"
#include "content/HeadZone.h"
#include "platform/animation/StrideCycle.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace zeph {

// The graph is made at the first call and then shared by every animal, which is possible because
// it is const. A new state must be added to this list before its trigger can be used.
std::shared_ptr<const AnimatorGraph> AnimalBuilder::animalGraph() {
    static const auto graph = AnimatorGraph::triggerPerState(
        {"Idle", "Walk", "Jump", "Run", "Dead", "Eat", "IdleLeftLeg", "Attack"}, "Idle");
    return graph;
}

AnimalSpecies AnimalBuilder::speciesOf(const AnimalKind& kind, const std::string& bodyName) {
    // The eagle is the one bird, whatever its kind is called, as its body must be named "Eagle".
    if (bodyName == "Eagle") return AnimalSpecies::eagle;
    // The kind's name decides first; the body's name is tried only when the kind gives generic,
    // and the result may still be generic.
    const AnimalSpecies byKind = AnimalMeshes::speciesOf(kind.name);
    return byKind != AnimalSpecies::generic ? byKind : AnimalMeshes::speciesOf(bodyName);
}

Renderer& AnimalBuilder::addModel(Engine& engine, SceneObject& body, const AnimalKind& kind,
                                  const std::string& bodyName, const Vec3& offset) {
    engine.beginBuild();
    SceneObject& model = engine.createObject("Model", &body);
    model.transform().setLocalPosition(offset);
    const AnimalSpecies species = speciesOf(kind, bodyName);
    Material coat{"Standard", AnimalMeshes::coatOf(species)};
    // A species not listed here, generic included, takes the plain Fur texture.
    const bool darkCoat = species == AnimalSpecies::moose || species == AnimalSpecies::bear ||
                          species == AnimalSpecies::boar || species == AnimalSpecies::eagle;
    coat.mainTexture = darkCoat ? "Fur_Dark" : "Fur";
    coat.mainTextureScale = glm::vec2(4.0f);
    auto& look = model.add<Renderer>(coat);
    look.mesh = AnimalMeshes::meshId(species);
    engine.endBuild();
    return look;
}

namespace {

SceneObject& part(Engine& engine, SceneObject& body, const char* name, const char* tag, const Vec3& at) {
    SceneObject& o = engine.createObject(name, &body);
    o.tag = tag;
    o.transform().setLocalPosition(at);
    return o;
}

// The head's zone goes where the posed mesh draws the head (a bird's head keeps its place).
void followPose(SceneObject& head, SceneObject& neck, SceneObject& model, AnimalSpecies species) {
    if (species == AnimalSpecies::eagle) return;
    auto& zone = head.add<HeadZone>();
    zone.model = &model;
    zone.neck = &neck;
    zone.species = species;
    // The rest positions are read from the transforms, so both zones must already stand at their
    // final places, offset included, when this runs.
    zone.restPosition = head.transform().localPosition();
    zone.neckRestPosition = neck.transform().localPosition();
}

} // namespace

AnimalBodyParts AnimalBuilder::addBodyParts(Engine& engine, SceneObject& body, const AnimalKind& kind,
                                            const std::string& name, const Vec3& offset) {
    engine.beginBuild();
    AnimalBodyParts parts;
    const float h = kind.height, l = kind.length, w = kind.width;
    parts.model = &addModel(engine, body, kind, name, offset);
    // All zones scale with the kind. For height 2, length 2.5 and width 0.8 the body zone sits 1.2
    // up with a box of 0.8 by 1.0 by 2.0, and the head sits 1.9 up and 1.25 forward. Positive z is
    // the front: the head goes there and the running dust at the opposite end.
    part(engine, body, "Body", "AnimalBody", offset + Vec3(0.0f, h * 0.6f, 0.0f))
        .add<BoxCollider>(Vec3(w, h * 0.5f, l * 0.8f));
    SceneObject& head = part(engine, body, "Head", "Head", offset + Vec3(0.0f, h * 0.95f, l * 0.5f));
    // The constant matters most for small kinds: height 0.5 gives 0.14 instead of 0.09, while
    // height 2 gives 0.41.
    head.add<SphereCollider>(h * 0.18f + 0.05f);
    SceneObject& neck = part(engine, body, "NeckHead", "HitBox", offset + Vec3(0.0f, h * 0.8f, l * 0.35f));
    neck.add<BoxCollider>(Vec3(w * 0.6f, h * 0.3f, l * 0.2f));
    followPose(head, neck, parts.model->object(), speciesOf(kind, name));
    // The lungs box shares the body box's height centre and is smaller on each axis, so it lies
    // wholly inside the body zone.
    parts.lungs = &part(engine, body, "Lungs", "Lungs", offset + Vec3(0.0f, h * 0.6f, l * 0.2f));
    parts.lungs->add<BoxCollider>(Vec3(w * 0.5f, h * 0.3f, l * 0.25f));
    parts.deathEffect = &part(engine, body, "DeathEffect", "Untagged", offset);
    parts.deathEffect->setActive(false);
    parts.runningEffect =
        &part(engine, body, "RunningEffect", "Untagged", offset + Vec3(0.0f, 0.0f, -l * 0.5f));
    engine.endBuild();
    return parts;
}

BuiltAnimal AnimalBuilder::buildBody(Engine& engine, SceneObject* parent, const AnimalKind& kind,
                                     const std::string& name, bool withAgent, const Vec3& offset) {
    engine.beginBuild();
    BuiltAnimal built;
    SceneObject& body = engine.createObject(name, parent);
    built.body = &body;
    if (withAgent) {
        auto& agent = body.add<NavAgent>();
        agent.speed = kind.walkSpeed;
        // Narrow animals are raised to 0.3: width 0.4 would give 0.2, while width 0.8 gives 0.4.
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
    // Filled from the kind's health, not from a damage figure.
    animal.damageValue = kind.health;
    animal.deathSound = &cry;
    built.controller = &animal;

    // The legs step as far as the body goes: about a body's length a stride, longer at speed.
    auto& stride = body.add<StrideCycle>();
    // The minimum keeps the stride above zero for very short kinds: length 2 gives 1.8, length 0.3
    // would give 0.27 and is raised to 0.3.
    stride.strideLength = std::max(0.3f, kind.length * 0.9f);
    stride.strideStretch = 0.12f;
    const AnimalBodyParts parts = addBodyParts(engine, body, kind, name, offset);
    // Linked before endBuild, so the controller has its parts when it wakes.
    animal.lungs = parts.lungs;
    animal.deathEffect = parts.deathEffect;
    animal.runningEffect = parts.runningEffect;
    engine.endBuild();
    return built;
}

BuiltAnimal AnimalBuilder::build(Engine& engine, const GameCatalog& catalog, SceneObject* parent,
                                 const AnimalSetup& setup) {
    engine.beginBuild();
    // An unknown kind name falls back to the catalogue's first kind, and the preset then carries
    // that kind's name, not the one in the setup.
    const AnimalKind& kind = findAnimalKind(catalog, setup.kind);
    SceneObject& preset = engine.createObject(kind.name, parent);
    // The body gets no position or yaw of its own, so it takes both from the preset as its child.
    preset.transform().setPosition(setup.position);
    preset.transform().setRotation(math::fromEuler({0.0f, setup.yaw, 0.0f}));
    auto& behaviour = preset.add<AnimalBehavior>();
    behaviour.animalAnim = setup.start;
    behaviour.behaviourenum = setup.goal;
    behaviour.isTarget = setup.isTarget;
    behaviour.escapePosition = setup.escapePosition;
    behaviour.toPoint = setup.toPoint;

    // With no body name given, the body and its "AnimalBody" zone are both called "Body", so tell
    // them apart by tag or parent.
    BuiltAnimal built = buildBody(engine, &preset, kind, setup.bodyName.empty() ? "Body" : setup.bodyName,
                                  setup.withAgent, setup.partsOffset);
    built.preset = &preset;
    built.behaviour = &behaviour;
    // The preset's behaviour exists before the body does, so this link can only be made here; the
    // outer build is still open.
    behaviour.animalController = built.controller;
    built.controller->isTarget = setup.isTarget; // what the body takes from the preset when it wakes
    engine.endBuild();
    return built;
}

} // namespace zeph
