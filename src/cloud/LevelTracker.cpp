/*
 * Turns the game's level events into small writes to the cloud store. The handlers pass one gate
 * first, and when it refuses they return with nothing written and no state changed. A start also
 * sets the retry count, the start time and the tracked level, which the later events of that level
 * read, so it has to come before them for a duration or a fresh retry count. Writes go through the
 * shared client with a poster made for this object.
 */
#include "cloud/LevelTracker.h"

#include "cloud/CloudAuthManager.h"
#include "cloud/CloudService.h"
#include "platform/cloud/CloudClient.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "state/GameEnum.h"
#include "state/GameEnumsData.h"

#include <chrono>

namespace zeph {

namespace {

// Wall-clock time, for the date fields only. Durations come from the engine's time instead, so
// changing the device's clock doesn't alter them.
FieldValue now() {
    return FieldValue::timestamp(std::chrono::system_clock::now());
}

// For log text only: 27.5 becomes "27.50", while the record gets the unrounded number.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

} // namespace

// A duplicate returns before reading the configuration, so its builtInAllows_ stays false and it
// writes nothing while it waits to be destroyed. The surviving tracker needs a configuration set
// or AdManager::instance present by now: builtInAllows_ is assigned nowhere else, and without
// either it stays false for good.
void LevelTracker::awake() {
    if (!becomeTheOne(Instance, *this)) return;
    // As the configuration reads now, before the downloaded one arrives: the sign-in decides on this too.
    builtInAllows_ = cloudDataAllowed(adManagerConfig);
}

void LevelTracker::onDestroy() {
    // A duplicate being destroyed must not clear the pointer to the tracker that stays.
    if (Instance == this) Instance = nullptr;
}

// Keyed by the device id, not by the signed-in user, who only opens the gate.
std::string LevelTracker::playerPath() {
    return GameEnumsData::cloudUsersPath + "/" + GameEnumsData::GetAndroidID();
}

std::string LevelTracker::levelPath(int levelNumber) {
    return playerPath() + "/levels/level_" + std::to_string(levelNumber);
}

bool LevelTracker::EnsureUser() const {
    return CloudAuthManager::Instance && CloudAuthManager::Instance->User.has_value() &&
           CloudClient::global();
}

// Both readings must agree: built in false and downloaded true still gives false. The second is
// read afresh on each call, so a later configuration can stop the writes in mid-run.
bool LevelTracker::allowed() const {
    return builtInAllows_ && adManagerConfig && adManagerConfig->data.canReadDataInDaventh;
}

bool LevelTracker::pass() const {
    // Cloud data switched off: nothing to say, every level.
    if (!allowed()) return false;
    // Tested after allowed(), so a switched-off configuration causes no warnings. It also checks
    // the client, which is why handlers dereference CloudClient::global() without a test of their
    // own once this has passed.
    if (!EnsureUser()) {
        Log::warning("[LevelTracker] The cloud user is not ready yet");
        return false;
    }
    return true;
}

std::optional<double> LevelTracker::durationOf(int levelNumber) const {
    // An empty trackedLevel_ differs from every number, so this also covers the time before the
    // first start. With level 7 started at 12.5 and the time now 40.0, level 7 gives 27.5 and
    // level 8 gives nothing.
    if (trackedLevel_ != levelNumber) return std::nullopt;
    return object().engine().time() - levelStartTime;
}

void LevelTracker::OnLevelStarted(int levelNumber, int GunIndex) {
    if (!pass()) return;
    retryCount = 0;
    levelStartTime = object().engine().time();
    trackedLevel_ = levelNumber;
    Log::info("[LevelTracker] Writing to: users/" + GameEnumsData::GetAndroidID() + "/levels/level_" +
              std::to_string(levelNumber));
    // "attempts" is sent as an addition of one, since the tracker holds no total to write. The
    // callback captures the level number by value and doesn't touch the tracker.
    CloudClient::global()->mergeWrite(
        object().engine().poster(*this), levelPath(levelNumber),
        {{"started", true},
         {"interacted", false},
         {"completed", false},
         {"failed", false},
         {"attempts", FieldValue::increment(1)},
         {"lastStartTime", now()},
         {"startedWithGun", GunIndex}},
        [levelNumber](CloudStatus s) {
            if (!s.ok())
                Log::error("[LevelTracker] Failed to write level start " + std::to_string(levelNumber) +
                           ": " + s.error.message);
            else
                Log::info("[LevelTracker] Level start written for level " + std::to_string(levelNumber));
        });
}

void LevelTracker::OnLevelInteracted(int levelNumber) {
    if (!pass()) return;
    CloudClient::global()->update(object().engine().poster(*this), levelPath(levelNumber),
                                  {{"interacted", true}}, {});
}

void LevelTracker::OnLevelCompleted(int levelNumber) {
    if (!pass()) return;
    CloudFields fields{{"completed", true}, {"lastCompletedTime", now()}};
    // Kept apart from the fields, which are moved into the write, because the log line below still
    // needs it.
    const auto duration = durationOf(levelNumber);
    if (duration) fields.emplace_back("duration", *duration);
    CloudClient& client = *CloudClient::global();
    const auto to = object().engine().poster(*this);
    client.update(to, levelPath(levelNumber), std::move(fields), {});
    if (duration)
        Log::info("[LevelTracker] Level " + std::to_string(levelNumber) + " completed in " +
                  seconds(*duration) + " seconds.");
    else
        Log::info("[LevelTracker] Level " + std::to_string(levelNumber) +
                  " completed; its start was not tracked in this launch.");
    // The coin total belongs to the player, so it goes to the parent record in a second write.
    client.update(
        to, playerPath(),
        {{"totalCoins", PreferenceStore::global().getInt(GameEnum::totalCoins, 0)}, {"timestamp", now()}},
        {});
}

void LevelTracker::OnLevelFailed(int levelNumber) {
    if (!pass()) return;
    CloudClient::global()->update(object().engine().poster(*this), levelPath(levelNumber),
                                  {{"failed", true}, {"lastFailedTime", now()}}, {});
    Log::info("[LevelTracker] Level " + std::to_string(levelNumber) + " failed.");
}

void LevelTracker::OnLevelRetried(int levelNumber) {
    if (!pass()) return;
    // Sent as a plain total, unlike "attempts": the count restarts with each tracked start, and so
    // does the stored number at the next retry.
    ++retryCount;
    CloudClient::global()->update(object().engine().poster(*this), levelPath(levelNumber),
                                  {{"retries", retryCount}}, {});
    Log::info("[LevelTracker] Level " + std::to_string(levelNumber) +
              " retried. Retry count: " + std::to_string(retryCount));
}

void LevelTracker::OnLevelSkippedViaAd(int levelNumber) {
    if (!pass()) return;
    CloudFields fields{{"completed", true},
                       {"completedViaAd", true},
                       {"adType", "rewarded_skip"},
                       {"lastCompletedTime", now()}};
    // Here the duration runs from the tracked start to the skip, and is left out when this level's
    // start wasn't tracked.
    if (const auto duration = durationOf(levelNumber)) fields.emplace_back("duration", *duration);
    CloudClient::global()->mergeWrite(
        object().engine().poster(*this), levelPath(levelNumber), std::move(fields),
        [levelNumber](CloudStatus s) {
            if (!s.ok())
                Log::error("[LevelTracker] Failed to mark level " + std::to_string(levelNumber) +
                           " completed via ad: " + s.error.message);
            else
                Log::info("[LevelTracker] Level " + std::to_string(levelNumber) +
                          " marked completed via ad.");
        });
}

} // namespace zeph
