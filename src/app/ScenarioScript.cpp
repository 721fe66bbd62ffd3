/*
 * Turns script text into a list of checked commands; nothing is played here. load() reads a file
 * and hands its text to parse(), which cuts it into lines, has split() break each line into words,
 * and gives those words and a fresh Command to a LineParser. The parser finds the first word in a
 * table, then checks and converts the rest into the Command's fields. The first fault throws a
 * ScenarioError, so a caller gets the whole script or none of it.
 */
#include "app/ScenarioScript.h"

#include "app/ScenarioError.h"
#include "app/ScenarioQueries.h"
#include "platform/device/DeviceClock.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

namespace zeph {

namespace {

using Kind = ScenarioScript::Kind;

// `usage` only feeds error messages. The real checks are in LineParser::parse, so the two have to
// change together.
struct Syntax {
    std::string_view name;
    Kind kind;
    std::string_view usage;
};

// A new command needs a row here, a value in Kind and a case in LineParser::parse. A size too
// small for the rows does not compile; one too large adds blank rows, whose empty name would match
// a first word of "".
constexpr std::array<Syntax, 18> syntax{{
    {"wait", Kind::wait, "wait SECONDS"},
    {"frames", Kind::frames, "frames COUNT"},
    {"tap", Kind::tap, "tap PATH"},
    {"press", Kind::press, "press PATH"},
    {"release", Kind::release, "release PATH"},
    {"touch", Kind::touch, "touch ID PHASE X Y"},
    {"drag", Kind::drag, "drag X0 Y0 X1 Y1 SECONDS [ID]"},
    {"key", Kind::key, "key NAME [down|up]"},
    {"aim", Kind::aim, "aim PATH | aim nearest|target [ZONE]"},
    {"expect", Kind::expect, "expect QUERY [ARGUMENT] OP VALUE"},
    {"pref", Kind::pref, "pref KEY VALUE"},
    {"dump", Kind::dump, "dump"},
    {"network", Kind::network, "network on|off"},
    {"frame", Kind::frame, "frame SECONDS [COUNT]"},
    {"mouse", Kind::mouse, "mouse X Y"},
    {"button", Kind::button, "button 0|1|2 down|up"},
    {"screen", Kind::screen, "screen WIDTH HEIGHT"},
    {"date", Kind::date, "date YYYY-MM-DD"},
}};

constexpr std::array<std::pair<std::string_view, TouchPhase>, 5> phases{{
    {"began", TouchPhase::began},
    {"moved", TouchPhase::moved},
    {"stationary", TouchPhase::stationary},
    {"ended", TouchPhase::ended},
    {"cancelled", TouchPhase::cancelled},
}};

// Reads the words of one line into a command, throwing with the line's number on any fault.
class LineParser {
public:
    // `c` is filled in place, so it must outlive the parser, and its line must be set beforehand
    // because fail() reads it.
    LineParser(std::vector<std::string> words, ScenarioScript::Command& c)
        : words_(std::move(words)), c_(c) {}

