/*
 * randomNum links the two callbacks: onEnable stores the pick and starts its endless tween, and
 * onDisable uses the same index to find and stop it.
 */
#include "menu/motion/RandomButtonsTween.h"

#include "platform/core/Random.h"
#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"

namespace zeph {

void RandomButtonsTween::references(RefList& refs) {
    refs.remap(buttons);
}

SceneObject* RandomButtonsTween::picked() const {
    // Covers the -1 before the first showing and a list that has since become shorter.
    if (randomNum < 0 || randomNum >= static_cast<int>(buttons.size())) return nullptr;
    return buttons[static_cast<std::size_t>(randomNum)].get();
}

void RandomButtonsTween::onEnable() {
    if (buttons.empty()) return;
    randomNum = Random::range(0, static_cast<int>(buttons.size()));
    if (SceneObject* element = picked()) {
        const float z = element->transform().localScale().z;
        Tween::scale(*element, Vec3(1.2f, 1.2f, z), 0.25f).ease(Ease::spring).loopPingPong();
    }
}

void RandomButtonsTween::onDisable() {
    if (SceneObject* element = picked()) {
        // The loop has no end of its own and would go on changing the scale, so it is cancelled
        // before the reset.
        Tween::cancel(*element);
        element->transform().setLocalScale(Vec3(1.0f));
    }
}

} // namespace zeph
