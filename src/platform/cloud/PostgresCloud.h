#pragma once
// The PostgreSQL cloud backend, for a studio whose players outgrow one machine. Documents are JSONB; a
// merge-write is `jsonb` concatenation (||); increments and timestamps are worked out by the server
// (now() at time zone 'UTC'). The store lives in the schema "zeph_cloud", made by a versioned migration
// (zeph_cloud.schema_version) that migrate() runs as the database's owner (`zephrallo cloud-init URL`).
// The game brings the schema up to date itself when it connects as a login that may (the owner of the
// store's schema, or of a database without one); any other login that finds the schema missing or older
// takes the store as unavailable for the rest of its run, and says why in checkDependencies().
//
// Access rules live in the database: the game connects as a role that is a member of "zephrallo_game",
// which may only EXECUTE the store's SECURITY DEFINER functions; no table right is granted to it. The
// functions find the user from the secret (only its SHA-256 is stored), check the path and apply the same
// rules as the embedded backend. Every statement takes its values as parameters.
//
// The studio's listings (listDocuments, countEvents, for `zephrallo report`) are functions only members of
// "zephrallo_studio" may run; the game's role may not.
#include "platform/cloud/CloudBackend.h"

#include <memory>
#include <mutex>
#include <string>

struct pg_conn;

namespace zeph {

class PostgresCloud : public CloudBackend {
public:
    static constexpr int schemaVersion = 2;
    static constexpr const char* gameRole = "zephrallo_game";
    static constexpr const char* studioRole = "zephrallo_studio";

    // `conninfo`: a postgresql:// URL or libpq's key=value form ("" takes libpq's PG* environment). The
    // connection is made at the first call and remade when it breaks.
    explicit PostgresCloud(std::string conninfo);
    ~PostgresCloud() override;

    // Creates or brings up to date the store's schema, its functions and the game's and studio's roles, as
    // the owner: the migrations up to `upTo` (an older version only for tests of upgrades).
    CloudStatus migrate(int upTo = schemaVersion);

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
    std::string identity() const override { return identity_; }

    // The connection text with any password left out, for logs.
    static std::string redacted(const std::string& conninfo);

    class Query; // one parameterised call (PostgresCloud.cpp)

private:
    CloudStatus connect();
    // Connected, with the schema checked (and migrated when this login may) on the first connection. A
    // store this game cannot use fails every call as unavailable; `fullReason` says why and what to do.
    CloudStatus ready(bool fullReason = false);
    CloudStatus migrateLocked(int upTo);
    // The stored schema version (0 for none); unavailable when the server cannot be reached.
    CloudResult<int> storedVersion();
    bool mayMigrate();
    CloudStatus write(const std::string& secret, const CloudPath& path, const CloudFields& fields,
                      bool create);

    std::string conninfo_;
    std::string identity_;
    std::mutex mutex_;
    pg_conn* conn_ = nullptr;
    bool schemaChecked_ = false;
    CloudError schemaFault_; // why this run cannot use the store, once the check has found it
};

} // namespace zeph
