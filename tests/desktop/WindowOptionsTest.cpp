// The window's flags on the command line: what they set and which combinations are refused.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zeph {
namespace {

// The exit code starts at -1, a value no test expects, so a refusal that forgot to set its code
// would not pass for the 2 the tests look for.
struct Parsed {
    bool run = false;
    int code = -1;
    Options options;
};

// Splits the line on whitespace behind a program name in argv[0], so an option's value cannot
// contain a space here. The line "--size 1280" becomes three words.
Parsed parse(const std::string& line) {
    std::vector<std::string> words{"zephrallo"};
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    // The pointers are taken only once the word list is complete: another push_back could move the
    // strings and leave argv dangling. The words must also outlive the call to parseOptions.
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    Parsed p;
    // Both streams are captured so that whatever parsing prints stays out of the test report. Each
    // capture has to be ended before the next parse starts one.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.run = parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.code);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return p;
}

TEST(WindowOptions, TheDefaultRunOpensAWindow) {
    Parsed p = parse("");
    ASSERT_TRUE(p.run);
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.fullscreen);
    EXPECT_TRUE(p.options.screenshot.empty());
    EXPECT_FALSE(p.options.stats);
    EXPECT_FALSE(p.options.secondsChosen); // a person plays until they close the window
    EXPECT_TRUE(parse("--headless").options.headless);
}

TEST(WindowOptions, WindowFlagsAreRead) {
    Parsed p = parse("--fullscreen --screenshot out/level.png --after 2.5 --stats --seconds 9 --level 3");
    ASSERT_TRUE(p.run);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.screenshot, "out/level.png");
    EXPECT_FLOAT_EQ(p.options.screenshotAfter, 2.5f);
    EXPECT_TRUE(p.options.stats);
    EXPECT_TRUE(p.options.secondsChosen);
    EXPECT_FLOAT_EQ(p.options.seconds, 9.0f);
    // Without --after the delay stays at zero, so the picture is due at once.
    Parsed first = parse("--screenshot a.png");
    ASSERT_TRUE(first.run);
    EXPECT_FLOAT_EQ(first.options.screenshotAfter, 0.0f); // the first frame
}

TEST(WindowOptions, TheWindowsSizeAndAnUncappedRunAreRead) {
    Parsed p = parse("--size 1920x1080 --uncapped --stats");
    ASSERT_TRUE(p.run);
    EXPECT_EQ(p.options.width, 1920);
    EXPECT_EQ(p.options.height, 1080);
    EXPECT_TRUE(p.options.uncapped);
    Parsed plain = parse("");
    EXPECT_EQ(plain.options.width, 1280);
    EXPECT_EQ(plain.options.height, 720);
    EXPECT_FALSE(plain.options.uncapped);
    // Each line differs from an accepted one in a single respect: a side missing, zero, negative,
    // fractional or too large, a third side, a capital X, or a flag that clashes with full screen
    // or with having no window.
    for (const char* line :
         {"--size 1280", "--size 1280x", "--size x720", "--size 0x720", "--size 1280x720x2",
          "--size -1280x720", "--size 1280X720", "--size 99999x720", "--size 12.5x720",
          "--size 1280x720 --fullscreen", "--uncapped --headless", "--size 640x480 --headless"}) {
        Parsed refused = parse(line);
        EXPECT_FALSE(refused.run) << line;
        EXPECT_EQ(refused.code, 2) << line;
    }
}

TEST(WindowOptions, CombinationsThatCannotWorkAreUsageFaults) {
    const char* refused[] = {
        "--headless --screenshot a.png", // no window to take it from
        "--headless --stats",
        "--headless --fullscreen",
        "--after 3", // nothing to take
        "--screenshot a.png --after -1",
        "--screenshot a.png --after soon",
    };
    // The line is printed on failure, because the loop would otherwise not tell which combination
    // was accepted.
    for (const char* line : refused) {
        Parsed p = parse(line);
        EXPECT_FALSE(p.run) << line;
        EXPECT_EQ(p.code, 2) << line;
    }
}

} // namespace
} // namespace zeph
