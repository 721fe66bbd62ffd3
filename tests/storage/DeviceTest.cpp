/*
 * Checks how Device makes, keeps and replaces the installation id in its file, and how it picks
 * the data folder. The fixture gives each test a new engine and a data folder that doesn't exist
 * yet. Replacing the engine stands for a new run: the remembered id goes and only the file carries
 * it over. Tests of the default folder set the environment through ScopedEnv, which puts it back.
 */
#include "platform/device/Device.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "storage/StoreFiles.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

namespace zeph {
namespace {

namespace fs = std::filesystem;
using test::readFile;

// Binary mode keeps "\r\n" as given, and truncation leaves nothing of a longer earlier id. The
// stream closes on return, so the bytes are in the file before Device reads it.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The match must cover the whole string, so 17 digits, a trailing newline or a capital all fail.
bool isId(const std::string& s) {
    return std::regex_match(s, std::regex("[0-9a-f]{16}"));
}

// Sets an environment variable for the length of a test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    // Empty when the variable was not set, which differs from set to "": the destructor then
    // unsets it.
    std::optional<std::string> old_;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        engine.emplace();
        Device::setDataDir(data);
    }

    // Starts over as a new run of the game would, on a new engine: nothing remembered but the files.
    void newProcess() {
        // The old engine is destroyed before the new one is built, and the data folder is then set
        // again for the new run.
        engine.reset();
        engine.emplace();
        Device::setDataDir(data);
    }

    std::optional<Engine> engine;

    test::TempDir dir;
    // Neither "fresh" nor "data" exists yet, so Device has to make both levels.
    std::string data = dir / "fresh/data";
    fs::path idFile = fs::path(data) / "installation-id";
};

TEST_F(DeviceTest, TheFirstIdIsMadeInAFreshFolderAndKeptThere) {
    ASSERT_FALSE(fs::exists(data));
    std::string id = Device::installationId();
    EXPECT_TRUE(isId(id)) << id;
    EXPECT_TRUE(fs::is_directory(data));
    // Only the first 16 characters are compared, so the file may hold something after the id, such
    // as a newline.
    EXPECT_EQ(readFile(idFile).substr(0, 16), id);
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(DeviceTest, TheIdStaysTheSameAcrossCallsAndRuns) {
    std::string id = Device::installationId();
    EXPECT_EQ(Device::installationId(), id);
    newProcess();
    EXPECT_EQ(Device::installationId(), id);
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(DeviceTest, ALaterRunReadsTheIdFromTheFile) {
    // This call makes the folder and the file, which writeFile needs, and fixes the id for the
    // current run.
    Device::installationId();
    writeFile(idFile, "0123456789abcdef");
    EXPECT_NE(Device::installationId(), "0123456789abcdef") << "a run keeps the id it started with";
    newProcess();
    EXPECT_EQ(Device::installationId(), "0123456789abcdef");
}

TEST_F(DeviceTest, TwoInstallationsGetDifferentIds) {
    std::string first = Device::installationId();
    // The engine stays the same here, so a remembered id must not follow Device into another
    // folder.
    Device::setDataDir(dir / "other");
    std::string second = Device::installationId();
    EXPECT_TRUE(isId(second));
    EXPECT_NE(first, second);
}

TEST_F(DeviceTest, AFileWithoutAValidIdIsReplacedAndLogged) {
    // Each entry breaks one rule: "g" is no hex digit, the space makes 17 characters out of 16
    // digits, and the 200 letters are all hex digits but far too many.
    const std::vector<std::string> contents = {
        "",
        "not an id",
        "0123456789abcde",   // 15 digits
        "0123456789abcdef0", // 17 digits
        "0123456789abcdeg",
        "0123 456789abcdef",
        std::string(200, 'a'),
    };
    for (const auto& content : contents) {
        fs::create_directories(data);
        writeFile(idFile, content);
        // Cleared in each round, so that a line naming the file can only come from this content.
        Log::clear();
        newProcess();
        std::string id = Device::installationId();
        EXPECT_TRUE(isId(id)) << '"' << content << '"';
        EXPECT_EQ(readFile(idFile).substr(0, 16), id) << '"' << content << '"';
        EXPECT_TRUE(Log::contains(idFile.string())) << '"' << content << '"';
        newProcess();
        EXPECT_EQ(Device::installationId(), id) << "the replacement is kept";
    }
}

TEST_F(DeviceTest, AnIdWithAnEditorsNewlineOrCapitalsIsKept) {
    // The id comes back trimmed and in lower case, and since the file counts as valid, nothing is
    // logged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"00ff00ff00ff00ff\n", "00ff00ff00ff00ff"},
        {"00ff00ff00ff00ff\r\n", "00ff00ff00ff00ff"},
        {"00FF00FF00FF00FF", "00ff00ff00ff00ff"},
    };
    for (const auto& [content, expected] : cases) {
        fs::create_directories(data);
        writeFile(idFile, content);
        newProcess();
        EXPECT_EQ(Device::installationId(), expected);
    }
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(DeviceTest, TheDataFolderFollowsTheDesktopDefaults) {
    const std::string home = dir / "home";
    const std::string xdg = dir / "xdg";
    struct Case {
        const char* xdgDataHome;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so "relative/dir" leads to the folder
    // under HOME.
    const std::vector<Case> cases = {
        {xdg.c_str(), xdg + "/zephrallo"},
        {nullptr, home + "/.local/share/zephrallo"},
        {"", home + "/.local/share/zephrallo"},
        {"relative/dir", home + "/.local/share/zephrallo"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const auto& c : cases) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(Device::defaultDataDir(), c.expected);
        // An empty path drops the folder that SetUp chose, so dataDir falls back to the default.
        Device::setDataDir("");
        EXPECT_EQ(Device::dataDir(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "made when missing";
    }
}

TEST_F(DeviceTest, ASetFolderWinsOverTheDefault) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(Device::dataDir(), data);
    Device::setDataDir("");
    EXPECT_EQ(Device::dataDir(), dir / "xdg/zephrallo");
}

} // namespace
} // namespace zeph
