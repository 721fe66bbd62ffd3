#pragma once
// Plays a scene without a window: sets up the saved-state store in the data folder, loads the scene,
// runs fixed frames of 1/60 s and prints what happens and, at the end, a summary. With a script it plays
// the scenario instead (ScenarioRunner) and prints what happens, what the script asks for, its result and
// the same summary. Without --scene, --level N starts level N in the scene of its theme as the menu does;
// with neither, the game starts at the first scene of the build list, the loading scene, as a launch does.
#include "app/Options.h"

#include <cstdio>
#include <memory>
#include <string>

namespace zeph {

class Engine;
class ScriptRecorder;
class ScenarioScript;
struct GameCatalog;

class HeadlessRunner {
public:
    // `catalog` is the loaded data the scenes are built from; it outlives the run.
    HeadlessRunner(Options options, const GameCatalog& catalog)
        : options_(std::move(options)), catalog_(catalog) {}
    // The process exit code. The demo run: 0 when it finished, 2 when it cannot be played (no such level,
    // gun slot or scene, no data folder). A scenario: 0 when every expectation held, 1 at the first that did
    // not, 2 when the script or the set-up is at fault.
    int run();

    static constexpr int startFault = 1; // the window's: no display for a screenshot, no renderer
    static constexpr int usageFault = 2;

    // What the window's runner shares with this one.
    // Data folder, store, seed, build list and scene; 0, or the exit code (after printing why) when play
    // cannot start. `mode` names the run in its first line ("headless"). The `pref` lines at the top of
    // `script` are saved before the first scene loads. A `recorder` is opened on options.record then,
    // and hears the input from the first frame on. Unless `announce`, the run's first line is left out.
    static int setUp(Engine& engine, const GameCatalog& catalog, const Options& options, const char* mode,
                     const ScenarioScript* script = nullptr, ScriptRecorder* recorder = nullptr,
                     bool announce = true);
    // Reads and checks the whole script of --script; 0, or the exit code after printing the fault.
    static int loadScript(const Options& options, ScenarioScript& script);
    // Plays the script on the set-up engine and prints its result and the summary; the script's exit code.
    static int playScenario(Engine& engine, const Options& options, const ScenarioScript& script);
    // The outcome, the coins and the highest open level, as the last lines of every run print them.
    static void printSummary(std::FILE* out);
    // The last try at exit to save what the store still holds (a wait of a few seconds at most). "" when
    // everything is saved, else the line that tells the player their progress could not be (also written to
    // standard error).
    static std::string saveAtExit();

private:
    // The scene to load; empty for the first of the build list.
    static int chooseScene(const GameCatalog& catalog, const Options& options, std::string& scene);
    int runDemo(Engine& engine);

    Options options_;
    const GameCatalog& catalog_;
};

} // namespace zeph
