#pragma once
// What the cloud store speaks: users, document paths, field writes and the outcome of every call.
//
// A user is anonymous: the backend makes one on request and hands back its id and a secret. The client keeps
// both and proves who it is with the secret alone; an id the client names is never believed.
//
// Documents live at paths of collection/document segments ("users/DEV/levels/level_3"): an even number of
// segments names a document, the first two its player document. Segments are checked before any backend
// sees them (and again by the PostgreSQL functions): none empty, none "." or "..", no "/", no control
// characters, at most maxSegmentLength bytes, at most maxSegments of them.
//
// Timestamps are stored as UTC instants in ISO 8601 text with microseconds ("2026-12-25T15:27:07.123456Z"),
// the same in both backends, so text order is time order.
#include <nlohmann/json.hpp>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeph {

enum class CloudErrorKind {
    none,
    unavailable,     // no backend, or it cannot be reached
    unauthenticated, // no secret, or one the backend does not know
    denied,          // the access rules refuse the write
    invalidPath,     // a path that is no document path
    notFound,        // an update of a document that does not exist
    invalidArgument, // a field name or value the store cannot take
    fault,           // a failure switched on for a test (--cloud-fault)
    internal,        // the backend failed (a full disk, a broken connection mid-call)
};

const char* toString(CloudErrorKind kind);

struct CloudError {
    CloudErrorKind kind = CloudErrorKind::none;
    std::string message;
    explicit operator bool() const { return kind != CloudErrorKind::none; }
};

// A value or the error that stopped it.
template <class T> struct CloudResult {
    std::optional<T> value;
    CloudError error;
    bool ok() const { return !error; }
    static CloudResult failure(CloudErrorKind kind, std::string message) {
        return CloudResult{std::nullopt, CloudError{kind, std::move(message)}};
    }
};
struct CloudDone {};
using CloudStatus = CloudResult<CloudDone>;
inline CloudStatus cloudOk() {
    return CloudStatus{CloudDone{}, {}};
}

struct CloudUser {
    std::string userId;
    std::string secret;  // never logged
    bool reused = false; // the user kept from an earlier launch (not one made just now)
};

// One field of a write: a plain JSON value, a server-side increment of a number (a missing or non-number
// field counts as 0), or the server's current time.
struct FieldValue {
    enum class Kind { value, increment, serverTimestamp };
    Kind kind = Kind::value;
    nlohmann::json value; // Kind::value
    std::int64_t by = 0;  // Kind::increment

    FieldValue() = default;
    // Plain values read naturally in a field list: {"started", true}, {"gun", 3}, {"name", "x"}.
    template <class T>
    requires std::constructible_from<nlohmann::json, T> FieldValue(T&& v)
        : value(std::forward<T>(v)) {} // NOLINT(google-explicit-constructor)
    static FieldValue increment(std::int64_t by);
    static FieldValue serverTimestamp();
    // A client-side instant, stored in the same form as server timestamps.
    static FieldValue timestamp(std::chrono::system_clock::time_point at);
};
using CloudFields = std::vector<std::pair<std::string, FieldValue>>;

// "userId" of a player document names its owner.
inline constexpr const char* ownerField = "userId";

class CloudPath {
public:
    static constexpr std::size_t maxSegmentLength = 128;
    static constexpr std::size_t maxSegments = 16;

    // A document path, or why the text is none.
    static CloudResult<CloudPath> document(std::string_view text);
    static CloudResult<CloudPath> document(std::vector<std::string> segments);

    const std::vector<std::string>& segments() const { return segments_; }
    std::string text() const;               // segments joined by "/"
    std::string playerDocumentText() const; // the first two segments
    bool isPlayerDocument() const { return segments_.size() == 2; }

private:
    std::vector<std::string> segments_;
};

// Why a segment is refused, or "" when it is fine.
std::string segmentFault(std::string_view segment);
// Why a field name is refused (empty, over long, a control character), or "".
std::string fieldNameFault(std::string_view name);

// ISO 8601 UTC with microseconds and "Z".
std::string formatUtc(std::chrono::system_clock::time_point at);

// An analytics event as sent: one parameter, the client's time, the installation and (when signed in) the
// user.
struct CloudEvent {
    std::string name;
    std::string paramName;
    std::string paramValue;
    std::chrono::system_clock::time_point time;
    std::string installationId;
};

// A stored document as studio tools list it.
struct CloudDocument {
    std::string path;
    nlohmann::json body;
};

struct CloudEventCount {
    std::string name;
    long long count = 0;
};

struct PushMessage {
    std::string sender;
    std::string body;
};

} // namespace zeph
