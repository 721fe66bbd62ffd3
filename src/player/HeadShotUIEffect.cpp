#include "player/HeadShotUIEffect.h"

#include "platform/render/Camera.h"

namespace zeph {

void HeadShotUIEffect::start() {
    cam = Camera::main();
}

void HeadShotUIEffect::update() {
    if (cam) transform().lookAt(cam->transform().position());
}

} // namespace zeph
