/*
 * Checks how script text becomes commands, without a scene or an engine. A line is first split
 * into words, then matched to a command whose general fields are filled according to its kind:
 * `count` may be a number of frames, a finger or a mouse button, and `x0` and `y0` a point or a
 * screen size. A bad line throws a ScenarioError carrying its line number and a message. The
 * limits are tested from both sides, with values just beyond them among the errors and the largest
 * allowed ones in a test of their own.
 */
#include "app/ScenarioScript.h"
#include "app/ScenarioError.h"
#include "platform/input/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeph {
namespace {

using Kind = ScenarioScript::Kind;
using Op = ScenarioComparison::Op;

// Parses a line that must give one command. The size check does not stop the test, so an empty
// result returns a default command instead of calling front() on an empty vector, which is
// undefined.
ScenarioScript::Command only(const std::string& line) {
    ScenarioScript s = ScenarioScript::parse(line);
    EXPECT_EQ(s.commands.size(), 1u) << line;
    return s.commands.empty() ? ScenarioScript::Command{} : s.commands.front();
}

TEST(ScenarioScriptSplit, BlanksSeparateQuotesHoldAndAHashWhereAWordStartsEndsTheLine) {
    using W = std::vector<std::string>;
    EXPECT_EQ(ScenarioScript::split("  tap \tHUD/Go  "), (W{"tap", "HUD/Go"}));
    EXPECT_EQ(ScenarioScript::split(R"(expect text "HUD/Help Text" == "Hunt the five")"),
              (W{"expect", "text", "HUD/Help Text", "==", "Hunt the five"}));
    // Quotes with nothing between them still make a word, which is how a script writes an empty
    // value; plain blanks make none.
    EXPECT_EQ(ScenarioScript::split(R"(expect text X == "")"), (W{"expect", "text", "X", "==", ""}));
    // Inside quotes a backslash lets a quote or another backslash stand for itself.
    EXPECT_EQ(ScenarioScript::split(R"(expect log ~ "say \"hi\" \\ bye")"),
              (W{"expect", "log", "~", R"(say "hi" \ bye)"}));
    EXPECT_EQ(ScenarioScript::split("wait 1 # settle first"), (W{"wait", "1"}));
    // Inside a word it is part of the word: the N-th object of a name.
    EXPECT_EQ(ScenarioScript::split("tap Level#2 # the second"), (W{"tap", "Level#2"}));
    // A closing quote does not end the word; what follows without a blank is joined on. A name
    // containing blanks can therefore still carry a number, as in "A b"#3.
    EXPECT_EQ(ScenarioScript::split("tap \"A b\"#3#c"), (W{"tap", "A b#3#c"}));
    EXPECT_EQ(ScenarioScript::split(R"(expect log ~ "a # b")"), (W{"expect", "log", "~", "a # b"}));
    EXPECT_EQ(ScenarioScript::split("   # only a comment"), W{});
    // The carriage return left by Windows line endings counts as a blank, so it does not become
    // part of the last word.
    EXPECT_EQ(ScenarioScript::split("dump\r"), (W{"dump"}));
}

TEST(ScenarioScriptParse, ReadsEveryCommand) {
    auto wait = only("wait 1.5");
    EXPECT_EQ(wait.kind, Kind::wait);
    EXPECT_DOUBLE_EQ(wait.seconds, 1.5);

    auto frames = only("frames 3");
    EXPECT_EQ(frames.kind, Kind::frames);
    EXPECT_EQ(frames.count, 3);

    for (auto [line, kind] :
         {std::pair{"tap HUD/Go", Kind::tap}, std::pair{"press HUD/Go", Kind::press},
          std::pair{"release HUD/Go", Kind::release}, std::pair{"aim HUD/Go", Kind::aim}}) {
        auto c = only(line);
        EXPECT_EQ(c.kind, kind) << line;
        EXPECT_EQ(c.path, "HUD/Go") << line;
    }

    auto step = only("frame 0.0166666675 28");
    EXPECT_EQ(step.kind, Kind::frame);
    // Nine significant digits are enough to bring a float back exactly, so the narrowed value
    // equals 1/60 without a tolerance.
    EXPECT_EQ(static_cast<float>(step.seconds), 1.0f / 60.0f); // reads back as the float it was written from
    EXPECT_EQ(step.count, 28);
    // The number of frames may be left out and is then 1.
    EXPECT_EQ(only("frame 0.25").count, 1);
    auto mouse = only("mouse 12.5 700");
    EXPECT_EQ(mouse.kind, Kind::mouse);
    EXPECT_DOUBLE_EQ(mouse.y0, 700);
    auto button = only("button 1 up");
    EXPECT_EQ(button.kind, Kind::button);
    // Here `count` is the number of the button, not a number of clicks.
    EXPECT_EQ(button.count, 1);
    EXPECT_FALSE(button.down);
    auto screen = only("screen 800 600");
    EXPECT_EQ(screen.kind, Kind::screen);
    EXPECT_DOUBLE_EQ(screen.x0, 800);
    EXPECT_DOUBLE_EQ(screen.y0, 600);

    // For a touch, `count` holds the finger and the phase is kept as the integer of its
    // TouchPhase. Coordinates may be negative, while the finger may not.
    auto touch = only("touch 2 moved 10.5 -3");
    EXPECT_EQ(touch.kind, Kind::touch);
    EXPECT_EQ(touch.count, 2);
    EXPECT_EQ(touch.phase, static_cast<int>(TouchPhase::moved));
    EXPECT_DOUBLE_EQ(touch.x0, 10.5);
    EXPECT_DOUBLE_EQ(touch.y0, -3.0);

    auto drag = only("drag 0 10 100 50 0.5");
    EXPECT_EQ(drag.kind, Kind::drag);
    EXPECT_EQ(drag.count, 0); // finger 0 unless named
    EXPECT_DOUBLE_EQ(drag.y0, 10.0);
    EXPECT_DOUBLE_EQ(drag.x1, 100.0);
    EXPECT_DOUBLE_EQ(drag.y1, 50.0);
    EXPECT_DOUBLE_EQ(drag.seconds, 0.5);
    // A sixth number names the finger. A duration of 0 is accepted, since just negative ones are
    // refused.
    EXPECT_EQ(only("drag 0 0 1 1 0 4").count, 4);

    auto key = only("key Escape down");
    EXPECT_EQ(key.kind, Kind::key);
    // The name is kept as the script spells it, capital included, though the lower-case form is
    // accepted as well.
    EXPECT_EQ(key.keyName, "Escape");
    EXPECT_TRUE(key.down);
    EXPECT_FALSE(only("key left_shift up").down);
    EXPECT_FALSE(key.keyPress);
    EXPECT_TRUE(only("key back").keyPress); // pressed and let go

    EXPECT_EQ(only("dump").kind, Kind::dump);

    auto pref = only("pref gunPurchased \"1100000000\"");
    // The value stays text, so a row of digits is not turned into a number while parsing. It may
    // also be empty, unlike the key.
    EXPECT_EQ(pref.kind, Kind::pref);
    EXPECT_EQ(pref.argument, "gunPurchased");
    EXPECT_EQ(pref.value, "1100000000");
    EXPECT_EQ(only("pref IsRated \"\"").value, "");

    auto date = only("date 2027-01-02");
    EXPECT_EQ(date.kind, Kind::date);
    EXPECT_EQ(date.value, "2027-01-02");
}

TEST(ScenarioScriptParse, ReadsExpectationsWithAndWithoutAnArgument) {
    auto text = only(R"(expect text "HUD/Help Text" ~ "the five")");
    EXPECT_EQ(text.kind, Kind::expect);
    EXPECT_EQ(text.query, "text");
    EXPECT_EQ(text.argument, "HUD/Help Text");
    EXPECT_EQ(text.op, Op::contains);
    EXPECT_EQ(text.value, "the five");

    auto remaining = only("expect remaining <= 5   # two waves");
    EXPECT_EQ(remaining.query, "remaining");
    // A query without an argument leaves the field empty, and the operator and value follow one
    // word earlier than they do for text.
    EXPECT_EQ(remaining.argument, "");
    EXPECT_EQ(remaining.op, Op::lessOrEqual);
    EXPECT_EQ(remaining.value, "5");
    EXPECT_EQ(remaining.text, "expect remaining <= 5"); // messages quote the line without its comment

    // The hash lies within quotes, so it is no comment and the quoted line keeps it.
    EXPECT_EQ(only(R"(expect log ~ "a # b")").text, R"(expect log ~ "a # b")");
    EXPECT_EQ(only("expect pref totalCoins >= 100").argument, "totalCoins");
}

TEST(ScenarioScriptParse, AimPicksAnAnimalAtAZoneHeadUnlessNamed) {
    // The word target goes into `path` as if it named an object, so the zone in `argument` is what
    // sets this form apart: it is filled with Head when none is given and stays empty for an
    // ordinary path.
    auto target = only("aim target");
    EXPECT_EQ(target.kind, Kind::aim);
    EXPECT_EQ(target.path, "target");
    EXPECT_EQ(target.argument, "Head");
    auto lungs = only("aim nearest Lungs");
    EXPECT_EQ(lungs.path, "nearest");
    EXPECT_EQ(lungs.argument, "Lungs");
    EXPECT_EQ(only("aim Trees/Tree").argument, ""); // an object takes no zone
}

TEST(ScenarioScriptParse, CountsLinesThroughBlanksAndComments) {
    ScenarioScript s =
        ScenarioScript::parse("# demo\n\nexpect scene == TestLevel\n   \nwait 1 # settle\ndump");
    ASSERT_EQ(s.commands.size(), 3u);
    // Skipped lines still count: the comment and the blank line are 1 and 2, the expectation 3,
    // the line of blanks 4, the wait 5 and the dump 6.
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].line, 5);
    EXPECT_EQ(s.commands[2].line, 6);
    EXPECT_TRUE(ScenarioScript::parse("").commands.empty());
    EXPECT_TRUE(ScenarioScript::parse("\n\n# nothing\n").commands.empty());
}

struct BadLine {
    const char* line;
    const char* message; // part of the error
};

class ScenarioScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScenarioScriptErrors, NameTheLineAndTheFault) {
    const BadLine& bad = GetParam();
    // The bad line comes third, after a good line and a comment.
    std::string script = "wait 1\n# comment\n" + std::string(bad.line) + "\ndump\n";
    // FAIL() records the failure and returns from the test when parsing wrongly succeeds. An
    // exception of another type is not caught here, and the test framework reports it as a
    // failure.
    try {
        ScenarioScript::parse(script);
        FAIL() << "parsed: " << bad.line;
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.line, 3) << bad.line;
        EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos)
            << bad.line << " gave: " << e.what();
    }
}

