#pragma once
// Small reading helpers shared by the configuration records.
#include "platform/core/JsonFields.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeph {

// An optional string or list member where null stands for empty (a fresh record's value), as serialisers
// write an unset string or list.
template <class T> void optionalOrNull(JsonFields& f, const Json& j, std::string_view key, T& out) {
    if (j.is_object()) {
        auto it = j.find(key);
        if (it != j.end() && it->is_null()) {
            out = T{};
            return;
        }
    }
    f.optional(key, out);
}

// A section of a document: an object under `key`. Absent is "missing" when `required` (a consumer reads it),
// else leaves `out` as it was; null or any other non-object is an error.
template <class T> void section(JsonFields& f, std::string_view key, T& out, bool required) {
    if (required)
        f.required(key, out);
    else
        f.optional(key, out);
}

} // namespace zeph
