#pragma once
// Which cloud backend the game uses, and the failures a test can switch on.
//
//   --cloud embedded                   the default: cloud.sqlite3 in the data folder
//   --cloud unavailable                no backend: every call fails as unavailable, the game plays on
//   --cloud postgresql://user@host/db  the studio's PostgreSQL store (postgres:// too)
//
//   --cloud-fault "KIND [fail] [delay=S]"   KIND is signin, read or write. Alone, those calls fail; with
//                                          delay=S they answer S seconds late (and still fail with "fail").
//                                          Given once per kind.
#include <optional>
#include <string>
#include <string_view>

namespace zeph {

struct CloudFault {
    bool fail = false;
    double delaySeconds = 0.0;
    bool active() const { return fail || delaySeconds > 0.0; }
};

struct CloudFaults {
    CloudFault signin, read, write;
    // Adds one --cloud-fault text; "" when it was taken, else why not (nothing is changed then).
    std::string add(std::string_view text);
};

struct CloudSettings {
    enum class Backend { embedded, unavailable, postgres };
    Backend backend = Backend::embedded;
    std::string url; // Backend::postgres
    CloudFaults faults;

    static constexpr double longestDelay = 3600.0;

    // One --cloud text; "" when it was taken, else why not.
    std::string setBackend(std::string_view text);
};

} // namespace zeph
