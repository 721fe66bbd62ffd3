/*
 * Each showing queues Disableobjnow by its bound name, and that call deactivates the object.
 */
#include "menu/motion/Disableit.h"

namespace zeph {

Disableit::Disableit() {
    bind("Disableobjnow", &Disableit::Disableobjnow);
}

void Disableit::onEnable() {
    callLater("Disableobjnow", Timedelay);
}

void Disableit::Disableobjnow() {
    object().setActive(false);
}

} // namespace zeph
