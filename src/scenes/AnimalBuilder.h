#pragma once
// Builds animals the way the levels hold them: a preset object carrying the AnimalBehavior, with the body
// as its child (AnimalController, navigation agent, animation controller, death cry) and the body's parts
// below it: the mesh (of the kind's species, its legs stepping with a StrideCycle on the body), the hit zones
// ("AnimalBody", "Head", "HitBox", "Lungs"; a four-legged animal's head and neck zones follow the head its
// mesh draws, see HeadZone), the death effect and the running-dust anchor. Call inside an
// engine build so that the fields are set before the animal wakes.
#include "animals/AnimalBehavior.h"
#include "animals/AnimalController.h"
#include "content/AnimalMeshes.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "scenes/AnimalKind.h"

#include <memory>
#include <string>

namespace zeph {

struct AnimalSetup {
    std::string kind = "Shiras moose"; // an AnimalKind name of the catalogue the build is given
    std::string bodyName;              // empty: "Body" (a bird's body must be named "Eagle")
    Vec3 position{0.0f};               // world position of the preset
    float yaw = 0.0f;                  // degrees
    AnimalBehavior::AnimalAnimations start = AnimalBehavior::AnimalAnimations::idle;
    AnimalBehavior::BehaviourEnum goal = AnimalBehavior::BehaviourEnum::escape;
    bool isTarget = true;
    SceneObject* escapePosition = nullptr;
    SceneObject* toPoint = nullptr;
    bool withAgent = true;
    Vec3 partsOffset{
        0.0f}; // where the mesh and hit zones sit relative to the body (a circling bird's radius)
};

struct BuiltAnimal {
    SceneObject* preset = nullptr;
    SceneObject* body = nullptr;
    AnimalBehavior* behaviour = nullptr;
    AnimalController* controller = nullptr;
    NavAgent* agent = nullptr; // nullptr without an agent
    Animator* animator = nullptr;
};

// What addBodyParts puts under a body.
struct AnimalBodyParts {
    Renderer* model = nullptr;
    SceneObject* lungs = nullptr;         // inactive until the infrared view shows it
    SceneObject* deathEffect = nullptr;   // inactive
    SceneObject* runningEffect = nullptr; // the running dust's anchor, at the hind end
};

class AnimalBuilder {
public:
    // Every start and death state, each reached from any state by the trigger of its name.
    static std::shared_ptr<const AnimatorGraph> animalGraph();

    static BuiltAnimal build(Engine& engine, const GameCatalog& catalog, SceneObject* parent,
                             const AnimalSetup& setup);
    // The species an animal of this kind with this body name shows.
    static AnimalSpecies speciesOf(const AnimalKind& kind, const std::string& bodyName);
    // The animal's mesh under `body`: "Model", `offset` from it, the species' mesh and coat.
    static Renderer& addModel(Engine& engine, SceneObject& body, const AnimalKind& kind,
                              const std::string& bodyName, const Vec3& offset = Vec3(0.0f));
    // The body's parts from the kind's size: the model and the hit zones ("Body" tagged "AnimalBody", "Head",
    // "NeckHead" tagged "HitBox", "Lungs"), the death effect and the running-dust anchor, `offset` from it.
    static AnimalBodyParts addBodyParts(Engine& engine, SceneObject& body, const AnimalKind& kind,
                                        const std::string& name, const Vec3& offset = Vec3(0.0f));
    // A body without a preset (a spawner's template).
    static BuiltAnimal buildBody(Engine& engine, SceneObject* parent, const AnimalKind& kind,
                                 const std::string& name, bool withAgent,
                                 const Vec3& partsOffset = Vec3(0.0f));
};

} // namespace zeph
