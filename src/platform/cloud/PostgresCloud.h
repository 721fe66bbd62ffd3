#pragma once
// The PostgreSQL cloud backend, for a studio whose players outgrow one machine. Documents are JSONB; a
// merge-write is `jsonb` concatenation (||); increments and timestamps are worked out by the server
// (now() at time zone 'UTC'). The store lives in the schema "zeph_cloud", made by a versioned migration
// (zeph_cloud.schema_version) that migrate() runs as the database's owner (`zephrallo cloud-init URL`).
//
// Access rules live in the database: the game connects as a role that is a member of "zephrallo_game",
// which may only EXECUTE the store's SECURITY DEFINER functions; no table right is granted to it. The
// functions find the user from the secret (only its SHA-256 is stored), check the path and apply the same
// rules as the embedded backend. Every statement takes its values as parameters.
#include "platform/cloud/CloudBackend.h"

#include <memory>
#include <mutex>
#include <string>

struct pg_conn;

namespace zeph {

class PostgresCloud : public CloudBackend {
public:
    static constexpr int schemaVersion = 1;
    static constexpr const char* gameRole = "zephrallo_game";

    // `conninfo`: a postgresql:// URL or libpq's key=value form ("" takes libpq's PG* environment). The
    // connection is made at the first call and remade when it breaks.
    explicit PostgresCloud(std::string conninfo);
    ~PostgresCloud() override;

    // Creates or brings up to date the store's schema, its functions and the game's role: as the owner.
    CloudStatus migrate();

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
    std::string identity() const override { return identity_; }

    // The connection text with any password left out, for logs.
    static std::string redacted(const std::string& conninfo);

    class Query; // one parameterised call (PostgresCloud.cpp)

private:
    CloudStatus connect();
    CloudStatus write(const std::string& secret, const CloudPath& path, const CloudFields& fields,
                      bool create);

    std::string conninfo_;
    std::string identity_;
    std::mutex mutex_;
    pg_conn* conn_ = nullptr;
};

} // namespace zeph
