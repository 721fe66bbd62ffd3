/*
 * Exercises the device layer: the build's name and version, the SDK level, the notification
 * permission and the opening of web addresses. The permission tests replace the dialog with a
 * prompt that stores its answer function, so a test decides when the player answers, then runs an
 * engine frame and looks at which callbacks came. Answers are kept in a data folder, and setting
 * that folder again stands for a new launch. The address tests start a real script in place of the
 * desktop's opener and read back the arguments it received. Each test needs a live Engine before
 * it uses the device.
 */
#include "platform/device/Device.h"

#include "device/FakeOpener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "storage/StoreFiles.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

namespace zeph {
namespace {

namespace fs = std::filesystem;
using test::FakeOpener;
using test::readFile;

// Parsing must also stop exactly at the end of the text: "1.2b" would yield a number without an
// error, yet leave the b unread and fail.
TEST(DeviceBuild, NamesTheProductAndAVersionThatReadsAsANumber) {
    Engine engine;
    EXPECT_EQ(Device::productName(), "Zephrallo");
    const std::string version = Device::appVersion();
    float value = 0.0f;
    auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), value);
    EXPECT_EQ(ec, std::errc());
    EXPECT_EQ(end, version.data() + version.size()) << version;
    EXPECT_GT(value, 0.0f);
}

// The level changed under the first engine must not reach the second, which starts from the
// default again.
TEST(DeviceBuild, TheSdkLevelIsASettingOfEachEngine) {
    {
        Engine engine;
        EXPECT_EQ(Device::sdkLevel(), Device::defaultSdkLevel);
        Device::setSdkLevel(32);
        EXPECT_EQ(Device::sdkLevel(), 32);
    }
    Engine next;
    EXPECT_EQ(Device::sdkLevel(), Device::defaultSdkLevel);
}

// Records which permission callbacks ran.
struct Outcomes {
    std::vector<std::string> seen;
    // The lambdas hold a pointer to this object, so it has to stay where it is until the callbacks
    // have run or their owner has gone.
    Device::PermissionCallbacks callbacks() {
        return {[this](const std::string& p) { seen.push_back("granted " + p); },
                [this](const std::string& p) { seen.push_back("denied " + p); },
                [this](const std::string& p) { seen.push_back("dontAsk " + p); }};
    }
};

// Gives each test an empty data folder and a dialog that only records. The folder is declared
// before the engine and so is destroyed after it, which keeps it there while the engine shuts
// down.
class DevicePermissions : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Device::setDataDir(dir.path().string());
        // The prompt does not answer by itself. It notes the permission asked for and keeps the
        // answer function, so a test can leave the dialog open for as long as it needs.
        Device::setPermissionPrompt([this](const std::string& permission, auto answer) {
            prompts.push_back(permission);
            pendingAnswer = answer;
        });
    }

    // Requests the notification permission; the dialog, if shown, answers `answer`.
    std::vector<std::string> request(std::optional<PermissionAnswer> answer) {
        Outcomes o;
        Device::requestPermission(owner, Device::notificationPermission, o.callbacks());
        // The stored function is emptied as it is used. A later request that shows no dialog then
        // finds nothing to call, and its answer argument has no effect.
        if (answer && pendingAnswer) std::exchange(pendingAnswer, nullptr)(*answer);
        // The outcome is read only after a frame, so callbacks may be delivered during the frame
        // and need not run inside the request.
        engine.frame(1.0f / 60.0f);
        return o.seen;
    }

    test::TempDir dir;
    Engine engine;
    Trackable owner;
    std::vector<std::string> prompts;
    std::function<void(PermissionAnswer)> pendingAnswer;
    const std::string name = Device::notificationPermission;
};

