#pragma once
// Plays a scene without a window: sets up the saved-state store in the data folder, loads the scene,
// runs fixed frames of 1/60 s and prints what happens and, at the end, a summary.
#include "app/Options.h"

namespace zeph {

class HeadlessRunner {
public:
    explicit HeadlessRunner(Options options) : options_(std::move(options)) {}
    // The process exit code: 0 when the run finished, 1 when it could not start.
    int run();

private:
    Options options_;
};

} // namespace zeph
