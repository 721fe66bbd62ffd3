#pragma once
// The installation's anonymous cloud identity and its player profile.
//
// Made with the loading scene, after the ad manager. When the configuration allows cloud data as it reads
// at creation (the built-in configuration: the downloaded one has not arrived yet), it signs in, reusing the
// user a previous launch kept, and on the first frame starts the profile routine: once a user is signed in
// and the country is known (or 3 s of game time have passed), the player document users/<device id> is made
// or completed. A field that exists is never overwritten, even when empty.
//
// A player document that names another user (a device whose earlier user the store no longer knows) is
// left as it is: the store would refuse the write, and the refusal is logged once.
#include "platform/cloud/CloudTypes.h"
#include "platform/core/Engine.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zeph {

class AdManagerConfig;

class CloudAuthManager : public BehaviourOf<CloudAuthManager> {
public:
    static constexpr const char* appName = "WindowsApp";
    static constexpr double countryWaitSeconds = 3.0;

    static inline CloudAuthManager* Instance = nullptr;

    std::optional<CloudUser> User;
    const AdManagerConfig* adManagerConfig = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void SignInAnonymously();
    void AddEntryToLeaderboard(std::function<void(bool)> callback = {});

    static std::string playerPath();

private:
    Routine profileRoutine();
    void completeProfile(const nlohmann::json& doc, std::chrono::system_clock::time_point now,
                         std::function<void(bool)> callback);

    bool builtInAllows_ = false;
};

} // namespace zeph