TEST_F(DevicePermissions, EachAnswerLeadsToItsStateAndCallback) {
    struct Case {
        PermissionAnswer answer;
        PermissionState state;
        const char* callback;
        bool asksAgain;
    };
    // Only a denial leaves the question open. Permission given and "don't ask" both settle it,
    // though with different callbacks.
    const Case cases[] = {
        {PermissionAnswer::allow, PermissionState::allowed, "granted ", false},
        {PermissionAnswer::deny, PermissionState::denied, "denied ", true},
        {PermissionAnswer::dontAsk, PermissionState::dontAsk, "dontAsk ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callback);
        // A new folder for each row, or the answer kept by the row before would settle this one
        // without a dialog.
        test::TempDir fresh;
        Device::setDataDir(fresh.path().string());
        prompts.clear();
        EXPECT_EQ(Device::permissionState(name), PermissionState::notAsked);

        EXPECT_EQ(request(c.answer), std::vector<std::string>{c.callback + name});
        EXPECT_EQ(prompts.size(), 1u);
        EXPECT_EQ(Device::permissionState(name), c.state);
        EXPECT_EQ(Device::isPermissionGranted(name), c.state == PermissionState::allowed);

        // Asked again: only a denial shows the dialog once more; the others answer as before at once.
        EXPECT_EQ(request(c.answer), std::vector<std::string>{c.callback + name});
        // The prompts count both requests: two after a denial, still one after the other answers,
        // where the second callback came from the kept state.
        EXPECT_EQ(prompts.size(), c.asksAgain ? 2u : 1u);
    }
}

TEST_F(DevicePermissions, TheAnswerIsKeptInTheDataFolderForTheNextLaunch) {
    request(PermissionAnswer::dontAsk);
    EXPECT_NE(readFile(dir.path() / "permissions.json").find("dontAsk"), std::string::npos);

    // Read back from the file (setting the folder forgets what was read): no dialog, denied for good.
    Device::setDataDir(dir.path().string());
    prompts.clear();
    // The answer "allow" is offered but no dialog takes it, so the kept refusal is what comes
    // back.
    EXPECT_EQ(request(PermissionAnswer::allow), std::vector<std::string>{"dontAsk " + name});
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DevicePermissions, AnUnreadablePermissionsFileMeansNotAskedYet) {
    // Four kinds of damage: text that is not JSON, a list at the top, a number where a word
    // belongs, and a word that is no known state.
    for (const char* text : {"not json", "[1,2]", "{\"android.permission.POST_NOTIFICATIONS\": 7}",
                             "{\"android.permission.POST_NOTIFICATIONS\": \"maybe\"}"}) {
        SCOPED_TRACE(text);
        std::ofstream(dir.path() / "permissions.json", std::ios::trunc) << text;
        // Set again after each write, so that the new text is read and not the state remembered
        // from the text before.
        Device::setDataDir(dir.path().string());
        EXPECT_EQ(Device::permissionState(name), PermissionState::notAsked);
    }
}

TEST_F(DevicePermissions, WithoutADialogTheRequestIsDeniedAndNothingIsKept) {
    // With no prompt there is nobody to ask. The caller still gets a callback, but the state stays
    // open so that a later launch with a dialog can ask.
    Device::setPermissionPrompt(nullptr);
    EXPECT_EQ(request(std::nullopt), std::vector<std::string>{"denied " + name});
    EXPECT_EQ(Device::permissionState(name), PermissionState::notAsked);
    EXPECT_TRUE(Log::contains("no dialog"));
}

TEST_F(DevicePermissions, RequestsWhileTheDialogIsUpShareItsOneAnswer) {
    Outcomes first, second;
    Device::requestPermission(owner, name, first.callbacks());
    Device::requestPermission(owner, name, second.callbacks());
    EXPECT_EQ(prompts.size(), 1u);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(first.seen.empty()); // nothing until the player answers

    // A copy of the answer function, called twice below to play a double press. The first answer
    // must win for both waiting requests.
    auto answer = pendingAnswer;
    answer(PermissionAnswer::allow);
    answer(PermissionAnswer::deny); // a second press is ignored
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(first.seen, std::vector<std::string>{"granted " + name});
    EXPECT_EQ(second.seen, std::vector<std::string>{"granted " + name});
    EXPECT_EQ(Device::permissionState(name), PermissionState::allowed);
}

TEST_F(DevicePermissions, AGoneOwnerHearsNothing) {
    Outcomes o;
    {
        // This owner dies while the dialog is still open, so the request outlives the object it
        // was made for.
        Trackable shortLived;
        Device::requestPermission(shortLived, name, o.callbacks());
    }
    pendingAnswer(PermissionAnswer::allow);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(o.seen.empty());
    EXPECT_EQ(Device::permissionState(name), PermissionState::allowed); // the player's answer still counts
}

// The second address is full of characters a shell would act on. The opener must receive them
// literally, with no shell splitting or expanding the text on the way.
TEST(DeviceOpenAddress, HandsAnHttpAddressToTheOpenerAsOneUntouchedArgument) {
    Log::setEcho(false);
    Engine engine;
    FakeOpener opener;
    for (const char* url : {"https://example.org/store?id=zephrallo&ref=menu",
                            "http://example.org/a;b|c$(id)`id`'\"&x=1>out", "HTTPS://EXAMPLE.ORG/"}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(Device::openAddress(url));
        // The record starts with the number of arguments, so the leading 1 proves that the address
        // was not split.
        EXPECT_EQ(opener.waitForRun(), "1\n" + std::string(url) + "\n");
    }
}

TEST(DeviceOpenAddress, RefusesEverythingButHttpAndHttps) {
    Log::setEcho(false);
    Log::clear();
    Engine engine;
    FakeOpener opener;
    // Besides other schemes, the list has addresses without a host, a leading dash or space, a
    // space or line break inside, and the empty text.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "http://", "https:///path-only",
          "market://details?id=x", "-http://example.org", " http://example.org", "http://example.org/a b",
          "http://example.org/\n--x", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Device::openAddress(url));
    }
    // One log line for each of the eleven addresses above; a row added there changes this number.
    EXPECT_EQ(Log::count("[Device] refused to open"), 11);
    // Nothing was started: a good address afterwards is the first thing the opener records.
    ASSERT_TRUE(Device::openAddress("https://example.org/"));
    EXPECT_EQ(opener.waitForRun(), "1\nhttps://example.org/\n");
}

// A failed start must come back as false and leave a log line, not pass as an opened page.
TEST(DeviceOpenAddress, AnOpenerThatCannotStartIsReported) {
    Log::setEcho(false);
    Log::clear();
    Engine engine;
    Device::setOpener("/nonexistent/zephrallo-opener");
    EXPECT_FALSE(Device::openAddress("https://example.org/"));
    EXPECT_TRUE(Log::contains("cannot start"));
}

} // namespace
} // namespace zeph
