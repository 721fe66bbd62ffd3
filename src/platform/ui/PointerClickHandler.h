#pragma once
// Implemented by a behaviour that wants to be told that the finger went down and lifted on the element.
// The event system looks for it on the element hit and then on its ancestors.
#include "platform/ui/PointerEvent.h"

namespace zeph {

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

} // namespace zeph
