/*
 * Checks how StoreLinks builds store addresses from ids and settings, finds an installed app
 * through its desktop entry, and chooses which links reach the opener. The tests share
 * process-wide state: the store host, the XDG variables and the device's opener. A test that
 * changes one of these restores or clears it before it ends, so that the change doesn't leak into
 * the next.
 */
#include "services/StoreLinks.h"

#include "device/FakeOpener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/ServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zeph {
namespace {

TEST(StoreLinks, PackageIdsAreLettersDigitsUnderscoresAndDots) {
    struct Case {
        const char* id;
        bool valid;
    };
    // An id goes into a query string, where "&id=2" would start a second parameter. "-rf" fails on
    // its leading hyphen, and the last id on its accented letters, which are UTF-8 bytes outside
    // ASCII.
    const Case cases[] = {
        {"com.quorvane.zephrallo", true},
        {"a_b.C9", true},
        {"", false},
        {"com.x/../y", false},
        {"com.x y", false},
        {"com.x;id", false},
        {"com.x&id=2", false},
        {"-rf", false},
        {"com.\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreLinks::validPackageId(c.id), c.valid) << c.id;
}

TEST(StoreLinks, StorePagesAreBuiltFromTheSettings) {
    const auto host = ServiceSettings::storeHost;
    // The host ends in a slash, and the expected addresses still have just one before "store".
    ServiceSettings::storeHost = "https://apps.example.org/";
    EXPECT_EQ(StoreLinks::detailsPage("com.a.b"), "https://apps.example.org/store/apps/details?id=com.a.b");
    // A refused id gives an empty string, not a page with the extra parameter cut off.
    EXPECT_EQ(StoreLinks::detailsPage("com.a.b&x=1"), "");
    EXPECT_EQ(StoreLinks::developerPage("Quorvane Games"),
              "https://apps.example.org/store/apps/developer?id=Quorvane%20Games");
    EXPECT_EQ(StoreLinks::gameLink(),
              "https://apps.example.org/store/apps/details?id=" + ServiceSettings::packageId);
    ServiceSettings::storeHost = host;
}

TEST(StoreLinks, AnAppIsInstalledWhenADesktopEntryNamesIt) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    const auto root = std::filesystem::temp_directory_path() / ("storelinks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "home" / "applications");
    std::filesystem::create_directories(root / "sys" / "applications");
    std::ofstream(root / "home" / "applications" / "com.a.one.desktop") << "[Desktop Entry]\n";
    std::ofstream(root / "sys" / "applications" / "com.a.two.desktop") << "[Desktop Entry]\n";
    std::filesystem::create_directories(root / "sys" / "applications" / "com.a.dir.desktop");
    // The list opens with a relative entry, so finding com.a.two shows that the search goes on
    // past it.
    const std::string home = (root / "home").string(), sys = "relative:" + (root / "sys").string();
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", sys.c_str(), 1);
    EXPECT_TRUE(StoreLinks::isAppInstalled("com.a.one"));
    EXPECT_TRUE(StoreLinks::isAppInstalled("com.a.two"));
    EXPECT_FALSE(StoreLinks::isAppInstalled("com.a.three"));
    EXPECT_FALSE(StoreLinks::isAppInstalled("com.a.dir")); // a folder is no entry
    EXPECT_FALSE(StoreLinks::isAppInstalled("../home/applications/com.a.one"));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    std::filesystem::remove_all(root);
}

// A link from a served document goes to the opener untouched, as its one argument: no shell sees it, so
// "$(id)" stays text. Other schemes never reach the opener.
TEST(StoreLinks, ALinkReachesTheOpenerAsOneArgumentThatNoShellRuns) {
    Log::setEcho(false);
    Engine engine;
    test::FakeOpener opener;
    EXPECT_FALSE(StoreLinks::open("file:///etc/passwd"));
    EXPECT_FALSE(StoreLinks::open("javascript:alert(1)"));
    ASSERT_TRUE(StoreLinks::open("https://x/a;$(id)"));
    EXPECT_EQ(opener.waitForRun(), "1\nhttps://x/a;$(id)\n");
    Device::setOpener("");
}

} // namespace
} // namespace zeph
