#pragma once
// Plays a parsed scenario against the loaded scene, through the same input path a player uses: the
// scripted input backend feeds the input system, and the event system turns fingers into pointer events.
//
// Frames are 1/60 s of real time. The raw input commands (touch, key) queue their event for the next
// frame that runs; the pointer commands run the frames they need: a tap is down in one frame and up in
// the next, press and release run one frame each, and a drag runs its down frame, one frame per 1/60 s
// of movement and its lift frame. Pointer commands use finger 0 unless a drag names another; a finger
// that is already down cannot go down again, and one that is not down cannot move or lift.
//
// Scripts may play across scene loads (a tap that leaves a level for the menu): every line looks up its
// objects in the scene loaded when it runs.
//
// run() returns 0 when every expectation held, 1 at the first that did not (after printing the line, the
// expectation and the actual value to `err`), 2 when a line cannot be played (printed the same way).
#include "app/ScenarioQueries.h"
#include "app/ScenarioScript.h"
#include "platform/core/Math.h"

#include <cstddef>
#include <iosfwd>
#include <set>
#include <string>

namespace zeph {

class AnimalController;
class Engine;
class ScenarioError;
class ScriptedInput;

class ScenarioRunner {
public:
    static constexpr float frameTime = 1.0f / 60.0f;
    // Real milliseconds a frame waits at most for a running web transfer, or for the cloud calls made so far.
    static constexpr int webPatienceMs = 20;
    static constexpr int pointerFinger = 0;
    static constexpr int passed = 0;
    static constexpr int failed = 1;
    static constexpr int error = 2;

    // Installs a fresh scripted input backend on the engine's input system. `scriptName` prefixes messages.
    ScenarioRunner(Engine& engine, std::string scriptName, std::ostream& out, std::ostream& err);

    // Plays the commands from index `first` on (the ones before were played already, as the pref lines
    // a set-up saved before the first scene loaded).
    int run(const ScenarioScript& script, std::size_t first = 0);
    // Prints a ScenarioError as run() does ("NAME:LINE: error: ...") and returns its exit code.
    static int report(std::ostream& err, const std::string& scriptName, const ScenarioError& e);

    int expectationsHeld() const { return held_; }

    // Saves VALUE under KEY as an earlier launch would have: as text for the keys the game keeps as text
    // ("gunPurchased", "CURRENT_DAY", "userCountryCode", "IsRated") and for a value that is no whole
    // number, else as a number.
    static void setPref(const std::string& key, const std::string& value);
    // Saves the pref lines at the top of `script` (ScenarioScript::leadingPrefs).
    static void setLeadingPrefs(const ScenarioScript& script);

    // The centre of an interface element in screen pixels; throws when PATH is no interface element.
    static Vec2 screenCentre(Engine& engine, const std::string& path);
    // Turns the look camera (or, without one, the main camera's object) at once to face the object at PATH.
    static void aim(Engine& engine, const std::string& path);
    // Turns it to face a point, in world metres.
    static void aimAt(const Vec3& point, const std::string& what);
    // The living animal nearest to the eye (only targets when `targetsOnly`), or nullptr when there is none.
    // Living: not dead and active in the scene.
    static AnimalController* nearestAnimal(Engine& engine, bool targetsOnly);
    // Aims at the part named `zone` of the nearest living animal (or target); throws when there is none or
    // the animal has no such part.
    static void aimAtNearest(Engine& engine, bool targetsOnly, const std::string& zone);

private:
    // False when an expectation did not hold.
    bool execute(const ScenarioScript::Command& c);
    bool expect(const ScenarioScript::Command& c);
    void touch(const ScenarioScript::Command& c);
    void pointer(const ScenarioScript::Command& c);
    void drag(const ScenarioScript::Command& c);
    void fingerDown(int finger);
    void fingerUp(int finger);
    void frame(float dt = frameTime);

    Engine& engine_;
    std::string name_;
    std::ostream& out_;
    std::ostream& err_;
    ScriptedInput& input_;
    ScenarioQueries::State state_;
    std::set<int> down_; // fingers the script holds down
    int held_ = 0;
};

} // namespace zeph
