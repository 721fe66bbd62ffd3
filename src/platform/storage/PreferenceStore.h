#pragma once
// The key-value preference store on SQLite: integers and strings under text keys. A write is visible at
// once and on disk before the call returns. A damaged or unreadable file is moved aside (logged with both
// paths) and the game goes on from the defaults.
//
// Each key holds one value of one type. Reading an integer from a key that holds a string (or the other
// way round) gives the caller's default; writing a value of the other type replaces the old one.
// Failures never throw: a write that cannot be stored is logged and the store stays usable.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeph {

struct PreferenceDb;

class PreferenceStore {
public:
    // Opens (or makes) the store at `path`; ":memory:" keeps it in memory. A missing parent folder is
    // made. A file that is not a store, fails its check, or whose table cannot be made is renamed to
    // "<path>.broken-<UTC time>" and a fresh store is made in its place. When no file can be used at
    // all (locked, no room, no permission for the folder), the store lives in memory for this run.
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
    // The path the store was opened with (also when it fell back to memory).
    const std::string& path() const { return path_; }
    // False when the file could not be used and the store keeps its values in memory only.
    bool isPersistent() const;

    // Writes that belong together (a level's reward and its unlock): made while a batch is open, they reach
    // the file in one commit, so a kill leaves all of them or none. Reads on this store see them at once.
    // When a write in the batch fails, or the batch ends without commit(), none of them is kept. A batch
    // made while another is open joins it; the outermost one commits. Keep the store alive while it lasts.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // True when every write of the batch was kept (a joined batch leaves that to the outermost one).
        bool commit();

    private:
        PreferenceStore& store_;
        bool outermost_ = false;
        bool finished_ = false;
    };

    // The store the game uses: the one in the current engine's context (an engine is required). Until
    // one is installed, a fresh in-memory store serves, so each engine starts with an empty one.
    // Installing a store (or nullptr, to go back to a fresh in-memory one) ends the previous one: do not
    // keep references to global() across an install or beyond the engine.
    static PreferenceStore& global();
    static void installGlobal(std::unique_ptr<PreferenceStore> store);

private:
    std::string path_;
    std::unique_ptr<PreferenceDb> db_;
};

} // namespace zeph
