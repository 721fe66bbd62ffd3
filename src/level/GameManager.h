#pragma once
// An optional stopwatch for a level scene and three debug toggles for the scenery groups.
#include "platform/core/Engine.h"

#include <string>

namespace zeph {

class GameManager : public BehaviourOf<GameManager> {
public:
    static inline GameManager* _instance = nullptr;

    Ref<SceneObject> myPlayer; // the player body, found at start
    int timeToComplete = 0;    // seconds; counts up from the edited start value
    std::string timerFormatted;
    std::string timeerText; // the stopwatch display
    Ref<SceneObject> trees;
    Ref<SceneObject> grass;
    Ref<SceneObject> rocks;
    bool enableObj = false; // shared by the three toggles, inverted by each press

    GameManager();

    void references(RefList& refs) override;
    void awake() override { _instance = this; }
    void start() override;
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }

    void Trees();
    void Grass();
    void Rocks();

private:
    Routine stopwatch();
    void toggle(Ref<SceneObject>& group);
};

} // namespace zeph
