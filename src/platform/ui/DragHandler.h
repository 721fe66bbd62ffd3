#pragma once
// Implemented by a behaviour that wants to be told that the finger that went down on the element moved (the
// element keeps the drag when the finger leaves it). The event system looks for it on the element hit and
// then on its ancestors.
#include "platform/ui/PointerEvent.h"

namespace zeph {

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEvent& event) = 0;
};

} // namespace zeph
