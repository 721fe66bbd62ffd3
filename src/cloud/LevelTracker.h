#pragma once
// One record per level and device in the cloud store, so the studio sees how far players get: when a level
// was started and with which gun, whether it was completed or failed, how long it took, and the player's
// coin total. The HUD calls it at level start, level complete and level fail.
//
// A level's record is users/<device id>/levels/level_<n>. It is written only while cloud data is allowed
// (the configuration's canReadDataInDaventh, both as built in when the tracker was made, since without it no
// one signs in, and as it reads now) and a user is signed in; when cloud data is off the tracker is silent,
// and when it is on but no one is signed in yet it warns. A level start resets "completed" and "failed", so
// the record describes the latest attempt while "attempts" counts every tracked start.
//
// "duration" is written only for a level whose start was tracked in this launch: without one there is no
// start to measure from.
#include "platform/core/Engine.h"

#include <optional>
#include <string>

namespace zeph {

class AdManagerConfig;

class LevelTracker : public BehaviourOf<LevelTracker> {
public:
    static inline LevelTracker* Instance = nullptr;

    double levelStartTime = 0.0; // game seconds of the last tracked start
    int retryCount = 0;
    const AdManagerConfig* adManagerConfig = nullptr;

    void awake() override;
    void onDestroy() override;

    void OnLevelStarted(int levelNumber, int GunIndex);
    void OnLevelInteracted(int levelNumber);
    void OnLevelCompleted(int levelNumber);
    void OnLevelFailed(int levelNumber);
    void OnLevelRetried(int levelNumber);
    void OnLevelSkippedViaAd(int levelNumber);

    // The sign-in object exists and has its user.
    bool EnsureUser() const;

    static std::string playerPath();
    static std::string levelPath(int levelNumber);

private:
    bool pass() const;
    bool allowed() const;
    // Game seconds since the tracked start of `levelNumber`, when this launch tracked one.
    std::optional<double> durationOf(int levelNumber) const;

    bool builtInAllows_ = false;
    std::optional<int> trackedLevel_; // the level of the last tracked start in this launch
};

} // namespace zeph
