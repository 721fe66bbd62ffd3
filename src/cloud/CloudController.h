#pragma once
// The cloud's start-up and the game's one door for analytics events.
//
// Made with the loading scene: it asks the cloud client to check its dependencies, polling the answer frame
// by frame; when they are available it raises onCloudInitialized (the scene wires InitializeCloud to it,
// which switches analytics and crash-report collection on) and starts listening for push messages. Every
// other part sends its events through `instance` with LogCloudEvent or LogButtonClickEvent; a failing
// analytics service never interrupts the game.
#include "platform/cloud/CloudTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Notifier.h"

#include <optional>
#include <string>

namespace zeph {

class CloudController : public BehaviourOf<CloudController> {
public:
    enum class InitResult { Success = 0, FailedMissingDependent = 1 };
    static constexpr int available = 0;
    static constexpr float pushPollSeconds = 5.0f; // real seconds between looks for new push messages

    static inline CloudController* instance = nullptr;

    Notifier<> onCloudInitialized;
    InitResult isCloudInit = InitResult::Success;

    void awake() override;
    void onDestroy() override;

    void InitializeCloud();
    void LogCloudEvent(const std::string& name, const std::string& paramname, const std::string& value);
    void LogButtonClickEvent(const std::string& buttonName, const std::string& paramName = "",
                             const std::string& value = "");

    void OnTokenReceived(const std::string& sender, const std::string& token);
    void OnMessageReceived(const std::string& sender, const std::string& message);

    // What the dependency check answered (0 for available), once it has.
    std::optional<int> dependencyStatus() const { return status_; }

    // Sends through the controller when there is one: the callers' "if it exists".
    static void logEvent(const std::string& name, const std::string& paramname, const std::string& value);
    static void logButtonClick(const std::string& buttonName);

private:
    Routine startUp();
    Routine listenForPush();

    std::optional<int> status_;
    std::string statusWhy_;
};

} // namespace zeph
