/*
 * Queues cloud calls as jobs and runs them one at a time on a single worker thread, which alone
 * uses the backend once it has started. A document read or write checks for a backend, then the
 * fault switch, the path and the signed-in user, before it asks the backend and posts the outcome
 * through the caller's poster. mutex_ guards the queue and the busy and stop flags; userMutex_
 * guards the user and the collection switches, so other threads can read those while a job runs.
 * Sign-in must be queued before the calls that need a user.
 */
#include "platform/cloud/CloudClient.h"

#include "platform/cloud/EmbeddedCloud.h"
#include "platform/cloud/PostgresCloud.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zeph {

namespace {
std::unique_ptr<CloudBackend> backendFor(const CloudClient::Config& c) {
    switch (c.settings.backend) {
    case CloudSettings::Backend::embedded:
        return std::make_unique<EmbeddedCloud>(
            (std::filesystem::path(c.dataFolder) / EmbeddedCloud::fileName).string());
    case CloudSettings::Backend::postgres:
        return std::make_unique<PostgresCloud>(c.settings.url);
    case CloudSettings::Backend::unavailable:
        return nullptr;
    }
    return nullptr;
}
} // namespace

// Names the backend without opening it. The text is stored beside the kept user and compared at
// the next sign-in, so a user made in one data folder is not offered to the store of another. The
// PostgreSQL address goes through redacted() first, because this text is written to disk and
// handed out by identity().
static std::string identityFor(const CloudClient::Config& c) {
    switch (c.settings.backend) {
    case CloudSettings::Backend::embedded:
        return "embedded:" + (std::filesystem::path(c.dataFolder) / EmbeddedCloud::fileName).string();
    case CloudSettings::Backend::postgres:
        return PostgresCloud::redacted(c.settings.url);
    case CloudSettings::Backend::unavailable:
        return "unavailable";
    }
    return "unavailable";
}

CloudClient::CloudClient(Config config) : config_(std::move(config)) {
    // Set before the thread starts, because jobs read identity_ and config_ without a lock;
    // neither is written after construction.
    identity_ = identityFor(config_);
    // The backend is opened on the worker, so that start-up never waits for a file or a server.
    worker_ = std::thread([this] {
        backend_ = backendFor(config_);
        run();
    });
}

CloudClient::CloudClient(Config config, std::unique_ptr<CloudBackend> backend)
    : config_(std::move(config)), backend_(std::move(backend)) {
    identity_ = backend_ ? backend_->identity() : "unavailable";
    worker_ = std::thread([this] { run(); });
}

CloudClient::~CloudClient() {
    // Pending calls get up to defaultFlushWait before stop_ is set; jobs still queued after that
    // are discarded unanswered. With a fault delay of 10 s, the flush gives up after 3 s and stop_
    // then cuts the delay short.
    flush();
    {
        // Changing stop_ under the mutex keeps the worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    stopped_.notify_all();
    // The join comes last, since the worker uses the members until run() returns.
    worker_.join();
}

void CloudClient::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // One wake-up is enough, as the worker is the only thread that waits on wake_.
    wake_.notify_one();
}

void CloudClient::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Tested before the queue, so a stop wins over jobs that are still waiting.
        if (stop_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job has left the queue but is not finished; busy_ keeps flush() from taking the
        // empty queue for idleness.
        busy_ = true;
        // Released while the job runs, so that callers can go on queueing during a slow call. A
        // job may also lock mutex_ itself, as applyFault() does, which would deadlock if it were
        // still held here.
        lock.unlock();
        try {
            job();
        } catch (const std::exception&) {
            // A backend that throws (no memory, no random bytes) loses that one call; the worker goes on.
        }
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

// Waits for an empty queue, so calls queued by other threads during the wait count too. Not for
// use inside a job: busy_ stays true while that job runs, so the wait would last its full time and
// return false.
bool CloudClient::flush(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, wait, [this] { return jobs_.empty() && !busy_; });
}

int CloudClient::addQuitFlush(Engine& engine) {
    // Looked up when the hook runs: the client in place then, if any, is the one to flush.
    return engine.addQuitHook("cloud flush", [&engine, self = this] {
        // self is only compared here, and used only when it is still the context's client; one
        // that was replaced or removed before the quit is left alone.
        if (engine.context().find<CloudClient>() == self) self->flush();
    });
}

CloudClient* CloudClient::global() {
    return EngineContext::current().find<CloudClient>();
}

CloudClient& CloudClient::installGlobal(std::unique_ptr<CloudClient> client) {
    return *EngineContext::current().set(std::move(client));
}

CloudError CloudClient::noBackend() const {
    return {CloudErrorKind::unavailable, "no cloud backend (--cloud unavailable)"};
}

