// A scene started on its own (the demo run, or a scene named on the command line without a level) plays
// with its own level and gun and leaves the player's saved progress as it was, in whatever data folder it
// is given.
#include "GameProcess.h"

#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zeph::PreferenceStore;

struct DirectStart {
    const char* label;
    std::vector<std::string> flags;
};

TEST(DirectStart, LeavesTheSavedProgressAndGunAsTheyWere) {
    zeph::Log::setEcho(false);
    const DirectStart starts[] = {
        {"the demo run", {}},
        {"the demo level by name", {"--scene", "TestLevel"}},
        {"a level scene by name", {"--scene", "Ingame_Forest"}},
        {"a level scene by name with a gun", {"--scene", "Ingame_Snow", "--level", "3", "--gun", "2"}},
    };
    for (const DirectStart& start : starts) {
        SCOPED_TRACE(start.label);
        zeph::test::TempDir dir;
        const fs::path data = dir.path() / "data";
        const std::string file = (data / "preferences.sqlite3").string();
        {
            PreferenceStore store(file);
            store.setInt("currentlevel", 5);
            store.setInt("selectedGun", 3);
        }
        std::vector<std::string> args{ZEPHRALLO_BINARY, "--headless", "--quiet", "--data-dir",
                                      data.string(),    "--seconds",  "1"};
        args.insert(args.end(), start.flags.begin(), start.flags.end());
        zeph::test::GameRun r = zeph::test::runGame(args, dir.path());
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_TRUE(r.saidOut("outcome playing, coins 0, currentlevel 5\n")) << r.out;

        PreferenceStore store(file);
        EXPECT_EQ(store.getInt("currentlevel"), 5);
        EXPECT_EQ(store.getInt("selectedGun"), 3);
    }
}

} // namespace
