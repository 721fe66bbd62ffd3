/*
 * Counts seconds in a routine begun at start, and shows or hides scenery groups on calls to the
 * three bound methods.
 */
#include "level/GameManager.h"

#include "level/LevelsController.h"
#include "platform/core/RefList.h"
#include "platform/render/RenderSettings.h"
#include "player/playercontroller.h"

namespace zeph {

GameManager::GameManager() {
    bind("Trees", &GameManager::Trees);
    bind("Grass", &GameManager::Grass);
    bind("Rocks", &GameManager::Rocks);
}

void GameManager::start() {
    if (playercontroller::Obj) myPlayer = &playercontroller::Obj->object();
    startRoutine(stopwatch());
    RenderSettings::fog = true;
}

Routine GameManager::stopwatch() {
    // Waiting before the first count makes a start value of 0 read 1 after a full second.
    co_await wait(1.0f);
    for (;;) {
        ++timeToComplete;
        timerFormatted = LevelsController::formatTime(timeToComplete);
        timeerText = timerFormatted;
        co_await wait(1.0f);
    }
}

// The flag is shared and flips even when the group is null. It begins false, so a first call to
// Trees() hides the trees, and a following Grass() sets the grass active rather than hiding it.
void GameManager::toggle(Ref<SceneObject>& group) {
    if (group) group->setActive(enableObj);
    enableObj = !enableObj;
}

void GameManager::Trees() {
    toggle(trees);
}
void GameManager::Grass() {
    toggle(grass);
}
void GameManager::Rocks() {
    toggle(rocks);
}

void GameManager::references(RefList& refs) {
    refs.remap(myPlayer, trees, grass, rocks);
}

} // namespace zeph
