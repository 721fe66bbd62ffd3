/*
 * Writes a live session as a script that ScenarioScript can parse. open() starts the file with the
 * replay command, the saved preferences and the screen size, frameRead() turns each frame's events
 * and length into command lines, and finish() adds expectations on the final state and closes the
 * file. Frames are held back in idleTime_ and idleCount_ to join equal ones, so they must be
 * flushed before a later event or expectation is written.
 */
#include "app/ScriptRecorder.h"

#include "app/Options.h"
#include "app/ScenarioError.h"
#include "app/ScenarioQueries.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/storage/PreferenceStore.h"

#include <cerrno>
#include <cstring>

namespace zeph {

// Without finish(), the file is closed but the frames still held back and the expectations are not
// in it.
ScriptRecorder::~ScriptRecorder() {
    if (file_) std::fclose(file_);
}

// Quotes what ScenarioScript::split would cut, drop or change, including an empty text, which
// becomes "". A line break turns into a blank because a command must stay on one line.
std::string ScriptRecorder::word(const std::string& text) {
    bool plain = !text.empty();
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '"' || c == '#' || c == '\\' || c == '\n' || c == '\r')
            plain = false;
    if (plain) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out + "\"";
}

// Nine significant digits are enough to tell any two floats apart.
std::string ScriptRecorder::number(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

std::string ScriptRecorder::replayCommand(const Options& options, const std::string& path) {
    std::string command = "zephrallo --headless --fresh --seed " + std::to_string(options.seed);
    if (!options.scene.empty()) command += " --scene " + word(options.scene);
    if (options.levelChosen) command += " --level " + std::to_string(options.level);
    if (options.gun != 1) command += " --gun " + std::to_string(options.gun);
    if (options.offline) command += " --offline";
    return command + " --script " + word(path);
}

bool ScriptRecorder::open(const std::string& path, const Options& options, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    line("# A session recorded in a window. Play it back with:");
    line("#   " + replayCommand(options, path));
    line("# The values the session started from:");
    // These lines must come before any other command, because leadingPrefs() stops counting at the
    // first one that is no pref.
    for (const auto& [key, value] : PreferenceStore::global().all())
        line("pref " + word(key) + " " + word(value));
    line("screen " + std::to_string(Input::screenWidth()) + " " + std::to_string(Input::screenHeight()));
    return true;
}

void ScriptRecorder::line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
}

void ScriptRecorder::flushIdleFrames() {
    if (idleCount_ == 0) return;
    line("frame " + number(idleTime_) + (idleCount_ > 1 ? " " + std::to_string(idleCount_) : ""));
    idleCount_ = 0;
}

void ScriptRecorder::frameRead(const std::vector<RawInputEvent>& events, float realDt) {
    if (!file_) return;
    using Kind = RawInputEvent::Kind;
    // Earlier frames must be in the file before this frame's events. Two quiet frames of 0.5 s,
    // then one with a touch, give "frame 0.5 2", the touch line, and a new run of 1.
    if (!events.empty()) flushIdleFrames();
    for (const RawInputEvent& e : events) {
        const std::string at = " " + number(e.position.x) + " " + number(e.position.y);
        switch (e.kind) {
        case Kind::fingerDown:
            line("touch " + std::to_string(e.id) + " began" + at);
            break;
        case Kind::fingerMoved:
            line("touch " + std::to_string(e.id) + " moved" + at);
            break;
        case Kind::fingerUp:
            line("touch " + std::to_string(e.id) + " ended" + at);
            break;
        case Kind::fingerCancelled:
            // The touch command needs an X and a Y, so zeros fill their places.
            line("touch " + std::to_string(e.id) + " cancelled 0 0");
            break;
        case Kind::key:
            // The direction is always written, since a bare "key NAME" would mean a press and a
            // release.
            line("key " + word(std::string(keyName(static_cast<KeyCode>(e.id)))) +
                 (e.down ? " down" : " up"));
            break;
        case Kind::mouseMoved:
            line("mouse" + at);
            break;
        case Kind::mouseButton:
            line("button " + std::to_string(e.id) + (e.down ? " down" : " up"));
            break;
        case Kind::screen:
            line("screen " + std::to_string(e.id) + " " + std::to_string(e.height));
            break;
        }
    }
    // The events go to the first frame of the `frame` line that follows them; the input-free frames after
    // it with the same time join that line.
    if (events.empty() && idleCount_ > 0 && idleTime_ == realDt) {
        ++idleCount_;
    } else {
        // Writes nothing when the frame had events, as the run was flushed above.
        flushIdleFrames();
        idleTime_ = realDt;
        idleCount_ = 1;
    }
}

void ScriptRecorder::finish(Engine& engine) {
    if (!file_) return;
    flushIdleFrames();
    line("# How the session ended:");
    ScenarioQueries::State state;
    state.engine = &engine;
    // Each name must be a known query that takes no argument: the result of find() is used
    // unchecked, and the line has no word for an argument.
    for (const char* name :
         {"scene", "outcome", "coins", "health", "ammo", "reserve", "animals", "yaw", "pitch"}) {
        try {
            const ScenarioQueries::Query* q = ScenarioQueries::find(name);
            line(std::string("expect ") + name + " == " + word(q->read(state, "")));
        } catch (const ScenarioError&) {
            // Not in this scene (a menu has no outcome).
        }
    }
    // Closing writes out what is still buffered, so a full disk may only show here.
    if (std::fclose(file_) != 0)
        Log::error("the recording could not be completed: " + std::string(std::strerror(errno)));
    // Keeps the destructor from closing the file again and turns later calls of frameRead() and
    // finish() into no-ops.
    file_ = nullptr;
}

} // namespace zeph
