#pragma once
// A scenario script, parsed: one command a line, words separated by blanks, "#" outside quotes and at
// the start of a word starting a comment, "double quotes" holding blanks (\" and \\ inside them stand for "
// and \). Parsing checks the whole script before any of it runs: command names, the number of words, numbers,
// touch phases, key names, comparison operators and query names; what only the running scene can tell (paths)
// is checked when the line runs.
//
//   wait S                      frames of 1/60 s until S real seconds have passed
//   frames N                    N frames
//   network on|off              the device's network comes back, or goes
//   tap PATH | press PATH | release PATH
//                               a finger down and up, down, or up at the centre of an interface element
//   touch ID PHASE X Y          a raw finger for the next frame (began moved stationary ended cancelled)
//   drag X0 Y0 X1 Y1 S [ID]     a finger down, moved frame by frame over S seconds, lifted
//   key NAME down|up            a key for the next frame (escape, or "back", is the device's back key)
//   key NAME                    a key pressed for one frame, then let go
//   aim PATH                    the look camera faces a scene object at once
//   aim nearest|target [ZONE]   ... or the nearest living animal (target: the nearest living target) from
//                               the eye, at its hit zone ZONE (a part of its body: Head when left out)
//   expect QUERY [ARG] OP VALUE OP one of == != < <= > >= ~ (contains) !~ (does not contain); queries
//                               in ScenarioQueries
//   pref KEY VALUE              saves VALUE under KEY (see ScenarioRunner::setPref); the pref lines at the
//                               top of a script are saved before the first scene loads
//   dump                        one JSON object with the state of the game
//   frame S [N]                 N frames (1 when left out) of S real seconds each: a recorded session's
//                               own frame times
//   mouse X Y                   the mouse moves to (X, Y) for the next frame
//   button B down|up            mouse button B (0 left, 1 right, 2 middle) for the next frame
//   screen W H                  the screen becomes W x H pixels for the next frame
// A window run with --record FILE writes its input in these commands (see ScriptRecorder).
//   date YYYY-MM-DD             the device's date from now on (today's date for the daily reward)
// A "#" starts a comment only where a word could start: "Button#2" is one word (the second Button).
#include "app/ScenarioComparison.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class ScenarioScript {
public:
    enum class Kind {
        wait,
        frames,
        tap,
        press,
        release,
        touch,
        drag,
        key,
        aim,
        expect,
        pref,
        dump,
        network,
        frame,
        mouse,
        button,
        screen,
        date
    };

    struct Command {
        Kind kind = Kind::dump;
        int line = 0;         // 1-based
        std::string text;     // the line as written, without its comment and outer blanks
        std::string path;     // tap, press, release, aim: the element or object ("nearest", "target")
        double seconds = 0.0; // wait, drag, frame
        int count = 0;        // frames, frame: frames; touch, drag: finger id; button: the button
        int phase = 0;        // touch: a TouchPhase
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0; // touch, mouse: x0, y0; drag: both ends (screen
                                                       // pixels); screen: the size
        std::string keyName;
        bool down = false;     // key; network: on
        bool keyPress = false; // key without down|up: down for one frame, then up
        std::string query;     // expect
        std::string argument;  // expect: the query's argument; aim: the hit zone; pref: the key
        ScenarioComparison::Op op = ScenarioComparison::Op::equal;
        std::string value; // expect, pref; date: the date
    };

    // The words of `aim` that pick an animal instead of naming an object, and the zone aimed at.
    static constexpr std::string_view nearestAnimal = "nearest";
    static constexpr std::string_view nearestTarget = "target";
    static constexpr std::string_view defaultZone = "Head";

    // The longest wait or drag a line may ask for, a day of game time, and the frames of it at 60 a
    // second: a script that asks for more would play on for ever.
    static constexpr double longestWait = 86400.0;
    static constexpr int mostFrames = 86400 * 60;
    // The longest single frame a script may ask for, and the largest screen side.
    static constexpr double longestFrame = 1.0;
    static constexpr int largestScreen = 16384;

    // Throws ScenarioError naming the line for anything that cannot be played.
    static ScenarioScript parse(std::string_view text);
    // Reads and parses a file; a file that cannot be read is a ScenarioError too.
    static ScenarioScript load(const std::string& path);
    // The words of one line: blanks separate them, quotes hold blanks, "#" outside quotes ends the line.
    static std::vector<std::string> split(std::string_view line, int lineNumber = 0);

    // How many commands at the top are `pref` lines: what an earlier launch would have saved.
    std::size_t leadingPrefs() const;

    std::vector<Command> commands;
};

} // namespace zeph
