// A session in a window recorded with --record plays back headless to the same end.
#include "WindowGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace zeph {
namespace {

int countLines(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(RecordReplay, AWindowSessionRecordedAsAScriptEndsTheSameWayHeadless) {
    WindowGame game;
    const auto recording = game.dir() / "session.scenario";
    WindowGameRun played =
        game.run({"--level", "2", "--seed", "3", "--script", WindowGame::script("record_session.scenario"),
                  "--record", recording.string()});
    ASSERT_EQ(played.code, 0) << played.out << played.err;
    ASSERT_TRUE(std::filesystem::exists(recording));
    const std::string text = test::slurp(recording);

    // The head names the replay; the input came as raw events with each frame's time.
    EXPECT_NE(text.find("--seed 3 --level 2 --script"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\nscreen 1280 720\n"), std::string::npos);
    EXPECT_GE(countLines(text, std::regex(R"(\ntouch 0 began [0-9.]+ [0-9.]+\n)")), 4);
    EXPECT_GE(countLines(text, std::regex(R"(\ntouch 1 moved )")), 10);
    EXPECT_EQ(countLines(text, std::regex(R"(\nkey escape down\n)")), 2);
    EXPECT_EQ(countLines(text, std::regex(R"(\nkey w (down|up)\n)")), 2);
    EXPECT_NE(text.find("\nframe 0.0166666675"), std::string::npos);
    // No scripted shortcut reaches the recording: only what a player's hands do.
    EXPECT_EQ(text.find("\ntap "), std::string::npos);
    EXPECT_EQ(text.find("\naim "), std::string::npos);
    // The end the window saw, to be checked by the replay.
    for (const char* query : {"scene", "outcome", "ammo", "yaw", "pitch", "animals"})
        EXPECT_NE(text.find(std::string("\nexpect ") + query + " == "), std::string::npos) << query;

    // Played back in another, fresh data folder: every end expectation holds.
    WindowGame other;
    WindowGameRun replayed =
        other.run({"--headless", "--level", "2", "--seed", "3", "--script", recording.string()});
    EXPECT_EQ(replayed.code, 0) << replayed.out << replayed.err;
    EXPECT_TRUE(replayed.saidOut("scenario passed")) << replayed.out << replayed.err;

    // A recording that is tampered with (the look turned by a drag that never happened) does not pass.
    std::string changed = text;
    const auto firstMove = changed.find("\ntouch 1 moved ");
    ASSERT_NE(firstMove, std::string::npos);
    changed.insert(firstMove + 1, "touch 1 moved 20 20\nframe 0.0166666675\n");
    const auto tampered = other.dir() / "tampered.scenario";
    { std::ofstream(tampered) << changed; }
    WindowGame third;
    WindowGameRun wrong =
        third.run({"--headless", "--level", "2", "--seed", "3", "--script", tampered.string()});
    EXPECT_EQ(wrong.code, 1) << wrong.out << wrong.err;
}

TEST(RecordReplay, ARecordingThatCannotBeWrittenStopsBeforePlay) {
    WindowGame game;
    WindowGameRun run =
        game.run({"--level", "1", "--seconds", "1", "--record", (game.dir() / "no/such/folder/x").string()});
    EXPECT_EQ(run.code, 2) << run.out << run.err;
    EXPECT_TRUE(run.saidErr("cannot write the recording")) << run.err;
    WindowGameRun headless = game.run({"--headless", "--record", (game.dir() / "x").string()});
    EXPECT_NE(headless.code, 0);
}

} // namespace
} // namespace zeph