// The messages are matched in part, so a row can give just the words that matter. A day is 86400
// s, which at 60 frames a second makes 5184000 frames: 86400.5 and 5184001 are therefore the first
// steps beyond. An expect line has its own pattern for each query: text needs a path before the
// operator, while remaining takes none.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioScriptErrors,
    ::testing::Values(
        BadLine{"jump 3", "unknown command \"jump\""}, BadLine{"Wait 1", "unknown command \"Wait\""},
        BadLine{"wait", "wrong number of words; the command is: wait SECONDS"},
        BadLine{"wait 1 2", "wrong number of words"}, BadLine{"wait soon", "bad number \"soon\""},
        BadLine{"wait -1", "cannot be negative"}, BadLine{"wait nan", "bad number"},
        BadLine{"wait inf", "bad number"}, BadLine{"frames 1.5", "whole number"},
        BadLine{"frames -2", "whole number of at least 0"}, BadLine{"frames 1e12", "whole number"},
        // Longer than a day of game time would play on for ever as far as a run can tell.
        BadLine{"wait 1e308", "too long: \"1e308\" s (at most 86400 s, a day)"},
        BadLine{"wait 86400.5", "too long"}, BadLine{"wait -0.5", "cannot be negative"},
        BadLine{"frames 2147483647", "too many frames: \"2147483647\" (at most 5184000"},
        BadLine{"frames 5184001", "too many frames"}, BadLine{"drag 0 0 10 10 1e9", "too long"},
        BadLine{"tap", "wrong number of words; the command is: tap PATH"},
        BadLine{"touch 1 pressed 0 0", "unknown touch phase \"pressed\""},
        BadLine{"touch -1 began 0 0", "whole number of at least 0"},
        BadLine{"touch 1 began 0", "wrong number of words"}, BadLine{"touch 1 began x 0", "bad number \"x\""},
        BadLine{"drag 0 0 10 10", "wrong number of words"},
        BadLine{"drag 0 0 10 10 -1", "cannot be negative"},
        BadLine{"drag 0 0 10 10 1 one", "bad number \"one\""},
        BadLine{"key hyperspace down", "unknown key \"hyperspace\""}, BadLine{"aim", "wrong number of words"},
        BadLine{"aim target Head now", "wrong number of words"},
        BadLine{"aim Trees/Tree Head", "only \"aim nearest\" and \"aim target\" take a hit zone"},
        BadLine{"key a sideways", "\"down\" or \"up\""}, BadLine{"frame 0", "more than 0 and at most 1"},
        BadLine{"frame 1.5", "more than 0 and at most 1"}, BadLine{"frame nan", "bad number"},
        BadLine{"frame 0.01 0", "whole number of at least 1"}, BadLine{"button 3 down", "buttons 0, 1 and 2"},
        BadLine{"button 0 click", "\"down\" or \"up\""}, BadLine{"mouse 10", "wrong number of words"},
        BadLine{"screen 0 720", "whole number of at least 1"},
        BadLine{"screen 99999 720", "at most 16384 pixels"},
        BadLine{"key a down now", "wrong number of words"},
        BadLine{"expect colour == red", "unknown query \"colour\""},
        BadLine{"expect", "wrong number of words"},
        BadLine{"expect text == x", "the command is: expect text PATH OP VALUE"},
        BadLine{"expect remaining 5 == 5", "the command is: expect remaining OP VALUE"},
        BadLine{"expect remaining = 5", "unknown comparison \"=\""},
        BadLine{"expect remaining ==", "wrong number of words"},
        BadLine{"expect text X == \"open", "quote is not closed"},
        BadLine{"expect text X !~= y", "unknown comparison \"!~=\""},
        BadLine{"pref currentlevel", "wrong number of words; the command is: pref KEY VALUE"},
        BadLine{"pref a b c", "wrong number of words"}, BadLine{"pref \"\" 3", "a saved key needs a name"},
        BadLine{"dump now", "wrong number of words"},
        BadLine{"date", "wrong number of words; the command is: date YYYY-MM-DD"},
        BadLine{"date 2027-01-02 12:00", "wrong number of words"},
        BadLine{"date 1/2/2027", "\"1/2/2027\": not a date of the form YYYY-MM-DD"},
        BadLine{"date 2027-04-31", "month 04 of 2027 has no day 31"}));

