/*
 * Drives PreferenceStore through its public calls and checks the outcome both in the store and in
 * its file. A fixture gives a test a fresh folder and an empty log. Durability is judged from
 * outside, by opening a second store on the same path or by reading through committedInt's
 * separate connection, which sees committed data and not what the store still holds in memory. The
 * plain tests cover typed values, deletion and awkward keys; the later ones cover a killed
 * process, damaged or unusable files, the global store, and batches that commit, roll back, nest
 * or are refused by the file.
 */
#include "platform/storage/PreferenceStore.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/SqliteConnection.h"
#include "platform/storage/SqliteStatement.h"
#include "storage/StoreFiles.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

namespace zeph {
namespace {

using namespace test;
namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is static and outlives a single test, so it is emptied here; the tests that
        // expect a count of 0 or 1 would otherwise pick up lines from earlier tests.
        Log::setEcho(false);
        Log::clear();
    }

    // Must stay declared before path, whose initializer uses it. The folder goes with the fixture,
    // after the stores that are local to a test body have closed their files.
    test::TempDir dir;
    std::string path = dir / "prefs.db";
};

TEST_F(PreferenceStoreTest, AbsentKeysReadTheCallersDefaults) {
    PreferenceStore store(path);
    EXPECT_EQ(store.getInt("currentlevel", 1), 1);
    EXPECT_EQ(store.getInt("totalCoins"), 0);
    EXPECT_EQ(store.getString("CURRENT_DAY"), "");
    EXPECT_EQ(store.getString("userCountryCode", "none"), "none");
    EXPECT_FALSE(store.hasKey("totalCoins"));
    EXPECT_TRUE(store.all().empty());
}

TEST_F(PreferenceStoreTest, ValuesComeBackAsWritten) {
    PreferenceStore store(path);
    // Covers both ends of the int range, where a narrower or unsigned representation on the way to
    // the file and back would show.
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"negative", -1}, {"largest", INT_MAX}, {"smallest", INT_MIN}, {"totalCoins", 250}};
    // The length argument in the last entry matters: built from the bare literal, the string would
    // stop at the zero byte and hold just "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"gunPurchased", "1000000000"},
        {"accents", "Z\xc3\xbcrich \xe2\x9c\x93"},
        {"lines", "first\nsecond\r\n"},
        {"nul inside", std::string("a\0b", 3)},
    };
    // All values are written before the first is read, so a write that disturbs another key's
    // value is noticed as well.
    for (const auto& [key, value] : ints)
        store.setInt(key, value);
    for (const auto& [key, value] : strings)
        store.setString(key, value);

    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(store.hasKey(key)) << key;
        // The default 12345 is none of the written values, so a lost value cannot pass by being
        // read as the default.
        EXPECT_EQ(store.getInt(key, 12345), value) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_TRUE(store.hasKey(key)) << key;
        EXPECT_EQ(store.getString(key, "default"), value) << key;
    }
}

TEST_F(PreferenceStoreTest, TheEmptyKeyIsAKeyLikeAnyOther) {
    PreferenceStore store(path);
    store.setInt("", 7);
    EXPECT_TRUE(store.hasKey(""));
    EXPECT_EQ(store.getInt(""), 7);
    // A default string_view has a null data pointer and length 0, and must still name the same key
    // as "".
    EXPECT_EQ(store.getInt(std::string_view()), 7);
}

TEST_F(PreferenceStoreTest, ReadingTheOtherTypeGivesTheDefaultAndKeepsTheValue) {
    PreferenceStore store(path);
    store.setString("Sensitivityvalue", "12");
    store.setInt("CURRENT_DAY", 5);

    // "12" looks like a number, yet the result is the default 2: a read does not convert between
    // types.
    EXPECT_EQ(store.getInt("Sensitivityvalue", 2), 2);
    EXPECT_EQ(store.getString("CURRENT_DAY", "never"), "never");
    EXPECT_TRUE(store.hasKey("Sensitivityvalue"));

    // The mismatched reads left the store in working order and the values untouched.
    EXPECT_EQ(store.getString("Sensitivityvalue"), "12");
    EXPECT_EQ(store.getInt("CURRENT_DAY"), 5);
    store.setInt("totalCoins", 3);
    EXPECT_EQ(store.getInt("totalCoins"), 3);
}

