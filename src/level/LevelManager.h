#pragma once
// The levels of an in-game scene, by level number: element i is played as level i + 1. All are inactive
// when the scene loads; the player body activates the one being played.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class LevelManager : public BehaviourOf<LevelManager> {
public:
    static inline LevelManager* _instance = nullptr;

    std::vector<Ref<SceneObject>> allLevels;

    LevelManager() = default;

    void awake() override { _instance = this; }
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
    void references(RefList& refs) override;
};

} // namespace zeph