    // Needs at least one word. usage_ is set before the switch because the failures below quote
    // it, and the word count is checked before any argument is read by index.
    void parse() {
        const Syntax* s = nullptr;
        for (const auto& candidate : syntax)
            if (candidate.name == words_[0]) s = &candidate;
        if (!s) fail("unknown command \"" + words_[0] + "\"");
        usage_ = s->usage;
        c_.kind = s->kind;
        switch (s->kind) {
        case Kind::wait:
            arity(1);
            c_.seconds = seconds(1);
            break;
        case Kind::frames:
            arity(1);
            c_.count = integer(1, 0);
            // A count that fits an int can still be too long to play: 5184000 frames pass, 5184001
            // do not.
            if (c_.count > ScenarioScript::mostFrames)
                fail("too many frames: \"" + words_[1] + "\" (at most " +
                     std::to_string(ScenarioScript::mostFrames) + ", a day at 60 frames a second)");
            break;
        case Kind::tap:
        case Kind::press:
        case Kind::release:
            arity(1);
            c_.path = words_[1];
            break;
        case Kind::aim:
            aim();
            break;
        case Kind::touch:
            arity(4);
            c_.count = integer(1, 0);
            c_.phase = phase(2);
            c_.x0 = number(3);
            c_.y0 = number(4);
            break;
        case Kind::drag:
            if (words_.size() != 6 && words_.size() != 7) wrongArity();
            c_.x0 = number(1);
            c_.y0 = number(2);
            c_.x1 = number(3);
            c_.y1 = number(4);
            c_.seconds = seconds(5);
            c_.count = words_.size() == 7 ? integer(6, 0) : 0;
            break;
        case Kind::key:
            if (words_.size() != 2 && words_.size() != 3) wrongArity();
            if (!keyCodeFromName(words_[1])) fail("unknown key \"" + words_[1] + "\"");
            c_.keyName = words_[1];
            // This form leaves `down` at false, so only keyPress tells it from "key NAME up".
            if (words_.size() == 2) {
                c_.keyPress = true;
                break;
            }
            if (words_[2] != "down" && words_[2] != "up")
                fail("a key goes \"down\" or \"up\", not \"" + words_[2] + "\"");
            c_.down = words_[2] == "down";
            break;
        case Kind::expect:
            expectation();
            break;
        case Kind::pref:
            arity(2);
            // A quoted "" counts as a word and gets past arity(), so the key needs its own test.
            // An empty value is accepted.
            if (words_[1].empty()) fail("a saved key needs a name; the command is: " + usage_);
            c_.argument = words_[1];
            c_.value = words_[2];
            break;
        case Kind::dump:
            arity(0);
            break;
        case Kind::network:
            arity(1);
            if (words_[1] != "on" && words_[1] != "off")
                fail("the network goes \"on\" or \"off\", not \"" + words_[1] + "\"");
            c_.down = words_[1] == "on";
            break;
        case Kind::frame:
            if (words_.size() != 2 && words_.size() != 3) wrongArity();
            c_.seconds = number(1);
            // Written as !(x > 0) so that a NaN would be refused too. A frame of exactly 1 s
            // passes, 0 does not.
            if (!(c_.seconds > 0.0) || c_.seconds > ScenarioScript::longestFrame)
                fail("a frame lasts more than 0 and at most " + std::to_string(ScenarioScript::longestFrame) +
                     " s, not \"" + words_[1] + "\"");
            c_.count = words_.size() == 3 ? integer(2, 1) : 1;
            // The message can use words_[2]: without that word the count is 1, which is never over
            // the limit.
            if (c_.count > ScenarioScript::mostFrames)
                fail("too many frames: \"" + words_[2] + "\" (at most " +
                     std::to_string(ScenarioScript::mostFrames) + ")");
            break;
        case Kind::mouse:
            arity(2);
            c_.x0 = number(1);
            c_.y0 = number(2);
            break;
        case Kind::button:
            arity(2);
            c_.count = integer(1, 0);
            if (c_.count > 2) fail("the mouse has buttons 0, 1 and 2, not \"" + words_[1] + "\"");
            if (words_[2] != "down" && words_[2] != "up")
                fail("a button goes \"down\" or \"up\", not \"" + words_[2] + "\"");
            c_.down = words_[2] == "down";
            break;
        case Kind::screen:
            arity(2);
            // Whole pixels, kept in double fields that hold any int exactly. A side of 16384
            // passes, 16385 does not.
            c_.x0 = integer(1, 1);
            c_.y0 = integer(2, 1);
            if (c_.x0 > ScenarioScript::largestScreen || c_.y0 > ScenarioScript::largestScreen)
                fail("a screen is at most " + std::to_string(ScenarioScript::largestScreen) +
                     " pixels a side");
            break;
        case Kind::date:
            arity(1);
            // An empty reason means the date is accepted.
            if (auto why = DeviceClock::whyNotADate(words_[1]); !why.empty())
                fail("\"" + words_[1] + "\": " + why + "; the command is: " + usage_);
            c_.value = words_[1];
            break;
        }
    }

private:
    // Being noreturn lets number() use its value right after the check, and phase() end without a
    // return.
    [[noreturn]] void fail(const std::string& what) const { throw ScenarioError(what, c_.line); }
    [[noreturn]] void wrongArity() const { fail("wrong number of words; the command is: " + usage_); }
    // words_ also holds the command name, hence the + 1: "tap A" is two words and meets arity(1).
    void arity(std::size_t arguments) const {
        if (words_.size() != arguments + 1) wrongArity();
    }

