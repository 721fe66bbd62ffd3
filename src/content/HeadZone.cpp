/*
 * Measures the mesh once, then on late updates works out how far the pose has moved the skull from
 * its standing place and adds that shift to the zones' rest positions. Without a mesh or a parent
 * the zones stay put.
 */
#include "content/HeadZone.h"

#include "content/GameMeshes.h"
#include "platform/core/RefList.h"

namespace zeph {

// shape_ and measured_ are left out, so a copy measures its own mesh.
HeadZone::HeadZone(const HeadZone& other)
    : BehaviourOf<HeadZone>(other), model(other.model), neck(other.neck), species(other.species),
      restPosition(other.restPosition), neckRestPosition(other.neckRestPosition) {}

Vec3 HeadZone::offsetFromRest() const {
    const SceneObject* parent = object().parent();
    // With no parent, local space is already world space.
    if (!parent) return transform().localPosition() - restPosition;
    const Transform& frame = parent->transform();
    return frame.transformPoint(transform().localPosition()) - frame.transformPoint(restPosition);
}

void HeadZone::lateUpdate() {
    const SceneObject* mesh = model.get();
    const SceneObject* parent = object().parent();
    if (!mesh || !parent) return;
    if (!measured_) {
        // A failed reading leaves measured_ false, so the next late update tries again.
        if (!GameMeshes::animalShape(*mesh, shape_)) return;
        shape_.species = species;
        shape_.bird = species == AnimalSpecies::eagle;
        measured_ = true;
    }
    const Vec3 posed = AnimalMeshes::headCentre(shape_, GameMeshes::animalPose(*mesh));
    // From the model's space to the body's, where both zones are placed.
    const Transform& from = mesh->transform();
    const Transform& to = parent->transform();
    // Subtracting two mapped points cancels the mesh's own position: a skull going from y 1.4 to
    // 0.6 lowers the head zone by 0.8 and the neck's by 0.4.
    const Vec3 moved = to.inverseTransformPoint(from.transformPoint(posed)) -
                       to.inverseTransformPoint(from.transformPoint(shape_.headCenter));
    transform().setLocalPosition(restPosition + moved);
    if (SceneObject* n = neck.get()) n->transform().setLocalPosition(neckRestPosition + moved * 0.5f);
}

void HeadZone::references(RefList& refs) {
    refs.remap(model, neck);
}

} // namespace zeph