TEST_F(PreferenceStoreTest, WritingAKeyAgainReplacesItsValueAndType) {
    PreferenceStore store(path);
    store.setInt("totalCoins", 50);
    store.setInt("totalCoins", 250);
    EXPECT_EQ(store.getInt("totalCoins"), 250);

    store.setString("totalCoins", "lots");
    EXPECT_EQ(store.getString("totalCoins"), "lots");
    // Would give 250 if the earlier integer were still kept beside the new text.
    EXPECT_EQ(store.getInt("totalCoins", -1), -1);

    store.setInt("totalCoins", 9);
    EXPECT_EQ(store.getInt("totalCoins"), 9);
    EXPECT_EQ(store.getString("totalCoins", "gone"), "gone");
    // A single entry shows that the changes of type replaced the value and did not leave one entry
    // per type.
    EXPECT_EQ(store.all(), (Entries{{"totalCoins", "9"}}));
}

TEST_F(PreferenceStoreTest, DeletingRemovesOneKeyOrAll) {
    PreferenceStore store(path);
    store.setInt("a", 1);
    store.setString("b", "two");
    store.setInt("c", 3);

    store.deleteKey("b");
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_EQ(store.getString("b", "default"), "default");
    EXPECT_TRUE(store.hasKey("a"));
    // Deleting an absent key is allowed and must not upset the calls that follow.
    store.deleteKey("never there");

    store.deleteAll();
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_FALSE(store.hasKey("c"));
    EXPECT_TRUE(store.all().empty());
    // The store has to stay usable after being emptied, for a key that existed before too.
    store.setInt("a", 4);
    EXPECT_EQ(store.getInt("a"), 4);
}

TEST_F(PreferenceStoreTest, AllListsEveryKeySortedWithValuesAsText) {
    PreferenceStore store(path);
    store.setString("gunPurchased", "1100000000");
    store.setInt("currentlevel", 6);
    store.setInt("IsCountryDetected", 1);
    store.setInt("totalCoins", -20);
    // The order is by byte value, not alphabetical regardless of case: the capital I (0x49) comes
    // before the small c (0x63). Integers appear as decimal text, sign included.
    EXPECT_EQ(store.all(), (Entries{{"IsCountryDetected", "1"},
                                    {"currentlevel", "6"},
                                    {"gunPurchased", "1100000000"},
                                    {"totalCoins", "-20"}}));
}

TEST_F(PreferenceStoreTest, QuotesAndSqlInKeysAndValuesAreStoredVerbatim) {
    const std::vector<std::string> texts = {
        "x'); DROP TABLE preferences; --",
        "\" OR 1=1 --",
        "'; DELETE FROM preferences WHERE '1'='1",
        "?1 ?2 :key @v $v %",
        "it's \"quoted\"",
    };
    {
        PreferenceStore store(path);
        store.setInt("keep", 1);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The texts serve as keys and as values: text i is stored with text i+1 as its value,
            // and the modulo gives the last one, i = 4, the first text.
            store.setString(texts[i], texts[(i + 1) % texts.size()]);
            store.setInt("int " + texts[i], static_cast<int>(i));
        }
        // None of these keys exists, so the deletes must remove nothing; SQL taken from a key and
        // run would show as missing entries below.
        for (const auto& t : texts)
            store.deleteKey(t + " (no such key)");
    }
    // The first store has ended with the block above, so these values come from the file and not
    // from its memory.
    PreferenceStore store(path);
    EXPECT_EQ(store.getInt("keep"), 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store.getString(texts[i]), texts[(i + 1) % texts.size()]) << texts[i];
        EXPECT_EQ(store.getInt("int " + texts[i], -1), static_cast<int>(i)) << texts[i];
    }
    // With five texts this is 1 + 2 * 5 = 11: "keep", plus a text entry and an "int " entry for
    // each.
    EXPECT_EQ(store.all().size(), 1 + 2 * texts.size());
}

TEST_F(PreferenceStoreTest, ValuesOutliveTheStoreThatWroteThem) {
    {
        // There is no flush() in this block, so ending the store has to be enough to save its
        // changes, the deletion included.
        PreferenceStore store(path);
        store.setInt("currentlevel", 4);
        store.setString("CURRENT_DAY", "2024-05-01");
        store.setInt("deleted", 1);
        store.deleteKey("deleted");
    }
    PreferenceStore store(path);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt("currentlevel", 1), 4);
    EXPECT_EQ(store.getString("CURRENT_DAY"), "2024-05-01");
    EXPECT_FALSE(store.hasKey("deleted"));
    EXPECT_EQ(Log::count("[PreferenceStore]"), 0);
}

