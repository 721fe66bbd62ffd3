#pragma once
// Keeps an animal's "Head" hit zone on the head its mesh draws. The mesh is posed from the animator's state
// (the head goes down to the grass while grazing, forward in an attack, nods on the move, falls with the
// body), so a zone fixed where the head is when standing would leave a grazing animal's drawn head unshot.
// Each late update, once the animator and the stride have moved on, the zone goes where the posed skull is
// centred and the neck's zone ("NeckHead") half as far, as the neck swings from its base.
//
// It sits on the head zone's object, a child of the animal's body. The mesh's build is read from the zones
// at rest (GameMeshes::animalShape asks `restPosition` of this behaviour), so a moved zone never moves the
// head it follows.
#include "content/AnimalMeshes.h"
#include "platform/core/Engine.h"

namespace zeph {

class HeadZone : public BehaviourOf<HeadZone> {
public:
    Ref<SceneObject> model; // the animal's mesh ("Model"), whose pose the zone follows
    Ref<SceneObject> neck;  // the neck's zone, if any
    AnimalSpecies species = AnimalSpecies::generic;
    Vec3 restPosition{0.0f};     // the zone's local position when the animal stands
    Vec3 neckRestPosition{0.0f}; // the neck zone's

    HeadZone() = default;
    HeadZone(const HeadZone& other);

    // How far, in world space, the zone's object now stands from its place at rest.
    Vec3 offsetFromRest() const;

    void lateUpdate() override;
    void references(RefList& refs) override;

private:
    AnimalShape shape_;
    bool measured_ = false; // shape_ read from the zones at rest
};

} // namespace zeph
