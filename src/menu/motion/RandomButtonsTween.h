#pragma once
// One button of a page, picked at random each time the page is shown, pulses to 1.2 times its size and
// back for as long as the page stays; hiding the page stops it at scale 1. A page without buttons does
// nothing.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class RandomButtonsTween : public BehaviourOf<RandomButtonsTween> {
public:
    std::vector<Ref<SceneObject>> buttons;
    int randomNum = -1; // the element picked at the last showing; -1 before the first

    RandomButtonsTween() = default;

    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;

private:
    SceneObject* picked() const;
};

} // namespace zeph
