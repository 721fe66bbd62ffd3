#pragma once
// An engine with a cloud client on the embedded store in a temporary folder. The store is wrapped so that
// a test sees every event sent and can hand the push service messages; frames run until a condition holds.
#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/EmbeddedCloud.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/storage/PreferenceStore.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeph::test {

// What the wrapped store has seen, shared with the test (the backend lives on the client's worker).
struct StoreLog {
    std::mutex mutex;
    std::vector<CloudEvent> events;
    std::vector<std::string> tokens;
    std::vector<PushMessage> pending; // handed out by the next takePushMessages
    int writes = 0;

    std::vector<CloudEvent> sent() {
        std::lock_guard lock(mutex);
        return events;
    }
};

class RecordingCloud : public CloudBackend {
public:
    RecordingCloud(std::unique_ptr<CloudBackend> inner, std::shared_ptr<StoreLog> log)
        : inner_(std::move(inner)), log_(std::move(log)) {}

    CloudStatus checkDependencies() override { return inner_->checkDependencies(); }
    CloudResult<CloudUser> createUser() override { return inner_->createUser(); }
    CloudResult<std::string> authenticate(const std::string& s) override { return inner_->authenticate(s); }
    CloudResult<std::optional<nlohmann::json>> read(const std::string& s, const CloudPath& p) override {
        return inner_->read(s, p);
    }
    CloudStatus mergeWrite(const std::string& s, const CloudPath& p, const CloudFields& f) override {
        countWrite();
        return inner_->mergeWrite(s, p, f);
    }
    CloudStatus update(const std::string& s, const CloudPath& p, const CloudFields& f) override {
        countWrite();
        return inner_->update(s, p, f);
    }
    CloudStatus logEvent(const std::string& s, const CloudEvent& e) override {
        auto r = inner_->logEvent(s, e);
        std::lock_guard lock(log_->mutex);
        if (r.ok()) log_->events.push_back(e);
        return r;
    }
    CloudStatus setCollection(const std::string& i, bool a, bool c) override {
        return inner_->setCollection(i, a, c);
    }
    CloudResult<std::string> registerPush(const std::string& s) override {
        auto r = inner_->registerPush(s);
        std::lock_guard lock(log_->mutex);
        if (r.ok()) log_->tokens.push_back(*r.value);
        return r;
    }
    CloudResult<std::vector<PushMessage>> takePushMessages(const std::string&) override {
        std::lock_guard lock(log_->mutex);
        CloudResult<std::vector<PushMessage>> r{std::move(log_->pending), {}};
        log_->pending.clear();
        return r;
    }
    std::string identity() const override { return inner_->identity(); }

private:
    void countWrite() {
        std::lock_guard lock(log_->mutex);
        ++log_->writes;
    }
    std::unique_ptr<CloudBackend> inner_;
    std::shared_ptr<StoreLog> log_;
};

struct CloudWorldOptions {
    bool available = true; // false: the client has no backend, as with --cloud unavailable
    std::string faults;    // a --cloud-fault switch, when given
    std::string folder;    // a data folder kept across launches (its preferences too); else a fresh one
};

class CloudWorld {
public:
    TempDir data;
    Engine engine;
    std::shared_ptr<StoreLog> store = std::make_shared<StoreLog>();
    CloudClient* client = nullptr;

    explicit CloudWorld(CloudWorldOptions options = {}) {
        Log::setEcho(false);
        Log::clear();
        const std::string dir = options.folder.empty() ? data.path().string() : options.folder;
        Device::setDataDir(dir);
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(
            options.folder.empty() ? ":memory:"
                                   : (std::filesystem::path(dir) / "preferences.sqlite3").string()));
        CloudSettings settings;
        if (!options.faults.empty()) {
            EXPECT_EQ(settings.faults.add(options.faults), "");
        }
        std::unique_ptr<CloudBackend> backend;
        if (options.available)
            backend = std::make_unique<RecordingCloud>(
                std::make_unique<EmbeddedCloud>(
                    (std::filesystem::path(dir) / EmbeddedCloud::fileName).string()),
                store);
        client = &CloudClient::installGlobal(std::make_unique<CloudClient>(
            CloudClient::Config{settings, dir, "install-1"}, std::move(backend)));
    }

    // Runs frames of 1/60 s until `done` holds, at most `seconds` of real time; false when it never did.
    bool runUntil(const std::function<bool()>& done, double seconds = 20.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine.frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs `frames` frames, and lets the client finish what they asked of it.
    void settle(int frames = 5) {
        for (int i = 0; i < frames; ++i)
            engine.frame(1.0f / 60.0f);
        client->flush();
        for (int i = 0; i < 3; ++i)
            engine.frame(1.0f / 60.0f);
    }
};

} // namespace zeph::test
