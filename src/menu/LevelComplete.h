#pragma once
// The coin label of the level-complete panel of a level scene, refreshed whenever coins are credited.
#include "platform/core/Engine.h"

namespace zeph {

class Text;

class LevelComplete : public BehaviourOf<LevelComplete> {
public:
    // The panel of the running level scene; cleared when it goes.
    static inline LevelComplete* instance = nullptr;

    Ref<Text> totalCoinsText;

    LevelComplete() = default;

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    void UpdateCoinText();
};

} // namespace zeph
