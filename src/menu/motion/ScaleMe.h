#pragma once
// Buttons that grow in one after another each time the object is shown: element i from nothing in x and
// y to its scale, after (delay + i) x buttonQueDelay seconds. Hiding puts every element back at scale 1
// and ends an entrance still running, so the next showing grows them to full size again.
#include "platform/core/Engine.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"

#include <vector>

namespace zeph {

class ScaleMe : public BehaviourOf<ScaleMe> {
public:
    std::vector<Ref<SceneObject>> buttons;
    float time = 0.5f;           // seconds of each element's tween
    float delay = 1.0f;          // in steps of buttonQueDelay before the first element
    float buttonQueDelay = 0.2f; // seconds per step
    Ease easetype = Ease::easeOutBack;

    ScaleMe() = default;

    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;
    void onCopied() override { entrance_.clear(); }

    // An element of the set is still on its way in (or waiting for its turn).
    bool entering() const;

private:
    std::vector<TweenHandle> entrance_;
};

} // namespace zeph
