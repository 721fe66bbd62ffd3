/*
 * Reads one object's members through a shared JsonReader, judging success by whether its error
 * count has moved since construction.
 */
#include "platform/core/JsonFields.h"

namespace zeph {

JsonFields::JsonFields(JsonReader& reader, const Json& j, std::string path)
    : reader_(reader), j_(j), path_(std::move(path)), errorsBefore_(reader.errorCount()) {
    ok_ = j.is_object();
    // errorsBefore_ was taken before this report, so a value that is no object makes done() return
    // false.
    if (!ok_) reader_.wrongType(path_, "an object", j);
}

const Json* JsonFields::find(std::string_view key) {
    asked_.emplace(key);
    if (!ok_) return nullptr;
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

bool JsonFields::done() {
    if (ok_ && reader_.strict())
        for (const auto& [key, value] : j_.items())
            if (!asked_.count(key)) reader_.error(path(key), "unknown field");
    return reader_.errorCount() == errorsBefore_;
}

} // namespace zeph
