#pragma once
// The key-value preference store on SQLite: integers and strings under text keys. A write is visible at
// once and on disk before the call returns. A damaged or unreadable file is moved aside (logged with both
// paths) and the game goes on from the defaults.
#include <memory>
#include <string>
#include <string_view>

namespace zeph {

struct PreferenceDb;

class PreferenceStore {
public:
    // Opens (or makes) the store at `path`; ":memory:" keeps it in memory.
    explicit PreferenceStore(const std::string& path);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    bool hasKey(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();
    // Every key with its value as text, sorted by key (for dumps).
    std::vector<std::pair<std::string, std::string>> all() const;
    const std::string& path() const { return path_; }

    // The store the game uses. Until one is installed, an in-memory store serves.
    static PreferenceStore& global();
    static void installGlobal(std::unique_ptr<PreferenceStore> store);

private:
    std::string path_;
    std::unique_ptr<PreferenceDb> db_;
};

} // namespace zeph
