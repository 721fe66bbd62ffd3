// A run that cannot save the player's progress says so once, at exit, on standard error; one that can
// leaves it in the file.
#include "GameProcess.h"

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zeph::PreferenceStore;

// Counts overlapping matches too, as the search goes on one character after each: "aa" is found
// twice in "aaa". An empty part would give the length of the text plus one.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The saves flag sets both how often the warning is expected and whether the store is read back.
struct ExitCase {
    const char* label;
    std::function<bool(const fs::path& data)> prepare; // false: cannot be made here
    bool saves;
};

TEST(SaveAtExit, AStoreThatCannotBeSavedIsNamedOnceAndOneThatCanKeepsTheReward) {
    zeph::Log::setEcho(false);
    const std::string script =
        (fs::path(ZEPHRALLO_SOURCE_DIR) / "tests/scenario/scripts/level01_complete.scenario").string();
    const ExitCase cases[] = {
        {"a store it can write", [](const fs::path&) { return true; }, true},
        {"a folder in the store's place",
         [](const fs::path& data) { return fs::create_directories(data / "preferences.sqlite3"); }, false},
        {"an immutable data folder",
         [](const fs::path& data) {
             { PreferenceStore first((data / "preferences.sqlite3").string()); }
             // The store is made and closed first, because no file can be created in the folder
             // once it is immutable. Where chattr fails, for want of rights or file system
             // support, the case is skipped.
             return std::system(("chattr +i '" + data.string() + "' 2>/dev/null").c_str()) == 0;
         },
         false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.label);
        zeph::test::TempDir dir;
        const fs::path data = dir.path() / "data";
        fs::create_directories(data);
        if (!c.prepare(data)) {
            std::printf("skipped \"%s\": it cannot be made on this machine\n", c.label);
            continue;
        }
        zeph::test::GameRun r = zeph::test::runGame({ZEPHRALLO_BINARY, "--headless", "--quiet", "--level",
                                                     "1", "--data-dir", data.string(), "--script", script},
                                                    dir.path());
        // Comes before the ASSERT, which leaves the test when it fails: a folder still immutable
        // could not be emptied and removed.
        std::system(("chattr -i '" + data.string() + "' 2>/dev/null").c_str());
        // A failed save does not change the exit code or the outcome line; only standard error
        // tells the cases apart.
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_TRUE(r.saidOut("outcome complete, coins 100, currentlevel 2")) << r.out;
        EXPECT_EQ(count(r.err, "could not save your progress"), c.saves ? 0 : 1) << r.err;
        if (!c.saves) continue;
        PreferenceStore store((data / "preferences.sqlite3").string());
        EXPECT_EQ(store.getInt("totalCoins"), 100);
        EXPECT_EQ(store.getInt("currentlevel"), 2);
    }
}

} // namespace
