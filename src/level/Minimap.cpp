/*
 * Recomputes the camera's pose from the followed object alone, in lateUpdate() so that it reads
 * this frame's movement.
 */
#include "level/Minimap.h"

#include "platform/core/RefList.h"

namespace zeph {

void Minimap::lateUpdate() {
    if (SceneObject* p = player.get()) follow(transform(), p->transform());
}

void Minimap::follow(Transform& camera, const Transform& followed) {
    const Vec3 target = followed.position();
    // Keeping y preserves the map's height.
    camera.setPosition({target.x, camera.position().y, target.z});
    camera.setEulerAngles({pitch, followed.eulerAngles().y, 0.0f});
}

void Minimap::references(RefList& refs) {
    refs.remap(player);
}

} // namespace zeph
