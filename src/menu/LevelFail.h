#pragma once
// The coin label of the level-fail panel of a level scene, refreshed whenever coins are credited.
#include "platform/core/Engine.h"

namespace zeph {

class Text;

class LevelFail : public BehaviourOf<LevelFail> {
public:
    // The panel of the running level scene; cleared when it goes.
    static inline LevelFail* instance = nullptr;

    Ref<Text> totalCoinsText;

    LevelFail() = default;

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    void UpdateCoinText();
};

} // namespace zeph
