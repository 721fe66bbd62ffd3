// Where the game finds its data and its font at run time, and what a run does with data it refuses.
#include "AssetFolder.h"
#include "GameProcess.h"

#include "app/GameFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zeph::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A scratch folder laid out as a build tree or an install: <root>/bin with the binary's neighbours.
class Layout {
public:
    // The scratch root holds only an empty bin at first, so a test starts with none of the
    // searched places present and adds just those it wants found.
    Layout() {
        // mkdtemp overwrites the six X's in place, which is why the pattern lives in a mutable
        // std::string; the buffer afterwards holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "zephrallo-files-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder");
        root_ = pattern;
        fs::create_directories(bin());
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test program.
    ~Layout() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would hold the same root_, and whichever was destroyed first would delete the folder
    // under the other.
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    fs::path bin() const { return root_ / "bin"; }
    fs::path share() const { return root_ / "share/zephrallo"; }
    std::string make(const std::string& relative) const {
        fs::create_directories(root_ / relative);
        return (root_ / relative).string();
    }
    // Creates the parent folders too. The text inside is no font, yet the font test expects these
    // files to be found, so the search there is settled by presence and not by content.
    std::string file(const std::string& relative) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "not really a font";
        return (root_ / relative).string();
    }
    // Only composes the name and creates nothing, so it serves both for places that must be
    // missing and for expected strings.
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

private:
    fs::path root_;
};

// Sets (or, with nullopt, clears) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before anything is set, because the pointer from
    // getenv may go stale once setenv changes that variable.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was unset before is removed again instead of being left as an empty string.
    // Nested scopes unwind in reverse order, so each one restores what the one outside it had set.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a bare pointer, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The expected place is a label and not a path, because the scratch folder has a random name that
// is known only once the row runs. A flagMissing row puts "nowhere" in the flag whatever the flag
// column says.
struct AssetsCase {
    const char* what;
    bool flag, env, beside, share; // which places exist (the flag and the variable name a folder when set)
    bool flagMissing = false;      // --assets names a folder that is not there
    const char* expected;          // "flag", "env", "beside", "share" or "" (none)
};

