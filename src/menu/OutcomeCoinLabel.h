#pragma once
// The coin label of an outcome panel of a level scene (LevelComplete, LevelFail): shows the saved balance
// when the panel shows and whenever coins are credited. Each kind publishes its own current panel.
#include "menu/CoinLabel.h"
#include "platform/core/Engine.h"
#include "platform/core/RefList.h"
#include "state/AddCoins.h"

namespace zeph {

class Text;

template <class Self> class OutcomeCoinLabel : public BehaviourOf<Self> {
public:
    // The panel of the running level scene; cleared when it goes.
    static inline Self* instance = nullptr;

    Ref<Text> totalCoinsText;

    void awake() override {
        instance = static_cast<Self*>(this);
        OnCoinsChanged.subscribe(*this, [this](int) { UpdateCoinText(); });
    }
    void onEnable() override { UpdateCoinText(); }
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void references(RefList& refs) override { refs.remap(totalCoinsText); }

    void UpdateCoinText() { showCoins(totalCoinsText); }
};

} // namespace zeph
