/*
 * onEnable collects one tween handle per element in entrance_; onDisable cancels and drops them,
 * so the list starts empty at the next showing.
 */
#include "menu/motion/ScaleMe.h"

#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace zeph {

void ScaleMe::references(RefList& refs) {
    refs.remap(buttons);
}

void ScaleMe::onEnable() {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SceneObject* element = buttons[i].get();
        if (!element) continue;
        const float z = element->transform().localScale().z;
        // With the default delay of 1 and step of 0.2 s, element 0 waits 0.2 s and element 2 waits
        // 0.6 s.
        entrance_.push_back(Tween::scaleFrom(*element, Vec3(0.0f, 0.0f, z), time)
                                .ease(easetype)
                                .delay((delay + static_cast<float>(i)) * buttonQueDelay));
    }
}

void ScaleMe::onDisable() {
    // Cancelled first, as a running tween would overwrite the scale set below.
    for (const TweenHandle& h : entrance_)
        h.cancel();
    entrance_.clear();
    for (auto& ref : buttons)
        if (SceneObject* element = ref.get()) element->transform().setLocalScale(Vec3(1.0f));
}

bool ScaleMe::entering() const {
    return std::any_of(entrance_.begin(), entrance_.end(), [](const TweenHandle& h) { return h.isActive(); });
}

} // namespace zeph