// The rows take away the strongest remaining place one at a time, so the next in line has to win.
// The last row keeps the three weaker places and still expects nothing: a flag that names a
// missing folder ends the search.
TEST(GameFiles, TheAssetsFolderIsTheFlagThenTheVariableThenBesideTheBinaryThenTheShareFolder) {
    const AssetsCase cases[] = {
        {"everything there", true, true, true, true, false, "flag"},
        {"no flag", false, true, true, true, false, "env"},
        {"neither flag nor variable", false, false, true, true, false, "beside"},
        {"installed only", false, false, false, true, false, "share"},
        {"nothing", false, false, false, false, false, ""},
        {"a wrong flag does not fall back", false, true, true, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        // An empty string stands for no flag. The missing folder comes from path(), which leaves
        // it uncreated, while make() really creates the other one.
        const std::string flag = c.flagMissing ? l.path("nowhere") : c.flag ? l.make("flagged") : "";
        const std::string env = c.env ? l.make("environment") : "";
        if (c.beside) l.make("bin/assets");
        if (c.share) l.make("share/zephrallo/assets");
        // With no folder for this row the variable is cleared, so a ZEPHRALLO_ASSETS set in the
        // tester's own shell cannot decide the result.
        ScopedEnv variable("ZEPHRALLO_ASSETS", env.empty() ? std::nullopt : std::optional(env));
        GameFiles::Search s = GameFiles::findAssets(flag, l.bin());
        const std::string expected = std::string(c.expected) == "flag"     ? flag
                                     : std::string(c.expected) == "env"    ? env
                                     : std::string(c.expected) == "beside" ? l.path("bin/assets")
                                     : std::string(c.expected) == "share"  ? l.path("share/zephrallo/assets")
                                                                           : "";
        EXPECT_EQ(s.found, expected);
    }
}

// A flag or a variable that is given is the only place listed, with its origin in brackets; the
// two places around the binary appear only when neither is given. An empty binary folder gets
// wording of its own.
TEST(GameFiles, AFailedSearchNamesEveryPlaceItLooked) {
    Layout l;
    ScopedEnv variable("ZEPHRALLO_ASSETS", std::nullopt);
    GameFiles::Search s = GameFiles::findAssets("", l.bin());
    EXPECT_EQ(s.found, "");
    EXPECT_EQ(s.where(), "looked in " + l.path("bin/assets") + " and " + l.path("share/zephrallo/assets"));

    GameFiles::Search flagged = GameFiles::findAssets(l.path("mine"), l.bin());
    EXPECT_THAT(flagged.tried, ElementsAre(l.path("mine") + " (--assets)"));
    {
        // The inner scope ends before the last search below. Were the variable still set there,
        // the message would name "theirs" and not the unreadable binary folder.
        ScopedEnv set("ZEPHRALLO_ASSETS", l.path("theirs"));
        EXPECT_EQ(GameFiles::findAssets("", l.bin()).where(),
                  "looked in " + l.path("theirs") + " (ZEPHRALLO_ASSETS)");
    }
    EXPECT_EQ(GameFiles::findAssets("", "").where(),
              "looked in the binary's folder, which could not be read");
}

TEST(GameFiles, TheBuildTreeAndTheRunningBinaryFindTheShippedData) {
    ScopedEnv variable("ZEPHRALLO_ASSETS", std::nullopt);
    // Starts from the running test binary, so the test needs the build to have put an assets
    // folder beside it.
    const fs::path here = GameFiles::binaryDir();
    ASSERT_FALSE(here.empty());
    GameFiles::Search s = GameFiles::findAssets("", here);
    ASSERT_EQ(s.found, (here / "assets").string()) << s.where();
    // Compares the folders themselves and not their spelling, so a link to the shipped data passes
    // while a separate copy does not.
    EXPECT_TRUE(fs::equivalent(s.found, shippedAssetsDir()));
}

// Fonts are added from the weakest place to the strongest and never removed, so each new file has
// to win over all those already there. Adding them the other way round would prove nothing after
// the first.
TEST(GameFiles, TheFontIsTheInstalledCopyThenTheDesktopsFontFolders) {
    Layout l;
    ScopedEnv home("HOME", l.path("home"));
    // With XDG_DATA_HOME cleared, the user's data folder is expected under HOME, at
    // home/.local/share.
    ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    ScopedEnv dataDirs("XDG_DATA_DIRS", l.path("usr/local/share") + ":" + l.path("usr/share"));

    GameFiles::Search none = GameFiles::findFont(l.bin());
    EXPECT_EQ(none.found, "");
    ASSERT_FALSE(none.tried.empty());
    EXPECT_EQ(none.tried.front(), l.path("share/zephrallo/fonts/DejaVuSans.ttf"));
    EXPECT_THAT(none.where(), HasSubstr(l.path("home/.local/share/fonts/truetype/dejavu/DejaVuSans.ttf")));
    EXPECT_THAT(none.where(), HasSubstr(l.path("home/.fonts/DejaVuSans.ttf")));
    EXPECT_THAT(none.where(), HasSubstr(l.path("usr/local/share/fonts/TTF/DejaVuSans.ttf")));

    const std::string system = l.file("usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(GameFiles::findFont(l.bin()).found, system);
    const std::string local = l.file("usr/local/share/fonts/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(GameFiles::findFont(l.bin()).found, local) << "the earlier folder of XDG_DATA_DIRS";
    const std::string user = l.file("home/.local/share/fonts/DejaVuSans.ttf");
    EXPECT_EQ(GameFiles::findFont(l.bin()).found, user);
    const std::string installed = l.file("share/zephrallo/fonts/DejaVuSans.ttf");
    EXPECT_EQ(GameFiles::findFont(l.bin()).found, installed);
}

TEST(GameFiles, RefusedDataIsPrintedWithEveryFaultAndNothingIsLoaded) {
    // Two faults in two different files, so the printed text shows that loading does not stop at
    // the first one.
    AssetFolder assets;
    json level = baseLevel(1);
    level.erase("startPoint");
    assets.write("levels/level01.json", level);
    assets.writeText("guns.json", R"({"guns": []})");
    GameCatalog catalog;
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(GameFiles::loadCatalog(assets.dir(), catalog, err), 2);
    std::rewind(err);
    // Reads back through the same handle after the rewind and trims the string to what fread
    // returned. A report longer than 4096 bytes would be cut off here.
    std::string printed(4096, '\0');
    printed.resize(std::fread(printed.data(), 1, printed.size(), err));
    std::fclose(err);
    EXPECT_THAT(printed, HasSubstr("the game data in " + assets.dir() + " is refused:\n"));
    EXPECT_THAT(printed, HasSubstr("guns.json: guns: no gun"));
    EXPECT_THAT(printed, HasSubstr("levels/level01.json: level 1: startPoint: missing"));
    EXPECT_TRUE(catalog.levels.empty() && catalog.guns.empty());

    // The catalogue that was just refused is used again: a failed load leaves it fit for a good
    // one, which returns 0.
    EXPECT_EQ(GameFiles::loadCatalog(shippedAssetsDir(), catalog, stderr), 0);
    EXPECT_FALSE(catalog.levels.empty());
}

// The game binary on refused or missing data: the refusal on stderr (--quiet leaves out log lines only), and
// no scene started. The exit code is 2, the game cannot be played, and not 1, which under --script says an
// expectation failed.
TEST(GameFiles, TheGameStopsBeforeAnySceneOnDataItRefusesOrCannotFind) {
    AssetFolder assets;
    assets.writeText("guns.json", R"({"guns": []})");
    Layout scratch;
    const std::string data = scratch.make("data");
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--level", "1"},
        {"--headless", "--script",
         (fs::path(ZEPHRALLO_SOURCE_DIR) / "tests/scenario/scripts/level01_complete.scenario").string()},
    };
    // Both ways of starting a scene, by level number and by script, must end in the same code and
    // the same message.
    for (const auto& extra : runs) {
        std::vector<std::string> args{ZEPHRALLO_BINARY, "--quiet",   "--data-dir", data,
                                      "--assets",       assets.dir()};
        args.insert(args.end(), extra.begin(), extra.end());
        GameRun r = runGame(args, scratch.path("data"));
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(r.saidErr("guns.json: guns: no gun")) << r.err;
        EXPECT_THAT(r.out, Not(HasSubstr("Zephrallo headless"))) << "a scene was started";
    }
    GameRun missing = runGame(
        {ZEPHRALLO_BINARY, "--headless", "--quiet", "--data-dir", data, "--assets", scratch.path("nowhere")},
        scratch.path("data"));
    EXPECT_EQ(missing.code, 2);
    // Compared whole, so stderr may hold this one line and nothing else.
    EXPECT_EQ(missing.err,
              "no game data: no assets folder (looked in " + scratch.path("nowhere") + " (--assets))\n");
}

} // namespace
} // namespace zeph::test