    double number(std::size_t i) const {
        auto v = ScenarioComparison::number(words_[i]);
        if (!v) fail("bad number \"" + words_[i] + "\"; the command is: " + usage_);
        return *v;
    }
    double seconds(std::size_t i) const {
        double v = number(i);
        if (v < 0.0) fail("a time cannot be negative: \"" + words_[i] + "\"");
        if (v > ScenarioScript::longestWait)
            fail("too long: \"" + words_[i] + "\" s (at most " +
                 std::to_string(static_cast<int>(ScenarioScript::longestWait)) + " s, a day)");
        return v;
    }
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. With a lowest of 0, 2.5 fails against its floor 2, -1 against the lowest, and
    // 3000000000 against the int limit 2147483647.
    int integer(std::size_t i, int lowest) const {
        double v = number(i);
        if (v != std::floor(v) || v < lowest || v > std::numeric_limits<int>::max())
            fail("bad number \"" + words_[i] + "\": a whole number of at least " + std::to_string(lowest) +
                 " is needed; the command is: " + usage_);
        return static_cast<int>(v);
    }
    // Names match exactly, so "Began" is refused. The Command holds the phase as an int, which has
    // to be cast back to TouchPhase.
    int phase(std::size_t i) const {
        for (const auto& [n, p] : phases)
            if (n == words_[i]) return static_cast<int>(p);
        fail("unknown touch phase \"" + words_[i] + "\" (began, moved, stationary, ended or cancelled)");
    }

    // "aim PATH", or "aim nearest|target [ZONE]": a zone only follows the two words that pick an animal.
    void aim() {
        if (words_.size() < 2 || words_.size() > 3) wrongArity();
        c_.path = words_[1];
        const bool picksAnimal =
            c_.path == ScenarioScript::nearestAnimal || c_.path == ScenarioScript::nearestTarget;
        if (words_.size() == 3) {
            if (!picksAnimal)
                fail("only \"aim nearest\" and \"aim target\" take a hit zone; the command is: " + usage_);
            c_.argument = words_[2];
        } else if (picksAnimal) {
            // "aim nearest" thus arrives as path "nearest" with argument "Head", while a plain
            // path leaves the argument empty.
            c_.argument = ScenarioScript::defaultZone;
        }
    }

    // The query is looked up first because it decides how many words the line needs. "expect coins
    // == 5" has four: the operator is word 2 and the value word 3. A query with an argument needs
    // five, and both move up by one.
    void expectation() {
        if (words_.size() < 2) wrongArity();
        const ScenarioQueries::Query* q = ScenarioQueries::find(words_[1]);
        if (!q) {
            std::string known;
            for (const auto& each : ScenarioQueries::all())
                known += (known.empty() ? "" : ", ") + std::string(each.name);
            fail("unknown query \"" + words_[1] + "\" (" + known + ")");
        }
        std::size_t at = 2;
        if (!q->argument.empty()) {
            // Narrows the usage to this query, so that wrongArity() shows its own form and not the
            // general one.
            usage_ = "expect " + std::string(q->name) + " " + std::string(q->argument) + " OP VALUE";
            if (words_.size() != 5) wrongArity();
            c_.argument = words_[at++];
        } else {
            usage_ = "expect " + std::string(q->name) + " OP VALUE";
            if (words_.size() != 4) wrongArity();
        }
        c_.query = q->name;
        auto op = ScenarioComparison::parseOp(words_[at]);
        if (!op) fail("unknown comparison \"" + words_[at] + "\" (== != < <= > >= ~ !~)");
        c_.op = *op;
        // Stays text; it is not checked against the query or the operator here.
        c_.value = words_[at + 1];
    }