// Runs on the worker, so a delay also holds back the jobs queued behind it. An error of kind none
// means that the call goes ahead: a fault with only a delay waits and then lets the real call
// through.
CloudError CloudClient::applyFault(const CloudFault& fault, const char* what) {
    if (fault.delaySeconds > 0.0) {
        // Cut short when the client ends, so that a long delay never holds up the game's exit.
        std::unique_lock lock(mutex_);
        // The wait gives up mutex_ while it sleeps, so enqueue() is not blocked by the delay. It
        // returns true only when stop_ is set, and false once the full delay has passed.
        if (stopped_.wait_for(lock, std::chrono::duration<double>(fault.delaySeconds),
                              [this] { return stop_; }))
            return {CloudErrorKind::unavailable, std::string(what) + " cut short: the cloud client ended"};
    }
    if (fault.fail) return {CloudErrorKind::fault, std::string(what) + " failed (--cloud-fault)"};
    return {};
}

// Needs neither a path nor a user, and no fault switch applies to it.
void CloudClient::checkDependencies(Poster to, Answer<CloudStatus> a) {
    enqueue([this, to, a] {
        CloudStatus s;
        if (!backend_)
            s.error = noBackend();
        else
            s = backend_->checkDependencies();
        answer(to, a, std::move(s));
    });
}

std::optional<CloudUser> CloudClient::currentUser() const {
    std::lock_guard lock(userMutex_);
    return user_;
}

std::optional<CloudUser> CloudClient::loadKeptUser() const {
    std::ifstream in(std::filesystem::path(config_.dataFolder) / userFileName);
    if (!in) return std::nullopt;
    // Exceptions are turned off: broken JSON gives a discarded value, which is no object and so
    // counts as no kept user.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* k) {
        return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : "";
    };
    // A missing or non-string entry reads as empty, so a partly filled file is refused as a whole,
    // like one that belongs to another backend.
    if (text("backend") != identity_ || text("userId").empty() || text("secret").empty()) return std::nullopt;
    return CloudUser{text("userId"), text("secret")};
}

void CloudClient::keepUser(const CloudUser& user) const {
    std::error_code ec;
    // File errors are collected in ec or end in a quiet return. The sign-in still succeeds then,
    // but the next launch may not find this user.
    std::filesystem::create_directories(config_.dataFolder, ec);
    // Written to a second file and renamed over the old one, so a failed write leaves the earlier
    // user file as it was.
    auto path = std::filesystem::path(config_.dataFolder) / userFileName;
    auto temp = path;
    temp += ".new";
    {
        // Made for this user only before the secret goes in.
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return;
        ::chmod(temp.c_str(), S_IRUSR | S_IWUSR);
        out << nlohmann::json{{"backend", identity_}, {"userId", user.userId}, {"secret", user.secret}}
                   .dump();
        // Flushed and checked before the rename, so that a full disk does not put a cut-off file
        // in place.
        if (!out.flush()) return;
    }
    std::filesystem::rename(temp, path, ec);
}

void CloudClient::signInAnonymously(Poster to, Answer<CloudResult<CloudUser>> a) {
    enqueue([this, to, a] {
        using R = CloudResult<CloudUser>;
        if (!backend_) return answer(to, a, R{std::nullopt, noBackend()});
        if (auto f = applyFault(config_.settings.faults.signin, "sign-in"))
            return answer(to, a, R{std::nullopt, f});
        R result;
        if (auto kept = loadKeptUser()) {
            auto who = backend_->authenticate(kept->secret);
            // The secret must lead to the very id in the file. On a mismatch, or when the backend
            // does not know the secret, result stays empty and a new user is made below.
            if (who.ok() && *who.value == kept->userId) {
                result = R{*kept, {}};
                result.value->reused = true;
            } else if (!who.ok() && who.error.kind != CloudErrorKind::unauthenticated) {
                // The backend is away: the kept user stays for a later launch.
                return answer(to, a, R{std::nullopt, who.error});
            }
        }
        // A fresh R has no error and therefore passes ok(), so the missing value has to be tested
        // as well.
        if (!result.ok() || !result.value) {
            result = backend_->createUser();
            // Only a new user is written; a reused one came from the file.
            if (result.ok()) keepUser(*result.value);
        }
        if (result.ok()) {
            // Stored before the answer is posted, so a callback already finds the user through
            // currentUser().
            std::lock_guard lock(userMutex_);
            user_ = result.value;
        }
        answer(to, a, std::move(result));
    });
}