TEST_F(PreferenceStoreTest, AWriteThatFlushSavedSurvivesAKilledProcess) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store is opened after the fork because an SQLite connection must not be carried
        // across one.
        PreferenceStore store(path);
        store.setInt("totalCoins", 250);
        store.setString("gunPurchased", "1100000000");
        // The exit codes are for telling failures apart: a normal exit of either kind fails the
        // WIFSIGNALED check in the parent. _exit also skips destructors, so the child does not
        // remove the folder the parent still needs.
        if (!store.flush()) _exit(2);
        kill(getpid(), SIGKILL); // no destructor, no close: as if the process died right here
        _exit(1);
    }
    int status = 0;
    // Waiting comes first so that the file is opened again after the child is certainly gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    PreferenceStore store(path);
    EXPECT_EQ(store.getInt("totalCoins"), 250);
    EXPECT_EQ(store.getString("gunPurchased"), "1100000000");
    EXPECT_EQ(Log::count("[PreferenceStore]"), 0) << "the store left by the killed process is not damaged";
}

TEST_F(PreferenceStoreTest, EachDamagedFileGetsItsOwnName) {
    writeFile(path, "garbage one");
    { PreferenceStore store(path); }
    // Overwrites whatever the first store left at the path, so the second store meets damage anew
    // and must move it aside without replacing the first moved file.
    writeFile(path, "garbage two");
    { PreferenceStore store(path); }

    auto moved = brokenFiles(dir.path());
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {readFile(moved[0]), readFile(moved[1])};
    // Sorted by content because the names given to the moved files do not tell which was damaged
    // first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage one", "garbage two"}));
}

TEST_F(PreferenceStoreTest, AMissingFolderIsMade) {
    // Two levels are missing here, a and a/b, so making just the last folder would not do.
    std::string nested = dir / "a/b/prefs.db";
    {
        PreferenceStore store(nested);
        store.setInt("firstTime", 1);
    }
    PreferenceStore store(nested);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt("firstTime"), 1);
}

TEST_F(PreferenceStoreTest, AnUnusablePlaceFallsBackToMemoryAndTheGameGoesOn) {
    writeFile(dir / "plain-file", "a file where a folder should be");
    // The parent in this path is a regular file, so neither opening the database nor creating its
    // folder can succeed.
    PreferenceStore store(dir / "plain-file/prefs.db");
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(Log::contains("plain-file/prefs.db"));
    store.setInt("totalCoins", 5);
    EXPECT_EQ(store.getInt("totalCoins"), 5);
    EXPECT_FALSE(store.flush(std::chrono::milliseconds(0)));
    EXPECT_TRUE(store.hasUnsavedChanges()) << "the exit can tell the player";
    EXPECT_EQ(readFile(dir / "plain-file"), "a file where a folder should be");
}

TEST_F(PreferenceStoreTest, GlobalServesMemoryUntilAStoreIsInstalled) {
    Engine engine;
    PreferenceStore::installGlobal(nullptr);
    PreferenceStore::global().setInt("totalCoins", 10);
    EXPECT_FALSE(PreferenceStore::global().isPersistent());
    EXPECT_EQ(PreferenceStore::global().getInt("totalCoins"), 10);

    // The value 10 set in memory is not carried over into the installed store, as the hasKey check
    // below shows.
    PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(path));
    EXPECT_EQ(PreferenceStore::global().path(), path);
    EXPECT_FALSE(PreferenceStore::global().hasKey("totalCoins"));
    PreferenceStore::global().setInt("totalCoins", 20);

    // Replacing the installed store has to save its changes: no flush() was called, yet a new
    // store reads 20 from the file. It also ends the global store's use of this test's folder.
    PreferenceStore::installGlobal(nullptr);
    EXPECT_FALSE(PreferenceStore::global().hasKey("totalCoins"));
    EXPECT_EQ(PreferenceStore(path).getInt("totalCoins"), 20);
}

// ---- batches ----

