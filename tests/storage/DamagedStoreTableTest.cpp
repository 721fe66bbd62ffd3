// A player's saved store, harmed in each of the ways a device harms files, opened by the game: what the
// store does about it (moves it aside, keeps it, or plays from memory), what it reads, and that the game
// plays on (writes are read back, and saved when the file takes them).
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqliteConnection.h"
#include "storage/StoreFiles.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

namespace zeph {
namespace {

using namespace test;
namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;
using std::chrono::milliseconds;

// The saved progress every case starts from. The coins are written first, so they sit at the very end of
// the last page, where a file cut short loses its bytes.
const Entries saved = {{"currentlevel", "5"}, {"gunPurchased", "1100000000"}, {"totalCoins", "500"}};

void makeSavedStore(const std::string& path) {
    PreferenceStore store(path);
    store.setInt("totalCoins", 500);
    store.setInt("currentlevel", 5);
    store.setString("gunPurchased", "1100000000");
}

bool runs(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a case leaves in place while the store is open, undone (in reverse) when the case ends.
struct Held {
    std::unique_ptr<SqliteConnection> lock; // another connection holding the store
    std::vector<std::function<void()>> undo;
    std::string skip; // why the case cannot be made on this machine

    void release() {
        if (lock) lock->exec("ROLLBACK");
        lock.reset();
    }
    ~Held() {
        release();
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
            (*it)();
    }
};

void truncateTo(const std::string& path, std::intmax_t size) {
    fs::resize_file(path, static_cast<std::uintmax_t>(std::max<std::intmax_t>(size, 0)));
}

void readOnly(const fs::path& p, mode_t mode, Held& held) {
    const auto old = fs::status(p).permissions();
    chmod(p.c_str(), mode);
    held.undo.push_back([p, old] { fs::permissions(p, old); });
}

void immutable(const fs::path& p, Held& held) {
    if (!runs("chattr +i '" + p.string() + "'")) {
        held.skip = "chattr +i is not available here";
        return;
    }
    held.undo.push_back([p] { runs("chattr -i '" + p.string() + "'"); });
}

// Another connection in the middle of a write: it holds the write lock (and, in a rollback journal's
// mode, keeps readers out too).
void lockedBy(const std::string& path, const char* journalMode, Held& held) {
    held.lock = std::make_unique<SqliteConnection>();
    (void)held.lock->open(path);
    held.lock->exec(std::string("PRAGMA journal_mode=") + journalMode);
    held.lock->exec("BEGIN EXCLUSIVE");
    held.lock->exec("INSERT OR REPLACE INTO preferences VALUES ('totalCoins', 'int', 999, NULL)");
}

enum class Outcome { movedAside, kept, memoryOnly };

const char* name(Outcome o) {
    return o == Outcome::movedAside ? "moved aside" : o == Outcome::kept ? "kept" : "memory only";
}

struct StoreCase {
    const char* name;
    std::function<void(const std::string& path, Held& held)> harm;
    Outcome outcome;
    bool readsSaved;           // the saved progress is read (else the defaults)
    bool savesWhileHeld;       // the game's writes reach the file while the harm is in place
    bool savesOnceFreed;       // ... and once it is gone (another connection's lock let go)
    bool unprivileged = false; // only a process without root's rights sees the harm (a mode bit)
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

const StoreCase cases[] = {
    // Real damage: moved aside, a fresh store takes over and keeps what the game writes.
    {"cut short by one byte", [](auto& p, Held&) { truncateTo(p, fs::file_size(p) - 1); },
     Outcome::movedAside, false, true, true},
    {"cut short by a whole page", [](auto& p, Held&) { truncateTo(p, fs::file_size(p) - 4096); },
     Outcome::movedAside, false, true, true},
    {"cut in the middle of a page", [](auto& p, Held&) { truncateTo(p, fs::file_size(p) - 2000); },
     Outcome::movedAside, false, true, true},
    {"only its header left", [](auto& p, Held&) { truncateTo(p, 100); }, Outcome::movedAside, false, true,
     true},
    {"random bytes",
     [](auto& p, Held&) {
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>((i * 131 + 7) % 251);
         writeFile(p, bytes);
     },
     Outcome::movedAside, false, true, true},
    {"text in place of a store", [](auto& p, Held&) { writeFile(p, "these are not the bytes of a store\n"); },
     Outcome::movedAside, false, true, true},
    {"header overwritten", [](auto& p, Held&) { writeFile(p, std::string(100, '\x5a'), 0, false); },
     Outcome::movedAside, false, true, true},
    // A key edited in place puts its row out of order: the quick check passes, and the key can be listed
    // but not found.
    {"a key edited out of order",
     [](auto& p, Held&) {
         std::size_t at = readFile(p).find("currentlevel");
         ASSERT_NE(at, std::string::npos);
         writeFile(p, "z", static_cast<std::streamoff>(at), false);
     },
     Outcome::movedAside, false, true, true},
    {"schema page overwritten", [](auto& p, Held&) { writeFile(p, std::string(3000, '\x5a'), 100, false); },
     Outcome::movedAside, false, true, true},

    // An empty file is an empty store (nothing of the player's is in it to lose).
    {"cut to 0 bytes", [](auto& p, Held&) { truncateTo(p, 0); }, Outcome::kept, false, true, true},

    // Side files SQLite sees through: the store is read and written as usual.
    {"garbage write-ahead log", [](auto& p, Held&) { writeFile(p + "-wal", std::string(5000, '\x33')); },
     Outcome::kept, true, true, true},
    {"garbage journal", [](auto& p, Held&) { writeFile(p + "-journal", std::string(5000, '\x33')); },
     Outcome::kept, true, true, true},

    // Fine, but not to be written now: kept, read, and played from memory while the writer retries.
    {"its write-ahead log a directory", [](auto& p, Held&) { fs::create_directory(p + "-wal"); },
     Outcome::kept, true, false, false},
    {"its journal a directory", [](auto& p, Held&) { fs::create_directory(p + "-journal"); }, Outcome::kept,
     true, false, false},
    {"read-only file", [](auto& p, Held& h) { readOnly(p, 0444, h); }, Outcome::kept, true, false, false,
     true},
    {"read-only folder", [](auto& p, Held& h) { readOnly(fs::path(p).parent_path(), 0555, h); },
     Outcome::kept, true, false, false, true},
    {"immutable file", [](auto& p, Held& h) { immutable(p, h); }, Outcome::kept, true, false, false},
    {"immutable folder", [](auto& p, Held& h) { immutable(fs::path(p).parent_path(), h); }, Outcome::kept,
     true, false, false},
    {"locked by another writer", [](auto& p, Held& h) { lockedBy(p, "WAL", h); }, Outcome::kept, true, false,
     true},

    // Not readable: played from memory, and the file is never written over with this run's values.
    {"a directory in its place",
     [](auto& p, Held&) {
         fs::remove(p);
         fs::create_directory(p);
     },
     Outcome::memoryOnly, false, false, false},
    {"locked against readers too", [](auto& p, Held& h) { lockedBy(p, "DELETE", h); }, Outcome::memoryOnly,
     false, false, false},
};

// What the game sees of the store, as text so that it can come from another process.
using Seen = std::map<std::string, std::string>;

std::string text(const Entries& entries) {
    std::string out;
    for (const auto& [k, v] : entries)
        out += k + "=" + v + ";";
    return out;
}

// Opens the store as the game does, plays a little on it and says what happened. `freed` lets go of what
// holds the store while it is open.
Seen play(const std::string& path, const std::function<void()>& freed) {
    Log::setEcho(false);
    Log::clear();
    Seen seen;
    PreferenceStore store(path);
    seen["persistent"] = store.isPersistent() ? "yes" : "no";
    seen["read"] = text(store.all());

    // A level's reward and unlock, as the outcome page makes them, then a plain write.
    {
        PreferenceStore::Batch outcome(store);
        store.setInt("totalCoins", store.getInt("totalCoins") + 100);
        store.setInt("currentlevel", store.getInt("currentlevel", 1) + 1);
        seen["committed"] = outcome.commit() ? "yes" : "no";
    }
    store.setInt("Sensitivityvalue", 2);
    seen["playsOn"] = text(store.all());
    seen["savedWhileHeld"] = store.flush(milliseconds(100)) ? "yes" : "no";
    seen["unsavedWhileHeld"] = store.hasUnsavedChanges() ? "yes" : "no";
    freed();
    seen["savedOnceFreed"] = store.flush() ? "yes" : "no";
    seen["retryLines"] = std::to_string(Log::count("will retry"));
    seen["log"];
    for (const auto& line : Log::lines())
        seen["log"] += line + "\n";
    return seen;
}

std::string serialise(const Seen& seen) {
    std::string out;
    for (const auto& [k, v] : seen) {
        std::string escaped;
        for (char c : v)
            escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        out += k + "\t" + escaped + "\n";
    }
    return out;
}

Seen parse(const std::string& in) {
    Seen seen;
    std::istringstream lines(in);
    for (std::string line; std::getline(lines, line);) {
        auto tab = line.find('\t');
        if (tab != std::string::npos) seen[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return seen;
}

// Plays in a child process that has given up root's rights (root ignores mode bits), so that it meets a
// read-only file or folder as a player's game does. Empty when the rights cannot be given up.
std::optional<Seen> playWithoutRoot(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(fds[0]);
        const bool dropped = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
        std::string out = dropped ? serialise(play(path, [] {})) : std::string();
        (void)!write(fds[1], out.data(), out.size());
        _exit(dropped ? 0 : 3);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return parse(out);
}

class DamagedStoreTable : public ::testing::TestWithParam<StoreCase> {};

TEST_P(DamagedStoreTable, TheStoreDoesWhatTheHarmCallsForAndTheGamePlaysOn) {
    const StoreCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "preferences.sqlite3";
    makeSavedStore(path);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    Held held;
    c.harm(path, held);
    if (!held.skip.empty()) GTEST_SKIP() << held.skip;
    std::error_code ec;
    const std::string harmedBytes = fs::is_regular_file(path, ec) ? readFile(path) : std::string();

    Seen seen;
    if (c.unprivileged) {
        auto played = playWithoutRoot(path);
        if (!played) GTEST_SKIP() << "cannot give up root's rights to meet a read-only file as a player";
        seen = *played;
    } else {
        seen = play(path, [&held] { held.release(); });
    }
    SCOPED_TRACE("log:\n" + seen["log"]);

    const auto moved = brokenFiles(dir.path());
    const Outcome outcome = !moved.empty()                ? Outcome::movedAside
                            : seen["persistent"] == "yes" ? Outcome::kept
                                                          : Outcome::memoryOnly;
    EXPECT_STREQ(name(outcome), name(c.outcome));
    EXPECT_EQ(seen["read"], c.readsSaved ? text(saved) : "");
    EXPECT_EQ(seen["committed"], "yes");
    const Entries playedOn =
        c.readsSaved ? Entries{{"Sensitivityvalue", "2"},
                               {"currentlevel", "6"},
                               {"gunPurchased", "1100000000"},
                               {"totalCoins", "600"}}
                     : Entries{{"Sensitivityvalue", "2"}, {"currentlevel", "2"}, {"totalCoins", "100"}};
    EXPECT_EQ(seen["playsOn"], text(playedOn)) << "the game's writes are read back";
    EXPECT_EQ(seen["savedWhileHeld"], c.savesWhileHeld ? "yes" : "no");
    EXPECT_EQ(seen["unsavedWhileHeld"], c.savesWhileHeld ? "no" : "yes") << "the exit can tell the player";
    EXPECT_EQ(seen["savedOnceFreed"], c.savesOnceFreed ? "yes" : "no");
    const bool retries = outcome == Outcome::kept && !c.savesWhileHeld;
    EXPECT_EQ(seen["retryLines"], retries ? "1" : "0") << "one line for the trouble, not one per write";

    if (outcome == Outcome::movedAside) {
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(readFile(moved[0]), harmedBytes) << "the damaged file is kept as it was";
        EXPECT_NE(seen["log"].find(path + " is damaged"), std::string::npos);
        EXPECT_NE(seen["log"].find(moved[0].string()), std::string::npos);
    } else if (!c.savesOnceFreed && fs::is_regular_file(path, ec)) {
        EXPECT_EQ(readFile(path), harmedBytes) << "a file that was not saved to is left as it was";
    }
    EXPECT_EQ(seen["log"].find("damaged") != std::string::npos, outcome == Outcome::movedAside)
        << "only real damage is called damage";

    // The next run, with the harm gone: what the game saved is there, and nothing was written over the
    // player's progress with values this run could not read.
    held.release();
    for (auto it = held.undo.rbegin(); it != held.undo.rend(); ++it)
        (*it)();
    held.undo.clear();
    if (fs::is_directory(path, ec)) return;
    fs::remove_all(path + "-wal", ec);
    fs::remove_all(path + "-journal", ec);
    Log::clear();
    PreferenceStore next(path);
    const int savedCoins = c.readsSaved ? 600 : 100;
    EXPECT_EQ(next.getInt("totalCoins"), c.savesOnceFreed ? savedCoins : 500);
    EXPECT_EQ(next.getInt("currentlevel", 1), c.savesOnceFreed ? (c.readsSaved ? 6 : 2) : 5)
        << "the coins and the level go together";
}

INSTANTIATE_TEST_SUITE_P(Harms, DamagedStoreTable, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A store another copy of the game is writing to costs the frame nothing: the writes are taken at once,
// while the lock is held by this very thread (a write that waited for it would never return), and land
// when it is let go.
TEST(LockedStore, WritesReturnAtOnceWhileLockedAndLandWhenTheLockIsLetGo) {
    Log::setEcho(false);
    Log::clear();
    TempDir dir;
    const std::string path = dir / "preferences.sqlite3";
    makeSavedStore(path);
    Held held;
    lockedBy(path, "WAL", held);
    held.lock->setBusyTimeout(std::chrono::hours(1)); // were the store's writes ours, they would wait here

    PreferenceStore store(path);
    for (int i = 1; i <= 200; ++i)
        store.setInt("totalCoins", 500 + i);
    {
        PreferenceStore::Batch outcome(store);
        store.setInt("currentlevel", 6);
        EXPECT_TRUE(outcome.commit());
    }
    EXPECT_EQ(store.getInt("totalCoins"), 700);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_FALSE(store.flush(milliseconds(0)));
    EXPECT_EQ(committedInt(path, "totalCoins"), 500) << "another reader still sees the file as it was";
    EXPECT_LE(Log::count("[PreferenceStore]"), 1);

    held.release();
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(committedInt(path, "totalCoins"), 700);
    EXPECT_EQ(committedInt(path, "currentlevel"), 6);
    EXPECT_EQ(Log::count("will retry"), 1);
    EXPECT_TRUE(Log::contains("saved the changes to " + path + " again"));
}

} // namespace
} // namespace zeph
