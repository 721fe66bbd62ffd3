/*
 * Runs a level's waves and clock. start() gathers the targets wave by wave and settles on the
 * first wave that has some; kills then shorten the live wave's list, and an emptied list leads to
 * the next wave or to completion. The countdown is a separate routine that ticks once a second and
 * decides the outcome when time runs out. The HUD, player and victim are reached through static
 * pointers, tested for null before use.
 */
#include "level/LevelsController.h"

#include "animals/ActivateWithDelay.h"
#include "animals/AnimalController.h"
#include "level/AiAttack.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "level/WaveDisplayPatch.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/Renderer.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"

#include <cstdio>
#include <cstdlib>

namespace zeph {

// callLater() finds methods by these names, so "ActivateNextWave" must match the string used in
// advanceWave().
LevelsController::LevelsController() {
    bind("StartCountDown", &LevelsController::StartCountDown);
    bind("RemoveCurrentAnimalFromList", &LevelsController::RemoveCurrentAnimalFromList);
    bind("ActivateNextWave", &LevelsController::ActivateNextWave);
    bind("DisableCurrentWaveAnimals", &LevelsController::DisableCurrentWaveAnimals);
    bind("EnableCurrentWaveAnimals", &LevelsController::EnableCurrentWaveAnimals);
}

void LevelsController::references(RefList& refs) {
    for (auto& w : waveInfo)
        refs.remap(w.animalObj, w.animalsList);
    refs.remap(allTargetAnimals, startPoint, levelCamera, wavehelpobj, wavehelptext);
}

void LevelsController::start() {
    gatherTargets();
    // A rescue level keeps the total it was set up with; in other levels the gathered list
    // decides, so gatherTargets() has to run first.
    if (!isSaveVictimLevel) totalTaregts = static_cast<int>(allTargetAnimals.size());
    remainingTargets = totalTaregts;
    // Raised after both totals are set, so code that sees it true finds them ready.
    targetsCounted = true;

    if (startPoint)
        if (auto* mesh = startPoint->get<Renderer>()) mesh->setEnabled(false);

    UIcontrol* hud = UIcontrol::Obj;
    // Hidden only where neither the loop nor the time limit applies; StartCountDown() shows it
    // again.
    if (hud && !isRunningLoopLevel && !isTimeBasedLevel && hud->timerObj) hud->timerObj->setActive(false);
    if (!isSaveVictimLevel) passOverEmptyWaves();
    if (dontShowLevelCamera && hud) hud->StartGame();
    if (hud) {
        wavehelptext = hud->waveHelpTxt;
        wavehelpobj = hud->waveHelpObj;
    }
}

void LevelsController::gatherTargets() {
    if (isRunningLoopLevel) {
        // The targets are the first looping animals; the wave containers are not searched.
        if (waveInfo.empty()) waveInfo.emplace_back();
        ActivateWithDelay* loop = Engine::get().findFirst<ActivateWithDelay>();
        if (!loop) {
            Log::warning("running-loop level without a looping activator");
            return;
        }
        // The limit counts entries looked at, not animals found: with a limit of 5 and one entry
        // lacking a controller, the level has 4 targets.
        for (int i = 0; i < killRunningLoopAnimalsInt && i < static_cast<int>(loop->allAnimals.size()); ++i) {
            SceneObject* entry = loop->allAnimals[static_cast<std::size_t>(i)].get();
            // The controller is looked for on the entry's first child, not on the entry itself.
            SceneObject* body = entry ? entry->child(0) : nullptr;
            AnimalController* animal = body ? body->get<AnimalController>() : nullptr;
            if (!animal) continue;
            waveInfo[0].animalsList.emplace_back(animal);
            allTargetAnimals.emplace_back(animal);
        }
        return;
    }
    for (auto& wave : waveInfo) {
        if (!wave.animalObj) continue;
        for (auto* animal : wave.animalObj->getAllInChildren<AnimalController>()) {
            // Other animals in the container get no list entry, so they add nothing to the totals
            // and the enable and disable calls below pass them by.
            if (!animal->isTarget) continue;
            wave.animalsList.emplace_back(animal);
            allTargetAnimals.emplace_back(animal);
        }
    }
}

// Guards the indexing of waveInfo: a negative ID cast to size_t would become a huge index. It is
// also false when there are no waves.
bool LevelsController::hasLiveWave() const {
    return currentWaveID >= 0 && currentWaveID < static_cast<int>(waveInfo.size());
}

// The search begins at the current wave itself: from ID 0, waves with 0, 0 and 3 targets make wave
// 2 the live one. If no wave from there on has targets, the ID stays and the level completes at
// once.
void LevelsController::passOverEmptyWaves() {
    const int waves = static_cast<int>(waveInfo.size());
    int live = currentWaveID;
    while (live < waves && waveInfo[static_cast<std::size_t>(live)].animalsList.empty())
        ++live;
    if (live < waves) {
        currentWaveID = live;
        return;
    }
    completeLevel();
}

// The page is asked for by name three seconds ahead; without a HUD nothing happens.
void LevelsController::completeLevel() {
    if (UIcontrol::Obj) UIcontrol::Obj->callLater("ShowLevelComplete", 3.0f);
}

// Call once per kill. With waves of 2 and 3 targets, remainingTargets starts at 5; the second kill
// empties the first list, leaves 3 and moves on to the second wave.
void LevelsController::RemoveCurrentAnimalFromList() {
    if (isSaveVictimLevel) return;
    // Which animal died does not matter: the list only counts, and an early kill from a later wave is
    // charged to the live one. A kill with nothing left to count (the level is already over) is not counted.
    if (!hasLiveWave()) return;
    auto& live = waveInfo[static_cast<std::size_t>(currentWaveID)].animalsList;
    if (live.empty()) return;
    live.erase(live.begin());
    --remainingTargets;
    // Comes after the decrement, so the HUD is told when the new count is in place.
    if (UIcontrol::Obj) UIcontrol::Obj->SetTarget();
    if (!live.empty()) return;
    advanceWave();
}

void LevelsController::advanceWave() {
    const int waves = static_cast<int>(waveInfo.size());
    int next = currentWaveID + 1;
    while (next < waves && waveInfo[static_cast<std::size_t>(next)].animalsList.empty())
        ++next;
    if (next >= waves) {
        // The ID stays on the finished wave, whose empty list makes later kills return uncounted.
        completeLevel();
        return;
    }
    // The ID moves now but the container wakes five seconds later, so kills in between are already
    // charged to the new wave.
    currentWaveID = next;
    if (WaveDisplayPatch::instance) WaveDisplayPatch::instance->EnableNow();
    callLater("ActivateNextWave", 5.0f);
}

void LevelsController::ActivateNextWave() {
    if (hasLiveWave())
        if (SceneObject* container = waveInfo[static_cast<std::size_t>(currentWaveID)].animalObj.get())
            container->setActive(true);
    if (raycastfire::_instance) raycastfire::_instance->firstTimeBulletFire = true;
    // Changes something only in levels with triggers: there the container is active but its listed
    // animals stay off until EnableCurrentWaveAnimals().
    DisableCurrentWaveAnimals();
}

void LevelsController::DisableCurrentWaveAnimals() {
    if (!isTriggeredEnableLevel) return;
    if (wavehelpobj) wavehelpobj->setActive(true);
    if (wavehelptext) wavehelptext->text = waveHelpStr;
    if (UIcontrol* hud = UIcontrol::Obj) {
        if (hud->arrowsObj) hud->arrowsObj->setActive(false);
        if (hud->joystick) hud->joystick->setActive(true);
    }
    if (hasLiveWave())
        for (auto& animal : waveInfo[static_cast<std::size_t>(currentWaveID)].animalsList)
            if (animal) animal->object().setActive(false);
    // The player walks to the next trigger from the middle of the side-step range.
    if (SceneObject* cam = Engine::get().findWithTag("MainCamera")) {
        // Only the sideways offset is reset; height and depth are kept.
        Vec3 p = cam->transform().localPosition();
        cam->transform().setLocalPosition({0.0f, p.y, p.z});
    }
}

// The counterpart of DisableCurrentWaveAnimals(): arrows replace the joystick, and the live wave's
// listed animals are switched on.
void LevelsController::EnableCurrentWaveAnimals() {
    if (!isTriggeredEnableLevel) return;
    if (UIcontrol* hud = UIcontrol::Obj) {
        if (hud->arrowsObj) hud->arrowsObj->setActive(true);
        if (hud->joystick) hud->joystick->setActive(false);
    }
    canAlertAnimal = true;
    if (hasLiveWave())
        for (auto& animal : waveInfo[static_cast<std::size_t>(currentWaveID)].animalsList)
            if (animal) animal->object().setActive(true);
}

void LevelsController::StartCountDown() {
    if (UIcontrol* hud = UIcontrol::Obj)
        if (hud->timerObj) hud->timerObj->setActive(true);
    // This is the routine's run flag. The first tick comes a second later, so it must still be set
    // then.
    startTimer = true;
    startRoutine(countDown());
}

Routine LevelsController::countDown() {
    co_await wait(1.0f);
    while (startTimer) {
        tick();
        // tick() clears the flag when it settles the outcome; leaving here ends the routine
        // without one more wait.
        if (!startTimer) break;
        co_await wait(1.0f);
    }
}

void LevelsController::tick() {
    UIcontrol* hud = UIcontrol::Obj;
    // With one target left (or none) time never fails the level: the clock runs on below zero.
    if (timeToComplete > 0 || remainingTargets < 2) {
        // From 2 seconds with several targets left, two ticks show 0:01 and 0:00 and the third
        // decides the outcome. With one target left that third tick shows 0:-01 instead.
        --timeToComplete;
        timerFormatted = formatTime(timeToComplete);
        if (hud && hud->timeerText) hud->timeerText->text = timerFormatted;
        return;
    }
    // Once an outcome page is open, or the victim has died and its fail page is on the way, time running
    // out decides nothing more: no success or time-up message goes over the fail page.
    if (hud && (hud->isLevelFail || hud->isLevelComplete)) return;
    if (isSaveVictimLevel) {
        if (VictimBehaviour* victim = VictimBehaviour::_instance; victim && victim->isDead) return;
        // In a rescue level time running out is the win, provided the victim is still alive.
        if (hud) hud->callLater("ShowLevelComplete", 2.0f);
        startTimer = false;
        if (hud) hud->ShootTextHelp("Congratulations!! You Saved Victim !", 3.0f);
        return;
    }
    Log::info("Time UP");
    if (hud) hud->callLater("ShowLevelFail", 2.0f);
    startTimer = false;
    if (hud) hud->ShootTextHelp("Time Up !!!", 3.0f);
    // Everything stands still: the state value only, no animation (this ends any charge at the player).
    for (auto* animal : Engine::get().findAll<AnimalController>()) {
        if (animal->myAgent) animal->myAgent->speed = 0.0f;
        animal->animalAnim = AnimalController::AnimalAnimations::dead;
    }
    // A spawn call already pending finds the spawner disabled and returns without scheduling
    // another.
    if (auto* spawner = Engine::get().findFirst<AiAttack>()) spawner->setEnabled(false);
}

// An outcome page, the player's death or the victim's death each suffices. Time running out is not
// looked at here, which is why tick() switches the spawner off itself.
bool LevelsController::hasEnded() {
    if (const UIcontrol* hud = UIcontrol::Obj; hud && (hud->isLevelComplete || hud->isLevelFail)) return true;
    if (const playercontroller* player = playercontroller::Obj; player && player->IsDead) return true;
    const VictimBehaviour* victim = VictimBehaviour::_instance;
    return victim && victim->isDead;
}

std::string LevelsController::formatTime(int seconds) {
    // Division truncates toward zero, so below zero the remainder is negative too and gets its
    // sign by hand: 125 gives 2:05, -5 gives 0:-05 and -65 gives -1:-05.
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%s%02d", minutes, rest < 0 ? "-" : "", std::abs(rest));
    return text;
}

} // namespace zeph
