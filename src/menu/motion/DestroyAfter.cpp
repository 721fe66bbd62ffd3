/*
 * The flag is read on showing and picks which bound name is called later; changing it during the
 * wait does not alter that pending call.
 */
#include "menu/motion/DestroyAfter.h"

namespace zeph {

DestroyAfter::DestroyAfter() {
    bind("DestroyObj", &DestroyAfter::DestroyObj);
    bind("Setfalse", &DestroyAfter::Setfalse);
}

void DestroyAfter::onEnable() {
    callLater(destroy ? "DestroyObj" : "Setfalse", destroyAfter);
}

void DestroyAfter::DestroyObj() {
    object().engine().destroy(object());
}

void DestroyAfter::Setfalse() {
    object().setActive(false);
}

} // namespace zeph
