#pragma once
// The members of one JSON object being read into a record (see JsonReader.h). Every key asked for is
// remembered; done() then reports, in strict mode, each member nobody asked for as "unknown field".
#include "platform/core/JsonReader.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace zeph {

class JsonFields {
public:
    // Records "expected an object" when `j` is not one; every read then does nothing and returns false.
    JsonFields(JsonReader& reader, const Json& j, std::string path);

    // False when the value is not an object.
    bool ok() const { return ok_; }
    // Whether the object has this member (asked for or not).
    bool has(std::string_view key) const { return ok_ && j_.contains(key); }
    // The path of one member, for the record's own checks.
    std::string path(std::string_view key) const { return JsonReader::member(path_, key); }
    JsonReader& reader() const { return reader_; }

    // Reads a member that must be there: "missing" when absent. True when it was read.
    template <class T, class... Bound> bool required(std::string_view key, T& out, Bound... bound) {
        const Json* value = find(key);
        if (!value) {
            if (ok_) reader_.error(path(key), "missing");
            return false;
        }
        return readJson(reader_, *value, path(key), out, bound...);
    }

    // Reads a member that may be absent, which leaves `out` as it was. True when it was there and read.
    template <class T, class... Bound> bool optional(std::string_view key, T& out, Bound... bound) {
        const Json* value = find(key);
        return value && readJson(reader_, *value, path(key), out, bound...);
    }

    // In strict mode, reports each member that was not asked for. True when the object was read without
    // an error since this JsonFields was made (its own and its members').
    bool done();

private:
    // The member, remembered as asked for; nullptr when absent or when the value is no object.
    const Json* find(std::string_view key);

    JsonReader& reader_;
    const Json& j_;
    std::string path_;
    bool ok_ = false;
    std::size_t errorsBefore_ = 0;
    std::set<std::string, std::less<>> asked_;
};

} // namespace zeph
