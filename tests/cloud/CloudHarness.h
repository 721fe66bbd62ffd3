#pragma once
// The two cloud backends for one suite of tests: an embedded store in a temporary folder, and the PostgreSQL
// store of the throwaway server that pg_virtualenv starts (its PG* variables name it). Without that server
// the PostgreSQL half is skipped, with the reason.
#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/EmbeddedCloud.h"
#include "platform/cloud/PostgresCloud.h"
#include "platform/core/Completions.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zeph::test {

enum class Backend { embedded, postgres };

inline std::string backendName(Backend b) {
    return b == Backend::embedded ? "Embedded" : "Postgres";
}

// A word no other test of this run uses, for ids and paths.
std::string uniqueWord(const std::string& prefix);

// Why the PostgreSQL half cannot run here, or "" when it can.
std::string postgresUnavailableReason();

// The studio's side of one backend: opens game-side backends and looks into the tables.
class StoreHarness {
public:
    virtual ~StoreHarness() = default;
    // A new game-side backend (a new client's connection) on the same store.
    virtual std::unique_ptr<CloudBackend> open() = 0;
    // The studio's read-only side of the store, as `zephrallo report` opens it.
    virtual std::unique_ptr<CloudBackend> studio() = 0;
    // A count from the studio's side: "SELECT count(*) FROM <table> WHERE <column> = value".
    virtual long long count(const std::string& table, const std::string& column,
                            const std::string& value) = 0;
    // Queues a push message for a token, as the studio does.
    virtual void queuePush(const std::string& token, const std::string& sender, const std::string& body) = 0;
    // Removes every user, as a store wiped by the studio.
    virtual void forgetUsers() = 0;
};

std::unique_ptr<StoreHarness> makeHarness(Backend backend);

// The main thread's end of a client: a completion queue and an owner to post to.
class MainThread {
public:
    MainThread() : queue_(std::make_shared<Completions>()) {}
    Completions::Poster poster() { return queue_->posterFor(owner_); }
    // Runs what has come back until `done` is true (at most 30 s).
    template <class F> bool runUntil(F done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            std::vector<Completions::Entry> entries;
            queue_->takeAll(entries);
            for (auto& e : entries)
                if (!e.token.expired()) e.run();
            if (std::chrono::steady_clock::now() > until) return false;
            if (entries.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits for the one answer of a call made with `call(poster, answer)`.
    template <class T, class Call> T await(Call call) {
        std::optional<T> got;
        call(poster(), [&](T v) { got = std::move(v); });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); })) << "no answer within 30 s";
        return got ? std::move(*got) : T{};
    }

private:
    std::shared_ptr<Completions> queue_;
    Trackable owner_;
};

} // namespace zeph::test
