#pragma once
// Checked reading of JSON records into plain structs, in one of two modes:
// - strict, for the designers' data: a field the reader does not ask for is an error, so a misspelt
//   optional field cannot silently take its default;
// - tolerant, for served documents: fields the reader does not know are ignored.
// In both modes a value of the wrong type, or out of its range, is an error and the field keeps the value
// it had; an absent optional field keeps it too, so a fresh record's values stand for what is not given.
// Whether a document with errors is used at all is the caller's choice (the designers' data is refused).
//
// Reading never throws and never stops at the first error: every error is appended to a list the caller
// owns, one line each, "<source>: <section>: <path>: <what>" (source and section when set, path when the
// error is about a value), the path naming the entry inside the document: "waves[1].animals[0].kind".
//
// A record is read by an overload of readJson in the namespace of its type (or in zeph itself, as the reader
// is), built on JsonFields:
//
//   struct Data { std::string adId; int delay = 5; std::vector<int> levels; };
//   bool readJson(JsonReader& r, const Json& j, const std::string& path, Data& out) {
//       JsonFields f(r, j, path);
//       if (!f.ok()) return false;
//       f.optional("adId", out.adId);
//       f.optional("delay", out.delay, JsonBound::atLeast(0));
//       f.optional("levels", out.levels);
//       return f.done();
//   }
//
// and then, as any value, by readJson(reader, document, "", record) or a field of an outer record.
// Plain values (bool, int, unsigned, float, double, std::string), lists (std::vector) and optional values
// (std::optional, set only when given) are read here.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zeph {

using Json = nlohmann::json;

// A range check on a number that was read: atLeast(0) allows 0 and more, above(0) only more than 0,
// between(1, 50) 1 to 50, both ends included, and above(0).atMost(1000) more than 0 up to 1000.
struct JsonBound {
    enum class Kind { none, atLeast, above };
    Kind kind = Kind::none;
    double limit = 0.0;
    std::optional<double> upper; // the largest value allowed, when there is one

    static JsonBound atLeast(double limit) { return {Kind::atLeast, limit, std::nullopt}; }
    static JsonBound above(double limit) { return {Kind::above, limit, std::nullopt}; }
    static JsonBound between(double lowest, double highest) { return {Kind::atLeast, lowest, highest}; }
    JsonBound atMost(double highest) const { return {kind, limit, highest}; }
    bool allows(double value) const;
    // "must be 0 or more", "must be more than 0", "must be from 1 to 50", "must be more than 0 and at most
    // 9".
    std::string rule() const;
};

class JsonReader {
public:
    enum class Mode { strict, tolerant };

    // Errors are appended to `errors`, which must outlive the reader. `source` names the document
    // ("levels/level01.json"); empty leaves it out of the lines.
    JsonReader(Mode mode, std::vector<std::string>& errors, std::string source = {});
    virtual ~JsonReader() = default;
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    Mode mode() const { return mode_; }
    bool strict() const { return mode_ == Mode::strict; }

    // A label put between the source and the path of every later error ("level 3"); empty for none.
    void setSection(std::string section) { section_ = std::move(section); }

    // Records one error about the value at `path` (empty: the document as a whole).
    void error(std::string_view path, std::string_view what);
    // Records "expected <expected>, found <the JSON type of j>" and returns false.
    bool wrongType(std::string_view path, std::string_view expected, const Json& j);
    // Checks a number that was read; records the bound's rule and returns false when it is outside.
    bool check(std::string_view path, double value, JsonBound bound);

    // Errors recorded so far in the caller's list (by any reader writing to it).
    std::size_t errorCount() const { return errors_.size(); }

    // Paths: "a" + "b" = "a.b" ("b" at the top), "a" + 2 = "a[2]".
    static std::string member(std::string_view path, std::string_view key);
    static std::string element(std::string_view path, std::size_t index);

private:
    Mode mode_;
    std::vector<std::string>& errors_;
    std::string source_;
    std::string section_;
};

// Plain values: false (after recording why) when the value is unusable; `out` is then unchanged.
bool readJson(JsonReader& r, const Json& j, const std::string& path, bool& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, int& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, unsigned& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, float& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, double& out);
bool readJson(JsonReader& r, const Json& j, const std::string& path, std::string& out);

// A number with a range check.
template <class T>
requires std::is_arithmetic_v<T>
bool readJson(JsonReader& r, const Json& j, const std::string& path, T& out, JsonBound bound);
// A list, or an optional value; a bound given applies to every element (to the value).
template <class T, class... Bound>
bool readJson(JsonReader& r, const Json& j, const std::string& path, std::vector<T>& out,
              const Bound&... bound);
template <class T, class... Bound>
bool readJson(JsonReader& r, const Json& j, const std::string& path, std::optional<T>& out,
              const Bound&... bound);

template <class T>
requires std::is_arithmetic_v<T>
bool readJson(JsonReader& r, const Json& j, const std::string& path, T& out, JsonBound bound) {
    // A number far beyond the range says the range, not only that it does not fit the type.
    if (bound.upper && j.is_number() && !bound.allows(j.get<double>()))
        return r.check(path, j.get<double>(), bound);
    T value{};
    if (!readJson(r, j, path, value)) return false;
    if (!r.check(path, double(value), bound)) return false;
    out = value;
    return true;
}

// Every element is read, in order; one that fails keeps a fresh element's values and is still in the list,
// so later checks see every entry. False when the value is not a list or any element failed.
template <class T, class... Bound>
bool readJson(JsonReader& r, const Json& j, const std::string& path, std::vector<T>& out,
              const Bound&... bound) {
    if (!j.is_array()) return r.wrongType(path, "a list", j);
    std::vector<T> list;
    list.reserve(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        T item{};
        ok = readJson(r, j[i], JsonReader::element(path, i), item, bound...) && ok;
        list.push_back(std::move(item));
    }
    out = std::move(list);
    return ok;
}

// Set only when the value was read.
template <class T, class... Bound>
bool readJson(JsonReader& r, const Json& j, const std::string& path, std::optional<T>& out,
              const Bound&... bound) {
    T value{};
    if (!readJson(r, j, path, value, bound...)) return false;
    out = std::move(value);
    return true;
}

} // namespace zeph
