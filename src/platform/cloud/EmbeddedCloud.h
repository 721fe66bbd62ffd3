#pragma once
// The embedded cloud backend: one SQLite file (cloud.sqlite3 in the data folder), so the game needs no
// server. Documents are JSON text under their path; the access rules are applied here, in the transaction
// that writes. Several backends (one per client or thread) may open the same file: within a process they
// take turns; another process's writer is waited for up to ten seconds.
//
// Tables a studio can query: users (id, secret_hash, created), documents (path, body, updated), events
// (name, param_name, param_value, client_time, installation_id, user_id, received), collection
// (installation_id, analytics, crash_reports, changed), push_tokens and push_messages.
#include "platform/cloud/CloudBackend.h"
#include "platform/storage/SqliteConnection.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace zeph {

// A lock taken in the order asked for: under load every waiter gets its turn (std::mutex lets one thread
// take it again and again while others starve).
class TurnLock {
public:
    void lock();
    void unlock();

private:
    std::mutex mutex_;
    bool held_ = false;
    std::deque<std::condition_variable*> waiting_;
    std::condition_variable* handedTo_ = nullptr;
};

class EmbeddedCloud : public CloudBackend {
public:
    static constexpr int schemaVersion = 1;
    static constexpr const char* fileName = "cloud.sqlite3";

    // Opens (or makes) the store at `path`; a failure shows in checkDependencies() and every call.
    explicit EmbeddedCloud(std::string path);
    ~EmbeddedCloud() override;

    CloudStatus checkDependencies() override;
    CloudResult<CloudUser> createUser() override;
    CloudResult<std::string> authenticate(const std::string& secret) override;
    CloudResult<std::optional<nlohmann::json>> read(const std::string& secret,
                                                    const CloudPath& path) override;
    CloudStatus mergeWrite(const std::string& secret, const CloudPath& path,
                           const CloudFields& fields) override;
    CloudStatus update(const std::string& secret, const CloudPath& path, const CloudFields& fields) override;
    CloudStatus logEvent(const std::string& secret, const CloudEvent& event) override;
    CloudStatus setCollection(const std::string& installationId, bool analytics, bool crashReports) override;
    CloudResult<std::string> registerPush(const std::string& secret) override;
    CloudResult<std::vector<PushMessage>> takePushMessages(const std::string& secret) override;
    CloudResult<std::vector<CloudDocument>> listDocuments(const std::string& prefix) override;
    CloudResult<std::vector<CloudEventCount>> countEvents() override;
    std::string identity() const override { return "embedded:" + path_; }

    // The studio's side of push messaging: queues a message for a registration token.
    CloudStatus queuePushMessage(const std::string& token, const std::string& sender,
                                 const std::string& body);

private:
    CloudStatus open();
    CloudStatus write(const std::string& secret, const CloudPath& path, const CloudFields& fields,
                      bool create);
    CloudResult<std::string> userFor(const std::string& secret);

    std::string path_;
    // One call at a time on the connection, and on the file among the backends of this process that share
    // it: they queue here instead of in SQLite's busy wait, which sleeps and gives up unfairly under load.
    std::shared_ptr<TurnLock> fileMutex_;
    SqliteConnection db_;
    CloudStatus opened_;
};

} // namespace zeph