    std::vector<std::string> words_;
    ScenarioScript::Command& c_;
    std::string usage_;
};

// A "#" starts a comment where a word could start: at the line's start or after a blank.
bool startsWord(std::string_view line, std::size_t at) {
    // Must treat the same characters as blanks as split() does, or a command's text would end at a
    // different "#" than its words.
    return at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t' || line[at - 1] == '\r';
}

// A text of blanks only returns early, since substr() would throw for a start at npos.
std::string trimmed(std::string_view s) {
    auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

} // namespace

// The outer loop skips blanks and stops at a "#" that begins a word; the inner loop builds one
// word and does not look for "#", which is how Button#2 stays whole.
std::vector<std::string> ScenarioScript::split(std::string_view line, int lineNumber) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            ++i;
            continue;
        }
        if (ch == '#') break;
        std::string word;
        bool quoted = false;
        // A word runs to the next blank outside quotes; quoted parts join the word they touch.
        while (i < line.size()) {
            ch = line[i];
            if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) break;
            // The quote mark itself is dropped: a"b c"d gives the single word ab cd, and "" gives
            // an empty word that is still pushed below.
            if (ch == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            if (quoted && ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[i + 1];
                i += 2;
                continue;
            }
            word += ch;
            ++i;
        }
        // split() sees one line at a time, so a quoted part cannot run on into the next line.
        if (quoted) throw ScenarioError("a quote is not closed", lineNumber);
        words.push_back(std::move(word));
    }
    return words;
}

ScenarioScript ScenarioScript::parse(std::string_view text) {
    ScenarioScript script;
    int number = 0;
    std::size_t start = 0;
    // With <=, an empty last line is visited too, and skipped for having no words. For "a\nb",
    // three characters long, start goes 0, 2, 4 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Blank and comment lines are counted as well, so the numbers in messages match the file.
        ++number;
        start = end + 1;
        std::vector<std::string> words = split(line, number);
        if (words.empty()) continue;
        Command c;
        c.line = number;
        // The line as written, up to a comment outside quotes.
        std::string_view body = line;
        // The words have lost their quotes by now, so the raw line is scanned again. Skipping the
        // character after a backslash keeps \" from ending the quoted part.
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && quoted) {
                ++i;
                continue;
            }
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted && startsWord(line, i)) {
                body = line.substr(0, i);
                break;
            }
        }
        c.text = trimmed(body);
        LineParser(std::move(words), c).parse();
        script.commands.push_back(std::move(c));
    }
    return script;
}

// Comments and blank lines make no command and do not end the run: pref, pref, tap, pref gives 2.
std::size_t ScenarioScript::leadingPrefs() const {
    std::size_t n = 0;
    while (n < commands.size() && commands[n].kind == Kind::pref)
        ++n;
    return n;
}

ScenarioScript ScenarioScript::load(const std::string& path) {
    std::error_code ec;
    // With an error_code the test returns false instead of throwing, so a missing path or a
    // directory also ends in a ScenarioError.
    if (!std::filesystem::is_regular_file(path, ec)) throw ScenarioError("no script file \"" + path + "\"");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError("cannot read the script \"" + path + "\"");
    std::ostringstream text;
    // For an empty file this sets the fail state on `text`, not on `in`, so the result is a script
    // without commands.
    text << in.rdbuf();
    if (in.bad()) throw ScenarioError("cannot read the script \"" + path + "\"");
    return parse(text.str());
}

} // namespace zeph
