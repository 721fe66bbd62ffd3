// The main command: the headless runner plays the demo level from start to outcome and prints the events.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the built game through the shell, as a user would, and checks its exit code and the text it
// prints. runGame folds the error stream into the output, so a failed expectation can show
// everything the game said. Each test takes a data folder of its own from freshDataDir, hands it
// over on the command line and removes it at the end.
struct GameRun {
    // Stays at -1 when the pipe could not be opened, and is set to -1 when the process did not
    // exit by itself, for example on a signal.
    int exitCode = -1;
    std::string output;
};

GameRun runGame(const std::string& args) {
    // The shell splits args at spaces, so callers pass values that need no quoting.
    std::string cmd = std::string(ZEPHRALLO_BINARY) + " " + args + " 2>&1";
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    // fgets hands over at most 4095 characters at a time; a longer line comes in pieces and is
    // joined again here.
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe))
        r.output += buf.data();
    int status = pclose(pipe);
    // WEXITSTATUS has a meaning only when WIFEXITED holds.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string freshDataDir(const char* name) {
    // The name keeps the tests of one process apart, the process id keeps test processes that run
    // side by side apart.
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("zephrallo-demo-") + name + "-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left; the folder itself is not made
    // here.
    std::filesystem::remove_all(dir);
    return dir.string();
}

} // namespace

TEST(DemoRun, PlaysTheDemoLevelToItsOutcomeAndPrintsWhatHappens) {
    std::string dir = freshDataDir("play");
    GameRun r = runGame("--headless --scene TestLevel --data-dir " + dir + " --seconds 150");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each text is looked for on its own, so their order in the output is not checked.
    for (const char* line : {"level starts: 2 waves, 5 targets", "alarm: ", "flight: ", "bite: ", "kill: ",
                             "wave 2 of 2 comes", "outcome: level complete", "summary: complete",
                             "targets: 5 of 5 killed", "Show levelcomplete page..."})
        EXPECT_NE(r.output.find(line), std::string::npos) << "missing \"" << line << "\" in\n" << r.output;
    // Shows that the run kept its preferences in the folder it was given.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "preferences.sqlite3"));
    std::filesystem::remove_all(dir);
}

TEST(DemoRun, TheSameSeedPlaysTheSameGame) {
    std::string dir = freshDataDir("seed");
    // Both runs use the same data folder, so the second starts with whatever the first one saved
    // there and must still print the same text.
    GameRun a = runGame("--headless --quiet --scene TestLevel --data-dir " + dir + " --seed 7 --seconds 30");
    GameRun b = runGame("--headless --quiet --scene TestLevel --data-dir " + dir + " --seed 7 --seconds 30");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(a.output, b.output);
    std::filesystem::remove_all(dir);
}

TEST(DemoRun, AnUnknownSceneIsRefusedWithAClearMessage) {
    std::string dir = freshDataDir("scene");
    GameRun r = runGame("--headless --data-dir " + dir + " --scene Nowhere");
    EXPECT_EQ(r.exitCode, 2) << "a game that cannot be played, as a script that cannot";
    EXPECT_NE(r.output.find("no scene named \"Nowhere\""), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
}
