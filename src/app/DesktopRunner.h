#pragma once
// Plays the game in a window: the same set-up as the headless runner (data folder, store, seed, scene),
// then frames in real time: SDL's events, the engine's frame with the real frame time, the world and the
// interface drawn, the frame shown. Closing the window ends the run.
//
// With --script the scenario plays in the window at its own frame times (1/60 s each, shown at that pace).
// With --screenshot FILE the window is saved as a PNG after --after seconds of play and the run ends: 0
// when the file was written, else 1 (or the script's code when the script failed). With --stats the frame
// time figures are printed at the end.
//
// Where SDL opens no display or no OpenGL ES 3.0 context it prints one line and plays headless instead;
// a run that was asked for a screenshot cannot do without a window and fails instead.
#include "app/Options.h"

#include <utility>

namespace zeph {

struct GameCatalog;

class DesktopRunner {
public:
    static constexpr const char* noDisplayLine = "no display: playing headless";

    // `catalog` is the loaded data the scenes are built from; it outlives the run.
    DesktopRunner(Options options, const GameCatalog& catalog)
        : options_(std::move(options)), catalog_(catalog) {}
    // The process exit code (see HeadlessRunner for the codes of play and scripts).
    int run();

private:
    Options options_;
    const GameCatalog& catalog_;
};

} // namespace zeph
