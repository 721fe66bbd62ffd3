#pragma once
// Plays a scene without a window: sets up the saved-state store in the data folder, loads the scene,
// runs fixed frames of 1/60 s and prints what happens and, at the end, a summary. With a script it plays
// the scenario instead (ScenarioRunner) and prints only what the script asks for and its result.
#include "app/Options.h"

#include <memory>

namespace zeph {

class Engine;
class ScenarioScript;

class HeadlessRunner {
public:
    explicit HeadlessRunner(Options options) : options_(std::move(options)) {}
    // The process exit code. The demo run: 0 when it finished, 1 when it could not start. A scenario: 0
    // when every expectation held, 1 at the first that did not, 2 when the script or the set-up is at fault.
    int run();

private:
    // Data folder, store, seed, build list and scene; false (after printing why) when play cannot start.
    bool setUp(Engine& engine);
    int runDemo(Engine& engine);
    int runScenario(Engine& engine, const ScenarioScript& script);

    Options options_;
};

} // namespace zeph
