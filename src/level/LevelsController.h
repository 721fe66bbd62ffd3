#pragma once
// The referee of a level, on the level object: it gathers the targets of every wave on its first frame,
// counts kills, releases the next wave, declares the level complete after the last kill of the last wave
// and runs the time limit of a time-based level. Other failures (an escape, the player's or the victim's
// death) are declared where they are noticed; the HUD shows every outcome.
//
// A wave that holds no targets would never empty, so it is passed over, at start and when advancing; with
// no target wave left the level completes as it does after the last kill. Rescue levels are not counted:
// they end by time.
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace zeph {

class AnimalController;
class UIcontrol;

class LevelsController : public BehaviourOf<LevelsController> {
public:
    struct WaveInfo {
        std::string ms_Name;        // designer's label
        Ref<SceneObject> animalObj; // the wave's container; every animal of the wave is below it
        std::vector<Ref<AnimalController>> animalsList; // targets not yet killed; one leaves per counted kill
    };

    static inline LevelsController* _instance = nullptr;

    // Level data.
    std::vector<WaveInfo> waveInfo; // in play order; wave 0 is live from the start
    int totalTaregts = 0;           // edited for rescue levels, else counted at start
    int timeToComplete = 0;         // seconds; counts down during play
    int killRunningLoopAnimalsInt = 2;
    std::string levelDescription;
    std::string waveHelpStr;
    bool isInfraRedLevel = false;
    bool isTimeBasedLevel = false;
    bool isRunningLoopLevel = false;
    bool isTriggeredEnableLevel = false;
    bool isSaveVictimLevel = false;
    bool isJoyStickEnable = false;
    bool isArrowsEnable = false;
    bool dontShowLevelCamera = false;
    bool canAlertAnimal = true;
    Ref<SceneObject> startPoint;
    Ref<Camera> levelCamera;

    // Run-time state.
    int remainingTargets = 0;
    // Set once start has counted the targets; until then remainingTargets is 0 and means nothing. The
    // player body activates the level object during its own start, so the count comes a frame later.
    bool targetsCounted = false;
    int currentWaveID = 0;
    std::string timerFormatted;   // last countdown text
    bool startTimer = false;      // the countdown keeps ticking while set
    Ref<SceneObject> wavehelpobj; // the HUD's wave-help panel and text, taken at start
    Ref<Text> wavehelptext;
    std::vector<Ref<AnimalController>> allTargetAnimals; // every target, in gathering order

    LevelsController();

    void awake() override { _instance = this; }
    void start() override;
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
    void references(RefList& refs) override;

    void StartCountDown();
    void RemoveCurrentAnimalFromList();
    void ActivateNextWave();
    void DisableCurrentWaveAnimals();
    void EnableCurrentWaveAnimals();

    // "m:ss" of a number of seconds; negative seconds keep their sign ("0:-01").
    static std::string formatTime(int seconds);

    // Whether the level being played has ended: its outcome page is open, or the player or the victim is
    // dead (their fail page follows). Spawners stop sending animals from then on.
    static bool hasEnded();

private:
    void gatherTargets();
    void passOverEmptyWaves();
    void advanceWave();
    void completeLevel();
    bool hasLiveWave() const;
    Routine countDown();
    void tick();
};

} // namespace zeph