// The pref lines before anything else are what an earlier launch saved; the runner sets them first.
TEST(ScenarioScriptParse, CountsThePrefLinesAtTheTop) {
    EXPECT_EQ(ScenarioScript::parse("").leadingPrefs(), 0u);
    EXPECT_EQ(ScenarioScript::parse("wait 1\npref a 1").leadingPrefs(), 0u);
    // Comments and blank lines do not break the run of leading prefs, but the wait does: a and b
    // count, c does not.
    EXPECT_EQ(ScenarioScript::parse("# saved before\npref a 1\n\npref b x\nwait 1\npref c 2").leadingPrefs(),
              2u);
    // An expectation ends the run as well, even one that reads the key just set.
    EXPECT_EQ(ScenarioScript::parse("pref a 1\nexpect pref a == 1\npref b 2").leadingPrefs(), 1u);
}

TEST(ScenarioScriptParse, WaitsOfUpToADayAreKept) {
    // The limits themselves are allowed, for a wait, a number of frames and a drag alike, and so
    // is a wait of 0.
    ScenarioScript s = ScenarioScript::parse("wait 86400\nframes 5184000\ndrag 0 0 1 1 86400\nwait 0\n");
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].seconds, 86400.0);
    EXPECT_EQ(s.commands[1].count, 5184000);
    EXPECT_EQ(s.commands[2].seconds, 86400.0);
    EXPECT_EQ(s.commands[3].seconds, 0.0);
}

TEST(ScenarioScriptLoad, AMissingFileIsAnError) {
    try {
        ScenarioScript::load("/nonexistent/zephrallo/script.scenario");
        FAIL();
    } catch (const ScenarioError& e) {
        // No line is to blame when the file cannot be read, so the line number is 0 and the
        // message names the path instead.
        EXPECT_EQ(e.line, 0);
        EXPECT_NE(std::string(e.what()).find("/nonexistent/zephrallo/script.scenario"), std::string::npos);
    }
    // On Linux a file stream may open a folder without complaint and fail only on reading, so a
    // check of the opening alone would not be enough to make this throw.
    EXPECT_THROW(ScenarioScript::load("/tmp"), ScenarioError); // a folder is no script
}

} // namespace
} // namespace zeph
