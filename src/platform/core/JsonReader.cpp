/*
 * Converts single JSON values to plain C++ values and gathers what went wrong as text. Each
 * readJson overload tests the stored JSON type first, then the range, and assigns its output last,
 * so a failed read leaves the output alone. Failures go through wrongType, check or error; the
 * first two end in error, which builds the line and appends it to the caller's list. JsonBound
 * decides whether a number is allowed and words the rule that check reports when it is not.
 */
#include "platform/core/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace zeph {

namespace {

// Whole limits as whole numbers ("0", not "0.000000"); others as short as they read.
std::string number(double v) {
    // The 1e15 cap keeps the cast to long long in range and exact. Anything else falls to %g,
    // which gives six significant digits, so 0.5 reads "0.5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

bool JsonBound::allows(double value) const {
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. For
    // above(0).atMost(9), 9 passes, 9.5 stops here and 0 fails the lower test below.
    if (upper && !(value <= *upper)) return false;
    switch (kind) {
    case Kind::atLeast:
        return value >= limit;
    case Kind::above:
        return value > limit;
    case Kind::none:
        break;
    }
    return true;
}

std::string JsonBound::rule() const {
    switch (kind) {
    case Kind::atLeast:
        if (upper) return "must be from " + number(limit) + " to " + number(*upper);
        return "must be " + number(limit) + " or more";
    case Kind::above:
        if (upper) return "must be more than " + number(limit) + " and at most " + number(*upper);
        return "must be more than " + number(limit);
    case Kind::none:
        break;
    }
    // Reached with no lower limit. The empty text belongs to a bound that allows everything, so
    // check never reports it.
    if (upper) return "must be at most " + number(*upper);
    return {};
}

JsonReader::JsonReader(Mode mode, std::vector<std::string>& errors, std::string source)
    : mode_(mode), errors_(errors), source_(std::move(source)) {}

void JsonReader::error(std::string_view path, std::string_view what) {
    std::string line;
    // Empty parts are skipped together with their separator: source "a.json", no section and path
    // "delay" give "a.json: delay: " before the message.
    for (std::string_view part : {std::string_view(source_), std::string_view(section_), path})
        if (!part.empty()) {
            line += part;
            line += ": ";
        }
    line += what;
    // One error, one line: a key or text from the document may hold a line break or another control byte.
    std::string printable;
    for (char ch : line) {
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would
        // be negative and get escaped. With it they pass through, while a line feed becomes \x0a.
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) {
            printable += ch;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(ch)));
        printable += escaped;
    }
    errors_.push_back(std::move(printable));
}

bool JsonReader::wrongType(std::string_view path, std::string_view expected, const Json& j) {
    error(path, "expected " + std::string(expected) + ", found " + j.type_name());
    return false;
}

bool JsonReader::check(std::string_view path, double value, JsonBound bound) {
    if (bound.allows(value)) return true;
    error(path, bound.rule());
    return false;
}

std::string JsonReader::member(std::string_view path, std::string_view key) {
    std::string s(path);
    if (!s.empty()) s += '.';
    s += key;
    return s;
}

std::string JsonReader::element(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, bool& out) {
    if (!j.is_boolean()) return r.wrongType(path, "true or false", j);
    out = j.get<bool>();
    return true;
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, int& out) {
    if (!j.is_number_integer()) return r.wrongType(path, "a whole number", j);
    // The library keeps signed and unsigned whole numbers apart, so each is compared in its own
    // 64-bit type. Reading 18446744073709551615 as signed would turn it into -1, which would
    // wrongly fit an int.
    bool fits = j.is_number_unsigned()
                    ? j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                    : j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          j.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        r.error(path, "out of range");
        return false;
    }
    out = int(j.get<std::int64_t>());
    return true;
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, unsigned& out) {
    if (!j.is_number_integer()) return r.wrongType(path, "a whole number", j);
    // Parsed numbers without a minus sign are stored as unsigned, so -1 fails the first test and
    // 4294967296 fails the second where unsigned has 32 bits.
    if (!j.is_number_unsigned() || j.get<std::uint64_t>() > std::numeric_limits<unsigned>::max()) {
        r.error(path,
                "must be a whole number from 0 to " + std::to_string(std::numeric_limits<unsigned>::max()));
        return false;
    }
    out = unsigned(j.get<std::uint64_t>());
    return true;
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, double& out) {
    if (!j.is_number()) return r.wrongType(path, "a number", j);
    double d = j.get<double>();
    // JSON text cannot spell NaN or infinity, but a Json value built in code can hold either.
    if (!std::isfinite(d)) {
        r.error(path, "not a finite number");
        return false;
    }
    out = d;
    return true;
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, float& out) {
    double d = 0.0;
    if (!readJson(r, j, path, d)) return false;
    // Tested before narrowing, because a double such as 1e39 is finite yet beyond the largest
    // float, and converting it would be undefined.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
        r.error(path, "not a finite number");
        return false;
    }
    out = float(d);
    return true;
}

bool readJson(JsonReader& r, const Json& j, const std::string& path, std::string& out) {
    if (!j.is_string()) return r.wrongType(path, "a text", j);
    out = j.get<std::string>();
    return true;
}

} // namespace zeph
