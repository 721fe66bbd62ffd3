/*
 * Builds and checks the values that pass between the client and its backends: field writes,
 * document paths, timestamps and user secrets. Path text is split into segments, each segment is
 * checked, and only then does a CloudPath holding them come into being. Failures come back as a
 * CloudResult or a reason text, except in the two secret functions, which throw when OpenSSL
 * fails.
 */
#include "platform/cloud/CloudTypes.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/cloud/CloudBackend.h"

#include <ctime>
#include <stdexcept>

namespace zeph {

const char* toString(CloudErrorKind kind) {
    switch (kind) {
    case CloudErrorKind::none:
        return "none";
    case CloudErrorKind::unavailable:
        return "unavailable";
    case CloudErrorKind::unauthenticated:
        return "unauthenticated";
    case CloudErrorKind::denied:
        return "denied";
    case CloudErrorKind::invalidPath:
        return "invalid path";
    case CloudErrorKind::notFound:
        return "not found";
    case CloudErrorKind::invalidArgument:
        return "invalid argument";
    case CloudErrorKind::fault:
        return "fault";
    case CloudErrorKind::internal:
        return "internal";
    }
    return "?";
}

FieldValue FieldValue::increment(std::int64_t by) {
    FieldValue v;
    v.kind = Kind::increment;
    v.by = by;
    return v;
}

// Carries only the kind; value stays null, since the time is the server's to fill in.
FieldValue FieldValue::serverTimestamp() {
    FieldValue v;
    v.kind = Kind::serverTimestamp;
    return v;
}

FieldValue FieldValue::timestamp(std::chrono::system_clock::time_point at) {
    // Becomes a plain string value through the converting constructor, so its kind is value and
    // not serverTimestamp.
    return FieldValue(formatUtc(at));
}

std::string segmentFault(std::string_view s) {
    if (s.empty()) return "an empty segment";
    if (s == "." || s == "..") return "a segment \"" + std::string(s) + "\"";
    // Counts bytes, not characters: a name in UTF-8 with two-byte letters reaches the limit of 128
    // after 64 of them.
    if (s.size() > CloudPath::maxSegmentLength)
        return "a segment longer than " + std::to_string(CloudPath::maxSegmentLength) + " bytes";
    // Read as unsigned char because bytes from 0x80 up, as in UTF-8 letters, would be negative in
    // a signed char and be refused as control characters.
    for (unsigned char c : s) {
        if (c == '/') return "a \"/\" inside a segment";
        if (c < 0x20 || c == 0x7f) return "a control character in a segment";
    }
    return "";
}

std::string fieldNameFault(std::string_view name) {
    if (name.empty()) return "an empty field name";
    if (name.size() > CloudPath::maxSegmentLength) return "a field name longer than 128 bytes";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "a control character in a field name";
    return "";
}

// Both overloads end here, so these checks hold for each path that document() returns: "users/DEV"
// has two segments and passes, while "users/DEV/levels" has three and names a collection.
CloudResult<CloudPath> CloudPath::document(std::vector<std::string> segments) {
    using R = CloudResult<CloudPath>;
    if (segments.empty()) return R::failure(CloudErrorKind::invalidPath, "an empty path");
    if (segments.size() % 2 != 0)
        return R::failure(CloudErrorKind::invalidPath, "an odd number of segments names a collection");
    if (segments.size() > maxSegments)
        return R::failure(CloudErrorKind::invalidPath,
                          "more than " + std::to_string(maxSegments) + " segments");
    for (const auto& s : segments)
        if (auto why = segmentFault(s); !why.empty()) return R::failure(CloudErrorKind::invalidPath, why);
    CloudPath p;
    p.segments_ = std::move(segments);
    return R{std::move(p), {}};
}

// Empty pieces are kept, not skipped, so stray slashes are refused: "users/DEV/" splits into three
// segments and fails as an odd number, and "users//levels/a" fails on its empty segment.
CloudResult<CloudPath> CloudPath::document(std::string_view text) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        auto slash = text.find('/', start);
        segments.emplace_back(
            text.substr(start, slash == std::string_view::npos ? text.npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Empty text leaves the loop with one empty segment; clearing it makes the error say "an empty
    // path" and not "an odd number".
    if (text.empty()) segments.clear();
    return document(std::move(segments));
}

std::string CloudPath::text() const {
    std::string out;
    for (const auto& s : segments_) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

// Needs a path made by document(), which has at least two segments; a default-constructed
// CloudPath has none to index.
std::string CloudPath::playerDocumentText() const {
    return segments_[0] + "/" + segments_[1];
}

std::string formatUtc(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    auto micros = duration_cast<microseconds>(at.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    long fraction = static_cast<long>(micros % 1000000);
    // Division rounds toward zero, so instants before 1970 leave a negative fraction. One
    // microsecond before the epoch gives 0 seconds and -1, corrected to -1 seconds and 999999:
    // "1969-12-31T23:59:59.999999Z".
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    // Each number is padded with zeros to a fixed width, which is what makes text order match time
    // order for four-digit years.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, fraction);
    return text;
}

namespace {
std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High four bits first: the byte 0xa7 becomes "a7".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}
} // namespace

// 32 random bytes give a secret of 64 hex digits. RAND_bytes returns 1 only on success, and
// throwing keeps a half-filled buffer from becoming a secret.
std::string newCloudSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no strong random bytes for a secret");
    return hex(bytes, sizeof bytes);
}

// Hashes the secret's text as given, meaning the hex digits and not the bytes behind them. The
// 32-byte digest comes back as 64 hex digits.
std::string cloudSecretHash(const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, length);
}

} // namespace zeph

namespace zeph {

// Answers with a failure and not an empty list, so a caller can tell "not offered" from "no
// documents"; countEvents() does the same.
CloudResult<std::vector<CloudDocument>> CloudBackend::listDocuments(const std::string&) {
    return CloudResult<std::vector<CloudDocument>>::failure(CloudErrorKind::unavailable,
                                                            "this backend offers no document listing");
}

CloudResult<std::vector<CloudEventCount>> CloudBackend::countEvents() {
    return CloudResult<std::vector<CloudEventCount>>::failure(CloudErrorKind::unavailable,
                                                              "this backend offers no event counts");
}

} // namespace zeph