void CloudClient::read(Poster to, std::string path, Answer<CloudResult<std::optional<nlohmann::json>>> a) {
    // The path is checked inside the job, so a bad path is reported through the same callback as
    // any other failure.
    enqueue([this, to, a, path = std::move(path)] {
        using R = CloudResult<std::optional<nlohmann::json>>;
        if (!backend_) return answer(to, a, R{std::nullopt, noBackend()});
        if (auto f = applyFault(config_.settings.faults.read, "read"))
            return answer(to, a, R{std::nullopt, f});
        auto p = CloudPath::document(path);
        if (!p.ok()) return answer(to, a, R{std::nullopt, p.error});
        // Looked up when the job runs, not when read() was called: a read queued right behind
        // signInAnonymously() finds the user that sign-in has just stored.
        auto user = currentUser();
        if (!user) return answer(to, a, R::failure(CloudErrorKind::unauthenticated, "not signed in"));
        answer(to, a, backend_->read(user->secret, *p.value));
    });
}

void CloudClient::mergeWrite(Poster to, std::string path, CloudFields fields, Answer<CloudStatus> a) {
    write(std::move(to), std::move(path), std::move(fields), std::move(a), true);
}

void CloudClient::update(Poster to, std::string path, CloudFields fields, Answer<CloudStatus> a) {
    write(std::move(to), std::move(path), std::move(fields), std::move(a), false);
}

// Shared by mergeWrite() and update(); create picks the backend call, and both obey the one
// "write" fault switch.
void CloudClient::write(Poster to, std::string path, CloudFields fields, Answer<CloudStatus> a, bool create) {
    enqueue([this, to, a, create, path = std::move(path), fields = std::move(fields)] {
        if (!backend_) return answer(to, a, CloudStatus{std::nullopt, noBackend()});
        if (auto f = applyFault(config_.settings.faults.write, "write"))
            return answer(to, a, CloudStatus{std::nullopt, f});
        auto p = CloudPath::document(path);
        if (!p.ok()) return answer(to, a, CloudStatus{std::nullopt, p.error});
        auto user = currentUser();
        if (!user)
            return answer(to, a, CloudStatus::failure(CloudErrorKind::unauthenticated, "not signed in"));
        answer(to, a,
               create ? backend_->mergeWrite(user->secret, *p.value, fields)
                      : backend_->update(user->secret, *p.value, fields));
    });
}

void CloudClient::logEvent(std::string name, std::string paramName, std::string paramValue) {
    // The time is taken on the calling thread, so an event that waits behind slow jobs keeps the
    // moment it was logged.
    CloudEvent e{std::move(name), std::move(paramName), std::move(paramValue),
                 std::chrono::system_clock::now(), config_.installationId};
    // The switch as it reads when the event is logged, not when the worker gets to it.
    if (!analyticsCollectionEnabled()) return;
    enqueue([this, e = std::move(e)] {
        if (!backend_) {
            ++eventFailures_;
            return;
        }
        auto user = currentUser();
        if (!backend_->logEvent(user ? user->secret : "", e).ok()) ++eventFailures_;
    });
}

void CloudClient::pushCollection() {
    // The switches are read when the job runs. After a quick off and on, both jobs may send "on",
    // and the last job always sends the latest state.
    enqueue([this] {
        bool analytics, crash;
        {
            // Copied out so that the lock is free during the backend call; otherwise
            // analyticsCollectionEnabled() would wait for the backend.
            std::lock_guard lock(userMutex_);
            analytics = analytics_;
            crash = crashReports_;
        }
        if (backend_) backend_->setCollection(config_.installationId, analytics, crash);
    });
}

void CloudClient::setAnalyticsCollectionEnabled(bool on) {
    {
        std::lock_guard lock(userMutex_);
        analytics_ = on;
    }
    pushCollection();
}

void CloudClient::setCrashCollectionEnabled(bool on) {
    {
        std::lock_guard lock(userMutex_);
        crashReports_ = on;
    }
    pushCollection();
}

bool CloudClient::analyticsCollectionEnabled() const {
    std::lock_guard lock(userMutex_);
    return analytics_;
}

// Like the document calls it needs a signed-in user, but no fault switch covers push.
void CloudClient::registerPush(Poster to, Answer<CloudResult<std::string>> a) {
    enqueue([this, to, a] {
        using R = CloudResult<std::string>;
        if (!backend_) return answer(to, a, R{std::nullopt, noBackend()});
        auto user = currentUser();
        if (!user) return answer(to, a, R::failure(CloudErrorKind::unauthenticated, "not signed in"));
        answer(to, a, backend_->registerPush(user->secret));
    });
}

void CloudClient::takePushMessages(Poster to, Answer<CloudResult<std::vector<PushMessage>>> a) {
    enqueue([this, to, a] {
        using R = CloudResult<std::vector<PushMessage>>;
        if (!backend_) return answer(to, a, R{std::nullopt, noBackend()});
        auto user = currentUser();
        if (!user) return answer(to, a, R::failure(CloudErrorKind::unauthenticated, "not signed in"));
        answer(to, a, backend_->takePushMessages(user->secret));
    });
}

} // namespace zeph
