/*
 * Replays a stored event as the one InputEvents call that matches its kind, reading the shared id
 * field as finger, key, button or width accordingly.
 */
#include "platform/input/RawInputEvent.h"

#include "platform/input/InputEvents.h"

namespace zeph {

void RawInputEvent::deliverTo(InputEvents& to) const {
    switch (kind) {
    case Kind::fingerDown:
        to.fingerDown(id, position);
        break;
    case Kind::fingerMoved:
        to.fingerMoved(id, position);
        break;
    case Kind::fingerUp:
        to.fingerUp(id, position);
        break;
    case Kind::fingerCancelled:
        to.fingerCancelled(id);
        break;
    case Kind::key:
        to.keyEvent(static_cast<KeyCode>(id), down);
        break;
    case Kind::mouseMoved:
        to.mouseMoved(position);
        break;
    case Kind::mouseButton:
        to.mouseButtonEvent(id, down);
        break;
    case Kind::screen:
        // The width travels in id; only the height has its own field.
        to.screenResized(id, height);
        break;
    }
}

} // namespace zeph
