#pragma once
// The game's door to the cloud: every call runs on the client's worker thread, in the order made, and its
// answer comes back on the main thread through the owner-bound completion queue (Engine::poster(owner)),
// or is dropped when the owner has gone. A callback may be empty: the call is then made and not answered.
//
// The anonymous user is kept across launches in "cloud-user.json" in the data folder (readable by this
// user only), with the backend it belongs to: signInAnonymously() reuses it when the backend still knows
// its secret, and asks for a new one otherwise. Calls made before sign-in that need a user fail as
// unauthenticated; analytics events are sent without one.
//
// Analytics collection is on until switched off; events logged while it is off are dropped, as a phone
// SDK does. Both switches are recorded in the backend for the installation.
//
// At quit the pending calls are given a bounded time to finish (addQuitFlush); the destructor does the same.
#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudSettings.h"
#include "platform/core/Completions.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zeph {

class Engine;

class CloudClient {
public:
    static constexpr std::chrono::milliseconds defaultFlushWait{3000};
    static constexpr const char* userFileName = "cloud-user.json";

    struct Config {
        CloudSettings settings;
        std::string dataFolder;     // where cloud.sqlite3 and the kept user live
        std::string installationId; // the device's installation id, sent with events
    };

    // The backend the settings name (none for "unavailable"); it is opened on the worker.
    explicit CloudClient(Config config);
    // A given backend (tests, tools); null stands for an unavailable one.
    CloudClient(Config config, std::unique_ptr<CloudBackend> backend);
    ~CloudClient();
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    template <class T> using Answer = std::function<void(T)>;
    using Poster = Completions::Poster;

    void checkDependencies(Poster to, Answer<CloudStatus> answer);
    void signInAnonymously(Poster to, Answer<CloudResult<CloudUser>> answer);
    // The signed-in user, once sign-in has finished (any thread).
    std::optional<CloudUser> currentUser() const;

    // `path` is "collection/document[/collection/document...]".
    void read(Poster to, std::string path, Answer<CloudResult<std::optional<nlohmann::json>>> answer);
    void mergeWrite(Poster to, std::string path, CloudFields fields, Answer<CloudStatus> answer);
    void update(Poster to, std::string path, CloudFields fields, Answer<CloudStatus> answer);

    // One analytics event with one parameter; failures are only counted (eventFailures()).
    void logEvent(std::string name, std::string paramName, std::string paramValue);
    void setAnalyticsCollectionEnabled(bool on);
    void setCrashCollectionEnabled(bool on);
    bool analyticsCollectionEnabled() const;

    void registerPush(Poster to, Answer<CloudResult<std::string>> answer);
    void takePushMessages(Poster to, Answer<CloudResult<std::vector<PushMessage>>> answer);

    // The client of the engine that runs now (its context's), put in place by the game at start-up; nullptr
    // when none was, and the game's cloud parts then act as with an unavailable backend.
    static CloudClient* global();
    static CloudClient& installGlobal(std::unique_ptr<CloudClient> client);

    // Waits until every call made so far has finished, or `wait` has passed; true when none is left.
    bool flush(std::chrono::milliseconds wait = defaultFlushWait);
    // Flushes when the engine quits; returns the hook's id.
    int addQuitFlush(Engine& engine);

    std::size_t eventFailures() const { return eventFailures_.load(); }
    const std::string& identity() const { return identity_; }

private:
    void enqueue(std::function<void()> job);
    void write(Poster to, std::string path, CloudFields fields, Answer<CloudStatus> answer, bool create);
    void run();
    // Applies a fault switch: waits its delay, and gives the failure when it fails.
    CloudError applyFault(const CloudFault& fault, const char* what);
    CloudError noBackend() const;
    void pushCollection();
    std::optional<CloudUser> loadKeptUser() const;
    void keepUser(const CloudUser& user) const;
    template <class T> static void answer(const Poster& to, const Answer<T>& a, T value) {
        if (a) to.post([a, v = std::move(value)]() { a(v); });
    }

    Config config_;
    std::unique_ptr<CloudBackend> backend_; // used on the worker only
    std::string identity_;

    mutable std::mutex userMutex_;
    std::optional<CloudUser> user_;
    bool analytics_ = true, crashReports_ = true; // guarded by userMutex_
    std::atomic<std::size_t> eventFailures_{0};

    std::mutex mutex_;
    std::condition_variable wake_, idle_, stopped_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false, stop_ = false;
    std::thread worker_;
};

} // namespace zeph