// Makes every later write of `key` fail inside SQLite, as a full disk or a damaged page would.
void refuseWritesOf(const std::string& path, const std::string& key) {
    // The trigger is kept in the database file, so it acts on other connections after this one
    // closes. The preferences table must already exist, and key must hold no single quote since it
    // is pasted into the SQL.
    SqliteConnection db;
    ASSERT_TRUE(db.open(path).ok());
    ASSERT_TRUE(db.exec("CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = '" + key +
                        "' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .ok());
}

TEST_F(PreferenceStoreTest, ABatchReachesTheFileInOneCommitAndIsReadAtOnceMeanwhile) {
    PreferenceStore store(path);
    store.setInt("totalCoins", 50);
    // Puts a known 50 in the file, so that the checks inside the batch can tell the old committed
    // value from the pending 150.
    ASSERT_TRUE(store.flush());
    {
        PreferenceStore::Batch batch(store);
        store.setInt("totalCoins", 150);
        EXPECT_EQ(store.getInt("totalCoins"), 150) << "the store reads its own writes";
        store.setInt("currentlevel", 2);
        EXPECT_TRUE(store.flush()) << "an open batch queues nothing";
        EXPECT_EQ(committedInt(path, "totalCoins"), 50) << "nothing on disk between the writes";
        EXPECT_EQ(committedInt(path, "currentlevel"), -1);
        EXPECT_TRUE(batch.commit());
        EXPECT_FALSE(batch.commit()) << "a batch commits once";
    }
    // commit() hands the batch over for saving; flush() is what confirms that it reached the file.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(committedInt(path, "totalCoins"), 150);
    EXPECT_EQ(committedInt(path, "currentlevel"), 2);
}

TEST_F(PreferenceStoreTest, ABatchEndedWithoutCommitPutsBackWhatItChanged) {
    PreferenceStore store(path);
    store.setInt("totalCoins", 50);
    store.setString("gunPurchased", "1000000000");
    store.setInt("ratedone", 1);
    ASSERT_TRUE(store.flush());
    {
        // The changes overlap on purpose: a replaced value, a new key, a deleted key, then
        // everything deleted and one key set again. Undoing them must restore the state before the
        // first change, so currentlevel disappears and ratedone returns.
        PreferenceStore::Batch batch(store);
        store.setInt("totalCoins", 150);
        store.setInt("currentlevel", 2);
        store.deleteKey("ratedone");
        store.deleteAll();
        store.setString("gunPurchased", "1100000000");
    }
    EXPECT_EQ(store.all(),
              (Entries{{"gunPurchased", "1000000000"}, {"ratedone", "1"}, {"totalCoins", "50"}}));
    // Nothing from the abandoned batch may remain queued, or this flush would carry it to the
    // file.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(committedInt(path, "totalCoins"), 50);
    EXPECT_EQ(committedInt(path, "ratedone"), 1);
    EXPECT_EQ(committedInt(path, "currentlevel"), -1);
}

TEST_F(PreferenceStoreTest, ABatchTheFileRefusesStaysInMemoryWholeAndLandsWhenTheFileTakesIt) {
    {
        // Creates the file and its table, which the trigger needs, and leaves 50 as the committed
        // value.
        PreferenceStore seed(path);
        seed.setInt("totalCoins", 50);
    }
    refuseWritesOf(path, "currentlevel");
    PreferenceStore store(path);
    {
        PreferenceStore::Batch batch(store);
        store.setInt("totalCoins", 150);
        store.setInt("currentlevel", 2);
        EXPECT_TRUE(batch.commit()) << "taken: the values are the game's now";
    }
    // The trigger does not match this key; it is a single write made after the batch that the file
    // is refusing.
    store.setInt("latestGunUnlocked", 3);
    EXPECT_FALSE(store.flush(std::chrono::milliseconds(100)));
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("totalCoins"), 150);
    EXPECT_EQ(store.getInt("currentlevel"), 2);
    // The trigger would let totalCoins through on its own, so 50 shows that the batch is written
    // as one transaction.
    EXPECT_EQ(committedInt(path, "totalCoins"), 50) << "none of the batch without all of it";
    EXPECT_EQ(Log::count("will retry"), 1) << "one line for the trouble, not one per try";
    EXPECT_NE(store.saveTrouble().find("refused"), std::string::npos) << store.saveTrouble();

    SqliteConnection db;
    ASSERT_TRUE(db.open(path).ok());
    ASSERT_TRUE(db.exec("DROP TRIGGER refuse").ok());
    db.close();
    // No value is set again after the trigger is dropped: the store itself must have kept the
    // refused changes and try them once more.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(committedInt(path, "totalCoins"), 150);
    EXPECT_EQ(committedInt(path, "currentlevel"), 2);
    EXPECT_EQ(committedInt(path, "latestGunUnlocked"), 3);
    EXPECT_EQ(store.saveTrouble(), "");
}

TEST_F(PreferenceStoreTest, ABatchInsideABatchJoinsItAndTheOutermostCommits) {
    PreferenceStore store(path);
    PreferenceStore::Batch outer(store);
    {
        PreferenceStore::Batch inner(store);
        store.setInt("totalCoins", 10);
        // Returns true although nothing is saved yet, because the inner batch merely passes its
        // changes to the outer one.
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(store.flush());
    // -1 means the key is absent from the file; the flush above succeeded because the open outer
    // batch had queued nothing.
    EXPECT_EQ(committedInt(path, "totalCoins"), -1);
    EXPECT_TRUE(outer.commit());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(committedInt(path, "totalCoins"), 10);
}

} // namespace
} // namespace zeph
