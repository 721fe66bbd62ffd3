#pragma once
// The key-value preference store on SQLite: integers and strings under text keys.
//
// Memory first: every value is loaded into memory when the store opens, reads come from there, and a write
// or delete changes memory at once and is queued for a writer thread that puts it into the file, each round
// of queued changes in one transaction. No call on the game's side waits for the file (only the open, at
// start-up, may wait a moment for a lock). When the file cannot take the changes (read-only, locked by
// another writer, a damaged journal), they stay in memory and in the queue, the trouble is logged once and
// the writer tries again with a growing pause; flush() at exit makes a last, bounded try. Lines the writer
// has to log are written by the next call on the store (the log belongs to the main thread).
//
// Opening: a file that is really damaged (not a store, failing its check, cut short) is renamed to
// "<path>.broken-<UTC time>" (logged with both paths) and a fresh store is made in its place. A file that
// is fine but cannot be opened for writing (a read-only file or folder, its journal a directory) is left
// where it is: its values are read if at all possible and the game plays from memory while the writer keeps
// trying. When the saved values cannot be read at all (the place is not a file, or another writer holds it
// in a way that stops readers), the store lives in memory for the run and never writes over that file.
//
// Each key holds one value of one type. Reading an integer from a key that holds a string (or the other
// way round) gives the caller's default; writing a value of the other type replaces the old one.
// Failures never throw. Use a store from one thread (the game's); only its own writer runs beside it.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeph {

class PreferenceStore {
public:
    // How long flush() waits for the file by default: long enough for another writer's lock to pass, short
    // enough that a game closing on a file that cannot be written does not seem to hang.
    static constexpr std::chrono::milliseconds defaultFlushWait{3000};

    // Opens (or makes) the store at `path`; ":memory:" (or "") keeps it in memory with no file. A missing
    // parent folder is made.
    explicit PreferenceStore(const std::string& path);
    // Makes one last try to save what is queued (a bounded one) and logs what could not be saved.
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
    // True when the store is backed by its file: changes go (or are being retried) there. False when it
    // lives in memory only, by request or because the file could not be read.
    bool isPersistent() const;

    // Waits until every change made so far is in the file, or until `wait` has passed (at least one try is
    // made, however short the wait). True when nothing is left unsaved.
    bool flush(std::chrono::milliseconds wait = defaultFlushWait);
    // Changes of this run that are not in the file yet (queued, or never to be saved because the store
    // fell back to memory). Always false for a store that is in memory by request.
    bool hasUnsavedChanges() const;
    // Why changes could not be saved, the last time they could not; "" when nothing went wrong.
    std::string saveTrouble() const;

    // Writes that belong together (a level's reward and its unlock, a purchase and its price): made while
    // a batch is open, they are read back at once, and commit() queues them as one unit, so the file gets
    // all of them in one transaction or none; a kill leaves the old values or the new ones. A batch that
    // ends without commit() puts every value it changed back as it was. A batch made while another is open
    // joins it; the outermost one commits. Keep the store alive while it lasts.
    class Batch {
    public:
        explicit Batch(PreferenceStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // True when the batch's writes were taken (a joined batch leaves that to the outermost one); false
        // when it was committed before.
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
    struct State;
    std::string path_;
    std::unique_ptr<State> s_;
};

} // namespace zeph
