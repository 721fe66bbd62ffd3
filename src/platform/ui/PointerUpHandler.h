#pragma once
// Implemented by a behaviour that wants to be told that the finger that went down on the element lifted,
// wherever it is now. The event system looks for it on the element hit and then on its ancestors.
#include "platform/ui/PointerEvent.h"

namespace zeph {

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

} // namespace zeph
