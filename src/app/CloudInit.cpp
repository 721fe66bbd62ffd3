/*
 * Brings the cloud store's schema up to date through PostgresCloud and reports the outcome in one
 * line.
 */
#include "app/CloudInit.h"

#include "platform/cloud/PostgresCloud.h"

namespace zeph {

int cloudInitCommand(const std::string& url, std::FILE* out) {
    PostgresCloud store(url);
    // Both messages print this form instead of url, since a PostgreSQL URL can carry a password.
    const std::string where = PostgresCloud::redacted(url);
    if (auto r = store.migrate(); !r.ok()) {
        std::fprintf(out, "cloud-init %s: %s\n", where.c_str(), r.error.message.c_str());
        return 1;
    }
    std::fprintf(
        out,
        "cloud-init %s: the cloud store is at schema version %d; the game's logins need the role %s, the "
        "report's the role %s\n",
        where.c_str(), PostgresCloud::schemaVersion, PostgresCloud::gameRole, PostgresCloud::studioRole);
    return 0;
}

} // namespace zeph
