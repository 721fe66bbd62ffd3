/*
 * Brings the cloud service up for the game, then fetches push messages and forwards analytics
 * events. startUp() waits for the dependency check, raises onCloudInitialized and starts
 * listenForPush(). Event logging has a gate of its own: until InitializeCloud() has run, events
 * are dropped, and startUp() does not call it directly. The static logEvent() and logButtonClick()
 * go through the current instance, so they can be called without one and then do nothing.
 */
#include "cloud/CloudController.h"

#include "platform/cloud/CloudClient.h"
#include "platform/core/Log.h"

#include <exception>

namespace zeph {

void CloudController::awake() {
    instance = this;
    startRoutine(startUp());
}

void CloudController::onDestroy() {
    // If a later object has taken over `instance`, destroying this one must not clear it.
    if (instance == this) instance = nullptr;
}

Routine CloudController::startUp() {
    CloudClient* client = CloudClient::global();
    if (!client) {
        // A run without a cloud client (some tools and tests): events are dropped quietly.
        Log::info("[CloudController] no cloud client in this run");
        co_return;
    }
    client->checkDependencies(object().engine().poster(*this), [this](CloudStatus s) {
        // An empty status_ means "no answer yet", and the loop below waits on exactly that.
        // Success is stored as `available`, a failure as the number of its error kind.
        status_ = s.ok() ? available : static_cast<int>(s.error.kind);
        statusWhy_ = s.error.message;
    });
    while (!status_)
        co_await nextFrame();
    if (*status_ != available) {
        Log::error("[CloudController] Could not resolve all cloud dependencies: " + std::to_string(*status_) +
                   (statusWhy_.empty() ? "" : " (" + statusWhy_ + ")"));
        co_return;
    }
    Log::info("[CloudController] The cloud is available");
    // Listeners are told before push listening starts, and only after a successful check.
    onCloudInitialized.raise();
    startRoutine(listenForPush());
}

// The push service hands out its registration token once a user is signed in; messages are then fetched
// every few seconds.
Routine CloudController::listenForPush() {
    CloudClient* client = CloudClient::global();
    if (!client) co_return;
    // Registration needs a signed-in user, so this looks again at each interval, in real time,
    // until there is one.
    while (!client->currentUser())
        co_await waitReal(pushPollSeconds);
    const auto to = object().engine().poster(*this);
    client->registerPush(to, [this](CloudResult<std::string> r) {
        if (r.ok() && r.value)
            OnTokenReceived("push", *r.value);
        else
            Log::warning("[CloudController] No push registration: " + r.error.message);
    });
    // The first fetch follows the registration request without waiting for its answer. A failed
    // fetch is skipped and the next round asks again.
    for (;;) {
        client->takePushMessages(to, [this](CloudResult<std::vector<PushMessage>> r) {
            if (!r.ok() || !r.value) return;
            for (const auto& m : *r.value)
                OnMessageReceived(m.sender, m.body);
        });
        co_await waitReal(pushPollSeconds);
    }
}

void CloudController::InitializeCloud() {
    // Set before the calls that can fail, because the error event in the catch block has to pass
    // the same check in LogCloudEvent().
    isCloudInit = InitResult::Success;
    try {
        CloudClient* client = CloudClient::global();
        // Thrown so that a missing client takes the same path as a failing call: logged here and
        // not passed on to the caller.
        if (!client) throw std::runtime_error("no cloud client");
        client->setAnalyticsCollectionEnabled(true);
        client->setCrashCollectionEnabled(true);
        Log::info("FetchDataAsync");
    } catch (const std::exception& e) {
        // Reported, and the game goes on: an exception thrown back into the frame loop would end it.
        Log::error(std::string("[CloudController] Enabling collection failed: ") + e.what());
        LogCloudEvent("Cirrovel_Init_Error", "", "");
    }
}

void CloudController::LogCloudEvent(const std::string& name, const std::string& paramname,
                                    const std::string& value) {
    Log::info("[CloudController] init result " + std::to_string(static_cast<int>(isCloudInit)));
    // Before initialisation the event is dropped, not queued; only the result number above reaches
    // the log.
    if (isCloudInit != InitResult::Success) return;
    try {
        CloudClient* client = CloudClient::global();
        if (!client) throw std::runtime_error("no cloud client");
        client->logEvent(name, paramname, value);
        Log::info("[CloudController] Event: " + name);
    } catch (const std::exception& e) {
        Log::error("[CloudController] Event " + name + " lost: " + e.what());
    }
}

// Sends the click under a name of its own per button: "Play" becomes "BtnClickEvent_Play". A click
// before initialisation is dropped without any log line.
void CloudController::LogButtonClickEvent(const std::string& buttonName, const std::string& paramName,
                                          const std::string& value) {
    const std::string name = "BtnClickEvent_" + buttonName;
    if (isCloudInit != InitResult::Success) return;
    try {
        CloudClient* client = CloudClient::global();
        if (!client) throw std::runtime_error("no cloud client");
        client->logEvent(name, paramName, value);
        Log::info("[CloudController] Event: " + name + " " + paramName + " " + value);
    } catch (const std::exception& e) {
        Log::error("[CloudController] Event " + name + " lost: " + e.what());
    }
}

void CloudController::OnTokenReceived(const std::string& sender, const std::string& token) {
    (void)sender;
    (void)token; // a credential: it stays out of the log
    Log::info("[CloudController] Received a push registration token");
}

// Only the sender is logged; the message text is left out.
void CloudController::OnMessageReceived(const std::string& sender, const std::string& message) {
    (void)message;
    Log::info("Received a new message from: " + sender);
}

void CloudController::logEvent(const std::string& name, const std::string& paramname,
                               const std::string& value) {
    if (instance) instance->LogCloudEvent(name, paramname, value);
}

void CloudController::logButtonClick(const std::string& buttonName) {
    if (instance) instance->LogButtonClickEvent(buttonName);
}

} // namespace zeph
