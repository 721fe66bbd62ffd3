#pragma once
// Records a played session as a scenario script, so that a player's report becomes a test: the saved
// values the session started from (as leading `pref` lines), the screen size, then every frame's raw input
// (`touch`, `mouse`, `button`, `key`, `screen`) followed by that frame's real time (`frame S [N]`; runs
// of frames with no input and the same time are folded into one line). At the end it adds what the session
// ended with as `expect` lines (scene, outcome, coins, health, ammunition, living animals and
// the look direction, where the scene has them), so that playing the file back checks that the
// replay ends the same way.
//
// Lines are written as they happen, so a session that ends in a crash still leaves its input up to then.
// The replay command is in the file's first lines.
#include "platform/input/InputRecorder.h"

#include <cstdio>
#include <string>

namespace zeph {

class Engine;
struct Options;

class ScriptRecorder : public InputRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder() override;
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Opens `path` for writing and writes the head: the replay command for `options`, the saved values
    // and the screen size. False (with `error` set) when the file cannot be written.
    bool open(const std::string& path, const Options& options, std::string& error);
    bool isOpen() const { return file_ != nullptr; }

    void frameRead(const std::vector<RawInputEvent>& events, float realDt) override;

    // Writes the end state's expectations and closes the file. Later frames are not recorded.
    void finish(Engine& engine);

    // The replay command of a session started with `options` (headless, in a fresh data folder).
    static std::string replayCommand(const Options& options, const std::string& path);
    // A word as the script parser reads it back: quoted when it holds blanks, quotes, "#" or is empty.
    static std::string word(const std::string& text);
    // A number written so that it reads back as the same float.
    static std::string number(float value);

private:
    void line(const std::string& text);
    void flushIdleFrames();

    std::FILE* file_ = nullptr;
    float idleTime_ = 0.0f; // the frame time of the run of input-free frames not yet written
    int idleCount_ = 0;     // frames in that run
};

} // namespace zeph
