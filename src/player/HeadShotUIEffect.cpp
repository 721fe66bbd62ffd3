/*
 * Looks up the main camera once at start, then turns its object toward that camera's position each
 * update.
 */
#include "player/HeadShotUIEffect.h"

#include "platform/core/RefList.h"
#include "platform/render/Camera.h"

namespace zeph {

void HeadShotUIEffect::start() {
    cam = Camera::main();
}

void HeadShotUIEffect::update() {
    if (cam) transform().lookAt(cam->transform().position());
}

void HeadShotUIEffect::references(RefList& refs) {
    refs.remap(cam);
}

} // namespace zeph
