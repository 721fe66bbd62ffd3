/*
 * Hiding writes a fixed scale of 1, not a remembered one.
 */
#include "menu/motion/Buttonanim.h"

namespace zeph {

void Buttonanim::onDisable() {
    transform().setLocalScale(Vec3(1.0f));
}

} // namespace zeph
