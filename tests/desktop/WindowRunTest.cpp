// The game in a window: the run without a display, the frame figures, a script played in the window.
#include "desktop/ScreenshotImage.h"
#include "desktop/WindowGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace zeph {
namespace {

namespace fs = std::filesystem;

TEST(WindowRun, WithoutADisplayItSaysSoInOneLineAndPlaysHeadless) {
    WindowGame w;
    WindowGameRun r = w.run({"--level", "1", "--seconds", "1"}, "no-such-driver");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "no display: playing headless") << r.out;
    EXPECT_TRUE(r.saidOut("Zephrallo headless: scene Ingame_Forest")) << r.out;
    EXPECT_TRUE(r.saidOut("summary: playing after 1.0 s of play")) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err; // the one line is all it says about the display
}

TEST(WindowRun, AMachineWithNoDisplayAtAllGetsTheSameOneLineNotAHiddenWindow) {
    // SDL would fall back on its offscreen driver by itself: a window nobody could see.
    WindowGame w;
    WindowGameRun r = w.run({"--level", "1", "--seconds", "1"}, "");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "no display: playing headless") << r.out;
    EXPECT_TRUE(r.saidOut("Zephrallo headless: scene Ingame_Forest")) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(WindowRun, AScreenshotWithoutADisplayIsAFailureNotAHeadlessSuccess) {
    WindowGame w;
    fs::path png = w.dir() / "never.png";
    WindowGameRun r =
        w.run({"--level", "1", "--screenshot", png.string(), "--after", "0.5"}, "no-such-driver");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_TRUE(r.saidErr("no display")) << r.err;
    EXPECT_FALSE(r.saidOut("Zephrallo headless")) << r.out;
    EXPECT_FALSE(fs::exists(png));
}

TEST(WindowRun, PlaysInTheWindowForTheGivenSecondsAndPrintsTheFrameFigures) {
    WindowGame w;
    WindowGameRun r = w.run({"--level", "1", "--seconds", "1.5", "--stats"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.saidOut("Zephrallo in a window: scene Ingame_Forest, level 1")) << r.out;
    EXPECT_FALSE(r.saidOut("no display")) << r.out;
    std::smatch m;
    std::regex figures(
        R"(frame times: frames (\d+): median ([\d.]+) ms, 95th ([\d.]+) ms, 99th ([\d.]+) ms, )"
        R"(worst ([\d.]+) ms)");
    ASSERT_TRUE(std::regex_search(r.out, m, figures)) << r.out;
    // How many frames 1.5 s holds depends on the machine and its load; that some were shown and measured
    // does not.
    EXPECT_GE(std::stoi(m[1]), 1);
    double median = std::stod(m[2]), p95 = std::stod(m[3]), p99 = std::stod(m[4]), worst = std::stod(m[5]);
    // The frame cap: no frame is shown sooner than 1/60 s after the one before.
    EXPECT_GE(median, 16.0);
    EXPECT_LE(median, p95);
    EXPECT_LE(p95, p99);
    EXPECT_LE(p99, worst);
    EXPECT_TRUE(r.saidOut("outcome playing, coins 0, currentlevel 1")) << r.out;
}

TEST(WindowRun, TheSizeFlagSetsTheWindowsAndSoThePicturesSize) {
    WindowGame w;
    const fs::path png = WindowGame::artifacts() / "level1_640x360.png";
    fs::remove(png);
    WindowGameRun r = w.run({"--level", "1", "--size", "640x360", "--uncapped", "--stats", "--screenshot",
                             png.string(), "--after", "0.3"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.saidOut("frame times: frames")) << r.out;
    ScreenshotImage img = ScreenshotImage::load(png.string());
    ASSERT_TRUE(img.ok()) << img.error;
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 360);
}

TEST(WindowRun, AScriptPlaysInTheWindowWithItsResult) {
    WindowGame w;
    // The scope in and out, as a player taps it: the headless tests play the shipped scripts.
    fs::path script = w.dir() / "scope.scenario";
    std::ofstream(script) << "wait 1\nexpect remaining == 5\ntap Zoombtn\nwait 1.5\nexpect fov < 46\n"
                             "tap Zoombtn\nwait 1.5\nexpect fov > 64\n";
    WindowGameRun r = w.run({"--scene", "TestLevel", "--script", script.string(), "--stats"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.saidOut("scenario passed")) << r.out;
    EXPECT_TRUE(r.saidOut("Zephrallo in a window")) << r.out;
    // Every scripted frame was shown: 4 s of script at 60 frames a second.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(frame times: frames (\d+))"))) << r.out;
    EXPECT_GE(std::stoi(m[1]), 230);

    // A failing expectation fails the run in the window as it does headless.
    fs::path failing = w.dir() / "failing.scenario";
    std::ofstream(failing) << "wait 0.2\nexpect health == 12345\n";
    WindowGameRun f = w.run({"--scene", "TestLevel", "--script", failing.string()});
    EXPECT_EQ(f.code, 1) << f.out << f.err;
    EXPECT_TRUE(f.saidErr("expectation failed")) << f.err;
}

TEST(WindowRun, AScreenshotDueAfterAScriptEndsIsStillTakenAndAFailedScriptStillFails) {
    WindowGame w;
    fs::path shortScript = w.dir() / "short.scenario";
    std::ofstream(shortScript) << "wait 0.2\nexpect health == 100\n";
    fs::path png = w.dir() / "late.png";
    WindowGameRun r = w.run({"--scene", "TestLevel", "--script", shortScript.string(), "--screenshot",
                             png.string(), "--after", "1"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(r.saidOut("scenario passed")) << r.out;
    EXPECT_TRUE(r.saidOut("screenshot saved to " + png.string() + " after 1.0")) << r.out;
    EXPECT_TRUE(fs::exists(png));

    // The picture is taken, but the run reports the script's failure, not the picture's success.
    fs::path failing = w.dir() / "failing.scenario";
    std::ofstream(failing) << "wait 0.2\nexpect health == 1\n";
    fs::path other = w.dir() / "other.png";
    WindowGameRun f = w.run({"--scene", "TestLevel", "--script", failing.string(), "--screenshot",
                             other.string(), "--after", "0.1"});
    EXPECT_EQ(f.code, 1) << f.out << f.err;
    EXPECT_TRUE(fs::exists(other));
}

} // namespace
} // namespace zeph
