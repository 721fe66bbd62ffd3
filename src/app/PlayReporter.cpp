/*
 * Turns changes in the game's state into log lines by comparing each frame with what was
 * remembered from earlier ones. lateUpdate drives it: the level's start on the second frame, then
 * the animals, the player's health, the wave and the outcome. Remembered values are brought up to
 * date after their check, so a lasting state gives one line, not one per frame. reportEveryScene
 * sets this up for a whole session.
 */
#include "app/PlayReporter.h"

#include "platform/core/RefList.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/UIcontrol.h"
#include "player/playercontroller.h"

namespace zeph {

// Completion is tested first, so it wins if both flags are set.
std::string PlayReporter::outcome() {
    if (!UIcontrol::Obj) return "";
    if (UIcontrol::Obj->isLevelComplete) return "complete";
    if (UIcontrol::Obj->isLevelFail) return "fail";
    return "";
}

namespace {

// Puts a fresh reporter into every scene that loads.
class ReporterPerScene : public EngineSystem {
public:
    void sceneLoaded() override {
        Engine& engine = Engine::get();
        std::printf("[%7.2f s] scene %s\n", engine.time(), engine.sceneName().c_str());
        std::fflush(stdout);
        engine.createObject("PlayReporter").add<PlayReporter>();
    }
};

} // namespace

void PlayReporter::reportEveryScene(Engine& engine) {
    // The scene already loaded gets its reporter here; the system serves the loads that follow.
    engine.createObject("PlayReporter").add<PlayReporter>();
    engine.system<ReporterPerScene>();
}

void PlayReporter::print(const std::string& line) {
    std::fprintf(out, "[%7.2f s] %s\n", Time::time(), line.c_str());
    std::fflush(out);
}

void PlayReporter::start() {
    if (playercontroller::Obj) health_ = playercontroller::Obj->hitpoints;
}

// The player body switches the level on in its first frame, and the level gathers its targets in its own
// first frame, the next one.
void PlayReporter::reportStart() {
    if (auto* level = LevelsController::_instance) {
        // Without this baseline, the wave check later in the same lateUpdate would count a
        // starting wave other than 0 as a new one.
        wave_ = level->currentWaveID;
        print("level starts: " + std::to_string(level->waveInfo.size()) + " waves, " +
              std::to_string(level->totalTaregts) + " targets");
    }
}

void PlayReporter::references(RefList& refs) {
    refs.clear(animals_);
}

void PlayReporter::watchAnimals() {
    // A new animal is watched within a quarter of a second: what it did meanwhile is reported then.
    constexpr int lookEvery = 15;
    // The counter starts at 0, so the first call looks at once, and then every 15th call does.
    if (--framesToLook_ <= 0) {
        animals_.clear();
        for (AnimalController* a : object().engine().findAll<AnimalController>(true))
            animals_.emplace_back(a);
        framesToLook_ = lookEvery;
    }
    for (const Ref<AnimalController>& ref : animals_) {
        AnimalController* a = ref.get();
        if (!a) continue;
        // A first sight creates the entry with all flags false, so an animal already biting or
        // dead is reported now. Entries outlive the refreshes of animals_, which keeps old events
        // from being printed again.
        Seen& s = seen_[a];
        auto who = [a] { return a->_name + (a->isTarget ? " (target)" : ""); };
        if (a->checkAnimalBehaviour && !s.alarmed && !a->isDead) {
            ++alarms;
            print("alarm: " + who() + " at " + std::to_string(static_cast<int>(a->distance)) + " m");
        }
        s.alarmed = a->checkAnimalBehaviour;
        bool fleeing = a->checkAnimalBehaviour && !a->isDead &&
                       a->behaviourenum == AnimalController::BehaviourEnum::escape;
        if (fleeing && !s.fleeing) {
            ++flights;
            print("flight: " + who() + " runs for the escape point");
        }
        s.fleeing = fleeing;
        if (a->isAttacking && !s.biting) {
            ++bites;
            print("bite: " + who() + " bites the player");
        }
        s.biting = a->isAttacking;
        if (a->isDead && !s.dead) {
            ++kills;
            print("kill: " + who());
        }
        s.dead = a->isDead;
    }
}

void PlayReporter::lateUpdate() {
    if (++frames_ == 2) reportStart();
    watchAnimals();
    if (auto* p = playercontroller::Obj) {
        // A negative health_ means no value is known yet: the first one seen is stored without a
        // line.
        if (health_ >= 0.0f && p->hitpoints != health_)
            print("player health " + std::to_string(static_cast<int>(p->hitpoints)));
        health_ = p->hitpoints;
    }
    if (auto* level = LevelsController::_instance) {
        if (level->currentWaveID != wave_) {
            wave_ = level->currentWaveID;
            ++waves;
            print("wave " + std::to_string(wave_ + 1) + " of " + std::to_string(level->waveInfo.size()) +
                  " comes; " + std::to_string(level->remainingTargets) + " targets remain");
        }
    }
    std::string now = outcome();
    // A return to the empty outcome is stored silently, so the next outcome prints again.
    if (now != outcome_) {
        outcome_ = now;
        if (!now.empty()) print("outcome: level " + now);
    }
}

} // namespace zeph
