#pragma once
// The sensitivity slider: only the process-wide sensitivity step so far; the slider handlers come later.
#include "platform/core/Engine.h"

namespace zeph {

class Checkslidervalue : public BehaviourOf<Checkslidervalue> {
public:
    // Look sensitivity step, 0 to 10, copied from the saved "Sensitivityvalue".
    static inline int Sensitivityvalue = 5;

    Checkslidervalue() = default;
};

} // namespace zeph
