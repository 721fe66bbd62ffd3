/*
 * Signs the installation in anonymously and makes sure its player document exists and is complete.
 * awake() asks for the sign-in, start() launches a routine that waits until the answer has filled
 * User, and the routine then calls AddEntryToLeaderboard(). That reads the document and hands it
 * to completeProfile(), which creates it, adds the missing fields or leaves it alone. User is the
 * link between the two halves: as long as it is empty, no profile is read or written.
 */
#include "cloud/CloudAuthManager.h"

#include "cloud/CloudService.h"
#include "platform/cloud/CloudClient.h"
#include "platform/core/Log.h"
#include "state/GameEnumsData.h"

namespace zeph {

void CloudAuthManager::awake() {
    // An object that does not become the instance stops here with builtInAllows_ still false, so
    // its start() does nothing either.
    if (!becomeTheOne(Instance, *this)) return;
    // The answer is kept for start(), so both steps follow the same reading of the configuration.
    builtInAllows_ = cloudDataAllowed(adManagerConfig);
    if (!builtInAllows_) return;
#ifdef _WIN32
    // No cloud identity on a Windows desktop.
    return;
#else
    Log::info(std::string("[CloudAuthManager] Cloud app: ") + appName);
    SignInAnonymously();
#endif
}

void CloudAuthManager::start() {
    if (builtInAllows_) startRoutine(profileRoutine());
}

void CloudAuthManager::onDestroy() {
    // Only the current instance clears the pointer; a duplicate going away leaves it in place.
    if (Instance == this) Instance = nullptr;
}

std::string CloudAuthManager::playerPath() {
    return GameEnumsData::cloudUsersPath + "/" + GameEnumsData::cloudDocPath();
}

void CloudAuthManager::SignInAnonymously() {
    CloudClient* client = CloudClient::global();
    if (!client) {
        Log::error("[CloudAuthManager] Anonymous sign-in failed: no cloud client");
        return;
    }
    client->signInAnonymously(object().engine().poster(*this), [this](CloudResult<CloudUser> r) {
        if (!r.ok() || !r.value) {
            Log::error("[CloudAuthManager] Anonymous sign-in failed: " + r.error.message);
            return;
        }
        // This is what lets profileRoutine() go on. After a failure User stays empty and the
        // routine keeps waiting, since nothing here tries again.
        User = *r.value;
        Log::info(std::string(User->reused ? "[CloudAuthManager] Using the signed-in user: "
                                           : "[CloudAuthManager] Signed in anonymously: ") +
                  User->userId);
    });
}

Routine CloudAuthManager::profileRoutine() {
    if (!User) Log::info("[CloudAuthManager] Waiting for the cloud user");
    while (!User)
        co_await nextFrame();
    // The limit is compared with the engine's clock, not with the time since sign-in: a user who
    // arrives at 5 s goes straight on, one who arrives at 1 s waits at most about 2 s more for the
    // country.
    while (GameEnumsData::IsCountryDetected.get() != 1 && object().engine().time() < countryWaitSeconds)
        co_await nextFrame();
    AddEntryToLeaderboard();
}

void CloudAuthManager::AddEntryToLeaderboard(std::function<void(bool)> callback) {
    CloudClient* client = CloudClient::global();
    if (!User || !client) {
        Log::error("[CloudAuthManager] No signed-in user: the player profile is not checked");
        return;
    }
    const auto now = std::chrono::system_clock::now();
    client->read(object().engine().poster(*this), playerPath(),
                 [this, now, callback](CloudResult<std::optional<nlohmann::json>> r) {
                     // Two levels are checked: the outer value says whether the read gave an
                     // answer, the inner one whether the document exists.
                     if (!r.ok() || !r.value) {
                         Log::error("[CloudAuthManager] Reading the player profile failed: " +
                                    r.error.message);
                         if (callback) callback(false);
                         return;
                     }
                     // A document that does not exist is passed on as null JSON, which
                     // completeProfile() takes as the order to create it.
                     completeProfile(r.value->has_value() ? **r.value : nlohmann::json(), now, callback);
                 });
}

void CloudAuthManager::completeProfile(const nlohmann::json& doc, std::chrono::system_clock::time_point now,
                                       std::function<void(bool)> callback) {
    CloudClient* client = CloudClient::global();
    if (!client || !User) return;
    const std::string deviceId = GameEnumsData::GetAndroidID();
    const std::string country = GameEnumsData::userCountryCode.get();
    const auto to = object().engine().poster(*this);
    // Builds the handler shared by both writes. `done` is kept as a bare pointer until the store
    // answers, so it has to be a string literal or something that lives as long.
    auto finished = [callback](const char* done) {
        return [callback, done](CloudStatus s) {
            if (!s.ok()) {
                Log::error(std::string("[CloudAuthManager] Writing the player profile failed: ") +
                           s.error.message);
                if (callback) callback(false);
                return;
            }
            Log::info(done);
            if (callback) callback(true);
        };
    };
    if (doc.is_null()) {
        client->mergeWrite(to, playerPath(),
                           {{"userId", User->userId},
                            {"playerName", nullptr},
                            {"totalCoins", 0},
                            {"timestamp", FieldValue::timestamp(now)},
                            {"deviceID", deviceId},
                            {"countryCode", country.empty() ? nlohmann::json() : nlohmann::json(country)}},
                           finished("[CloudAuthManager] New player profile created"));
        return;
    }
    // A document without the owner field passes this test and is completed below.
    if (doc.contains(ownerField) && doc[ownerField] != User->userId) {
        // The store refuses this user's writes under another user's document: say so once, touch nothing.
        Log::error("[CloudAuthManager] The player document " + playerPath() +
                   " belongs to another user: this user's profile and level records are not written");
        if (callback) callback(false);
        return;
    }
    CloudFields missing;
    std::string names;
    // Presence alone decides, not content: a profile created with a null country keeps that null
    // even if the country is known at the next launch.
    auto add = [&](const char* name, FieldValue value) {
        if (doc.contains(name)) return;
        missing.emplace_back(name, std::move(value));
        names += (names.empty() ? "" : ", ") + std::string(name);
    };
    add("userId", User->userId);
    add("timestamp", FieldValue::timestamp(std::chrono::system_clock::now()));
    add("deviceID", deviceId);
    add("countryCode", country);
    if (missing.empty()) {
        // The callback gets true only after a successful write, so a profile that was already
        // complete reports false as well.
        if (callback) callback(false);
        return;
    }
    Log::info("[CloudAuthManager] Missing profile fields: " + names);
    client->update(to, playerPath(), std::move(missing),
                   finished("[CloudAuthManager] Player profile completed"));
}

} // namespace zeph
