#pragma once
// One cloud backend, called synchronously on a worker thread (CloudClient runs every call off the main
// thread). Every call but createUser() and the dependency check proves the user with the secret the backend
// issued; the backend finds the user from it and applies the access rules itself:
//   - a user writes only under a player document (the first two segments of the path) that does not exist
//     yet or whose "userId" is theirs (a document without "userId" is nobody's yet, and may be claimed);
//   - a write of the player document itself may set "userId" only to the writer's own id.
// A merge-write creates the document if needed and changes only the top-level fields it names; an update
// does the same on an existing document and fails as notFound when there is none. Increments and server
// timestamps are worked out inside the backend's transaction, so concurrent writers never lose a count.
//
// One backend object serves one thread at a time; several objects (clients) may share one store.
#include "platform/cloud/CloudTypes.h"

#include <string>
#include <vector>

namespace zeph {

class CloudBackend {
public:
    virtual ~CloudBackend() = default;

    // "available" when the store can be opened and has its current schema; the failure says why not.
    virtual CloudStatus checkDependencies() = 0;
    // A new anonymous user and its secret.
    virtual CloudResult<CloudUser> createUser() = 0;
    // The id of the user a secret belongs to.
    virtual CloudResult<std::string> authenticate(const std::string& secret) = 0;

    // The document, or an empty optional when it does not exist.
    virtual CloudResult<std::optional<nlohmann::json>> read(const std::string& secret,
                                                            const CloudPath& path) = 0;
    virtual CloudStatus mergeWrite(const std::string& secret, const CloudPath& path,
                                   const CloudFields& fields) = 0;
    virtual CloudStatus update(const std::string& secret, const CloudPath& path,
                               const CloudFields& fields) = 0;

    // Analytics: `secret` may be empty (an event before sign-in); a non-empty one must be valid.
    virtual CloudStatus logEvent(const std::string& secret, const CloudEvent& event) = 0;
    // The collection switches of an installation, recorded where the studio can see them.
    virtual CloudStatus setCollection(const std::string& installationId, bool analytics,
                                      bool crashReports) = 0;

    // Push messaging, simulated: a registration token for the user, and the messages queued for it since
    // the last call (each given once).
    virtual CloudResult<std::string> registerPush(const std::string& secret) = 0;
    virtual CloudResult<std::vector<PushMessage>> takePushMessages(const std::string& secret) = 0;

    // Studio tools, read-only and with no user: the documents whose path starts with `prefix`, and the
    // number of analytics events by name. A backend that offers no such listing says so as unavailable.
    virtual CloudResult<std::vector<CloudDocument>> listDocuments(const std::string& prefix);
    virtual CloudResult<std::vector<CloudEventCount>> countEvents();

    // Who this backend is, for keeping users apart across backends ("embedded:/path",
    // "postgresql://host/db"); holds no password.
    virtual std::string identity() const = 0;
};

// A fresh secret from the system's strong random source, as hex.
std::string newCloudSecret();
// The SHA-256 of a secret, as the stores keep it (hex).
std::string cloudSecretHash(const std::string& secret);

} // namespace zeph
