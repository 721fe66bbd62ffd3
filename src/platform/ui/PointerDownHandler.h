#pragma once
// Implemented by a behaviour that wants to be told that a finger went down on the element (or one of its
// children without a handler of their own). The event system looks for it on the element hit and then on its
// ancestors.
#include "platform/ui/PointerEvent.h"

namespace zeph {

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) = 0;
};

} // namespace zeph
