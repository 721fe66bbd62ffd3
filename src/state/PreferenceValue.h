#pragma once
// One saved value under a fixed key of the preference store, read and written like a plain variable:
//     GameEnumsData::isRadeDone = 1;   int done = GameEnumsData::isRadeDone;
// Every read goes to the store, so two values under the same key always agree.
#include "platform/storage/PreferenceStore.h"

#include <string>
#include <type_traits>
#include <utility>

namespace zeph {

template <class T> class PreferenceValue {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::string>,
                  "the store keeps ints and strings");

public:
    explicit PreferenceValue(std::string key, T absent = T{})
        : key_(std::move(key)), absent_(std::move(absent)) {}
    PreferenceValue(const PreferenceValue&) = delete;
    PreferenceValue& operator=(const PreferenceValue&) = delete;

    T get() const {
        if constexpr (std::is_same_v<T, int>)
            return PreferenceStore::global().getInt(key_, absent_);
        else
            return PreferenceStore::global().getString(key_, absent_);
    }
    void set(const T& value) const {
        if constexpr (std::is_same_v<T, int>)
            PreferenceStore::global().setInt(key_, value);
        else
            PreferenceStore::global().setString(key_, value);
    }
    operator T() const { return get(); }
    PreferenceValue& operator=(const T& value) {
        set(value);
        return *this;
    }

    bool exists() const { return PreferenceStore::global().hasKey(key_); }
    const std::string& key() const { return key_; }
    // What a read returns before anything was written.
    const T& absent() const { return absent_; }

private:
    std::string key_;
    T absent_;
};

} // namespace zeph
