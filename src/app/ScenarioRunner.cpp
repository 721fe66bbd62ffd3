/*
 * Plays a scenario script against the engine, command by command, and reports the first thing that
 * goes wrong. run passes each command to execute, which feeds the scripted input, steps frames,
 * turns the camera, writes preferences or checks an expectation. The steps that advance the game
 * all go through frame, which first gives running network work a moment. down_ holds the fingers
 * now on the screen and is shared by touch, drag and the pointer commands, so a script cannot
 * press a finger twice or lift one that is up. An expectation that does not hold returns false,
 * while a script that cannot be played throws.
 */
#include "app/ScenarioRunner.h"

#include "animals/AnimalController.h"
#include "app/ScenarioError.h"
#include "platform/cloud/CloudClient.h"
#include "platform/core/Engine.h"
#include "platform/device/DeviceClock.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/Touch.h"
#include "platform/net/Web.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraControllesAssaults.h"
#include "state/GameEnum.h"
#include "state/GameEnumsData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>

namespace zeph {

namespace {
// Prints a value that may hold several lines, each under the first.
void printValue(std::ostream& os, std::string_view label, const std::string& value) {
    // Later lines are indented by the label's length plus two, twelve spaces for "expected: ", so
    // they stand under the first. On the last line next is npos, and substr then runs to the end
    // of the value.
    os << "  " << label << value.substr(0, value.find('\n'));
    for (std::size_t at = value.find('\n'); at != std::string::npos;) {
        std::size_t next = value.find('\n', at + 1);
        os << "\n" << std::string(label.size() + 2, ' ') << value.substr(at + 1, next - at - 1);
        at = next;
    }
    os << "\n";
}
} // namespace

// The engine must outlive the runner, because engine_ and state_ both refer to it. state_ lasts as
// long as the runner, which lets one `expect log` go on where the last one stopped.
ScenarioRunner::ScenarioRunner(Engine& engine, std::string scriptName, std::ostream& out, std::ostream& err)
    : engine_(engine), name_(std::move(scriptName)), out_(out), err_(err), input_(ScriptedInput::install()) {
    state_.engine = &engine;
}

int ScenarioRunner::report(std::ostream& err, const std::string& scriptName, const ScenarioError& e) {
    err << scriptName;
    if (e.line > 0) err << ":" << e.line;
    err << ": error: " << e.what() << "\n";
    return error;
}

// Commands before first are skipped, so a caller that has already applied the opening prefs with
// setLeadingPrefs can start past them. Playing stops at the first failure or error.
int ScenarioRunner::run(const ScenarioScript& script, std::size_t first) {
    for (std::size_t i = first; i < script.commands.size(); ++i) {
        const auto& c = script.commands[i];
        try {
            if (!execute(c)) return failed;
            // The game closed itself (the exit page's Yes): nothing is left to play.
            if (engine_.hasQuit()) {
                if (i + 1 < script.commands.size())
                    out_ << "the game quit at line " << c.line << "; the lines after it are not played\n";
                // Leaves the loop and not the function: a game that quits still gets the summary
                // line and counts as passed, whatever commands were left.
                break;
            }
        } catch (const ScenarioError& e) {
            // Errors thrown while a command plays carry no line, so they are rebuilt here with the
            // command's own. This handler must stay above the one for std::exception, which is a
            // base of ScenarioError and would catch it first.
            report(err_, name_, ScenarioError(e.what(), c.line));
            err_ << "  in: " << c.text << "\n";
            return error;
        } catch (const std::exception& e) {
            report(err_, name_,
                   ScenarioError(std::string("the line could not be played: ") + e.what(), c.line));
            err_ << "  in: " << c.text << "\n";
            return error;
        }
    }
    out_ << "scenario passed: " << held_ << (held_ == 1 ? " expectation" : " expectations") << " held\n";
    return passed;
}

// Returns false only for an expectation that does not hold. Commands such as mouse, button and
// screen just set state and play no frame, so the game's next update comes with a later command
// that does.
bool ScenarioRunner::execute(const ScenarioScript::Command& c) {
    using Kind = ScenarioScript::Kind;
    switch (c.kind) {
    case Kind::wait: {
        // The small margin keeps rounding in the summed frame times from costing an extra frame at
        // the end. A wait of 0 puts the end just before now and plays no frame.
        const double end = engine_.realTime() + c.seconds - 1e-6;
        while (engine_.realTime() < end)
            frame();
        break;
    }
    case Kind::frames:
        for (int i = 0; i < c.count; ++i)
            frame();
        break;
    case Kind::tap:
    case Kind::press:
    case Kind::release:
        pointer(c);
        break;
    case Kind::touch:
        touch(c);
        break;
    case Kind::drag:
        drag(c);
        break;
    case Kind::key:
        // Without keyPress the key keeps the state given until another command changes it. A key
        // press holds it down for exactly one frame; the release is set after that frame and is
        // there for the next one.
        if (!c.keyPress) {
            input_.key(c.keyName, c.down);
            break;
        }
        input_.key(c.keyName, true);
        frame();
        input_.key(c.keyName, false);
        break;
    case Kind::aim:
        // These two words stand in for a path and choose the animal by distance; c.argument then
        // names the part of the body to aim at.
        if (c.path == ScenarioScript::nearestAnimal || c.path == ScenarioScript::nearestTarget)
            aimAtNearest(engine_, c.path == ScenarioScript::nearestTarget, c.argument);
        else
            aim(engine_, c.path);
        break;
    case Kind::expect:
        return expect(c);
    case Kind::pref:
        setPref(c.argument, c.value);
        break;
    case Kind::dump:
        out_ << ScenarioQueries::dump(state_) << "\n";
        // Flushed so that a reader of the output gets the dump before the next command runs.
        out_.flush();
        break;
    case Kind::network:
        // For this command down means the network is up, hence the negation.
        engine_.system<Web>().setOffline(!c.down);
        break;
    case Kind::frame:
        // Unlike the frames command, this one sets the length of each frame, so a script can play
        // unusually short or long steps.
        for (int i = 0; i < c.count; ++i)
            frame(static_cast<float>(c.seconds));
        break;
    case Kind::mouse:
        input_.mouseMove(Vec2(static_cast<float>(c.x0), static_cast<float>(c.y0)));
        break;
    case Kind::button:
        input_.mouseButton(c.count, c.down);
        break;
    case Kind::screen:
        input_.screenSize(static_cast<int>(c.x0), static_cast<int>(c.y0));
        break;
    case Kind::date:
        DeviceClock::setToday(c.value);
        break;
    }
    return true;
}

bool ScenarioRunner::expect(const ScenarioScript::Command& c) {
    const ScenarioQueries::Query* q = ScenarioQueries::find(c.query);
    // c.query has to name a row of the ScenarioQueries table. The value is read once and kept for
    // the message: a second read of log would come back empty, since the first consumed its lines.
    std::string actual = q->read(state_, c.argument);
    if (ScenarioComparison::holds(actual, c.op, c.value)) {
        ++held_;
        return true;
    }
    std::string expectation = c.query + (c.argument.empty() ? "" : " " + c.argument) + " " +
                              std::string(ScenarioComparison::name(c.op)) + " " + c.value;
    err_ << name_ << ":" << c.line << ": expectation failed: " << c.text << "\n";
    printValue(err_, "expected: ", expectation);
    printValue(err_, "actual:   ", actual);
    return false;
}

void ScenarioRunner::setPref(const std::string& key, const std::string& value) {
    // These keys are saved as text even when the value looks like a number.
    static const std::array<std::string_view, 4> textKeys{GameEnum::gunPurchased,
                                                          GameEnumsData::PREVIOUS_DAY.key(),
                                                          GameEnumsData::userCountryCode.key(), "IsRated"};
    const bool text = std::find(textKeys.begin(), textKeys.end(), key) != textKeys.end();
    const std::optional<double> number = ScenarioComparison::number(value);
    auto& store = PreferenceStore::global();
    // A whole number within the range of int is saved as an int, anything else as text: "5" and
    // "1e3" become 5 and 1000, while "5.5" and "3000000000" stay text. The range must be tested
    // before the cast, which is undefined for a double that does not fit.
    if (!text && number && *number == std::floor(*number) && *number >= std::numeric_limits<int>::min() &&
        *number <= std::numeric_limits<int>::max())
        store.setInt(key, static_cast<int>(*number));
    else
        store.setString(key, value);
}

// Writes to the store and plays no frame. It reads only argument and value, so it relies on the
// first leadingPrefs() commands all being prefs.
void ScenarioRunner::setLeadingPrefs(const ScenarioScript& script) {
    for (std::size_t i = 0; i < script.leadingPrefs(); ++i)
        setPref(script.commands[i].argument, script.commands[i].value);
}

// Callers do this check before they send the touch, so a bad line throws without an event reaching
// the input.
void ScenarioRunner::fingerDown(int finger) {
    if (!down_.insert(finger).second)
        throw ScenarioError("finger " + std::to_string(finger) + " is already down");
}

void ScenarioRunner::fingerUp(int finger) {
    if (down_.erase(finger) == 0) throw ScenarioError("finger " + std::to_string(finger) + " is not down");
}

void ScenarioRunner::frame(float dt) {
    // Frames run far faster than a real network answers; while a transfer is running each frame gives it
    // a moment, so a script's waits cover the loopback servers the tests start.
    Web& web = engine_.system<Web>();
    // Waits only while a transfer is active, so frames without network traffic are not slowed by
    // it.
    if (web.activeCount() > 0) web.waitForActivity(webPatienceMs);
    // The same for the cloud's calls: a sign-in asked for at launch is answered before the first level
    // starts, as it is on a phone, however busy the machine is.
    if (CloudClient* cloud = CloudClient::global()) cloud->flush(std::chrono::milliseconds(webPatienceMs));
    // Runs after both waits, so answers that came in during them are there for this frame.
    engine_.frame(dt);
}

void ScenarioRunner::touch(const ScenarioScript::Command& c) {
    auto phase = static_cast<TouchPhase>(c.phase);
    Vec2 at(static_cast<float>(c.x0), static_cast<float>(c.y0));
    switch (phase) {
    case TouchPhase::began:
        fingerDown(c.count);
        break;
    case TouchPhase::moved:
    case TouchPhase::stationary:
        // A moving or resting finger must already be down, but down_ stays as it is; only began,
        // ended and cancelled change it.
        if (!down_.count(c.count)) throw ScenarioError("finger " + std::to_string(c.count) + " is not down");
        break;
    case TouchPhase::ended:
    case TouchPhase::cancelled:
        fingerUp(c.count);
        break;
    }
    input_.touch(c.count, phase, at);
}

void ScenarioRunner::pointer(const ScenarioScript::Command& c) {
    using Kind = ScenarioScript::Kind;
    // Found once, before any event: an unknown path throws with no finger pressed, and a tap lifts
    // where it pressed even if the element moves or goes away in the frame between.
    Vec2 at = screenCentre(engine_, c.path);
    // A tap takes both branches, a press only this one and a release only the next. Each half gets
    // its own frame, so the game sees the finger down before it sees it lifted.
    if (c.kind != Kind::release) {
        fingerDown(pointerFinger);
        input_.touch(pointerFinger, TouchPhase::began, at);
        frame();
    }
    if (c.kind != Kind::press) {
        fingerUp(pointerFinger);
        input_.touch(pointerFinger, TouchPhase::ended, at);
        frame();
    }
}

void ScenarioRunner::drag(const ScenarioScript::Command& c) {
    Vec2 from(static_cast<float>(c.x0), static_cast<float>(c.y0));
    Vec2 to(static_cast<float>(c.x1), static_cast<float>(c.y1));
    // Rounds up to whole frames, at least one, so a drag of 0 seconds still moves. The margin
    // absorbs rounding in the division: a quotient of 30.0000001 gives 30 steps, not 31, while
    // 30.2 gives 31.
    int steps = std::max(1, static_cast<int>(std::ceil(c.seconds / frameTime - 1e-6)));
    fingerDown(c.count);
    input_.touch(c.count, TouchPhase::began, from);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps from x 100 to x 200 the finger goes to 125, 150, 175 and 200, so the last
        // move already reaches the end point. With the frames for press and lift, a drag plays
        // steps + 2 frames.
        input_.touch(c.count, TouchPhase::moved, from + (to - from) * (static_cast<float>(i) / steps));
        frame();
    }
    fingerUp(c.count);
    input_.touch(c.count, TouchPhase::ended, to);
    frame();
}

Vec2 ScenarioRunner::screenCentre(Engine& engine, const std::string& path) {
    SceneObject& o = ScenarioQueries::object(engine, path);
    auto* rect = o.get<RectTransform>();
    if (!rect) throw ScenarioError("\"" + path + "\" is not an interface element");
    return rect->screenRect().center();
}

namespace {

// A look camera that was never set and one that was destroyed both come back as nullptr, so
// callers need a single test.
CameraControllesAssaults* lookCamera() {
    CameraControllesAssaults* look = CameraControllesAssaults::myScript;
    return look && !look->object().isDestroyed() ? look : nullptr;
}

// What the player sees through: the look camera, or the main camera without one; nullptr when neither.
Transform* eyeTransform() {
    if (CameraControllesAssaults* look = lookCamera()) return &look->transform();
    Camera* main = Camera::main();
    return main ? &main->transform() : nullptr;
}

} // namespace

void ScenarioRunner::aim(Engine& engine, const std::string& path) {
    // Aims at the origin of the object's transform, which need not be the middle of what is drawn.
    aimAt(ScenarioQueries::object(engine, path).transform().position(), "\"" + path + "\"");
}

// Returns nullptr when there is no eye to measure from as well as when no animal fits. Distance is
// taken to the origin of the animal's transform, not to its nearest part.
AnimalController* ScenarioRunner::nearestAnimal(Engine& engine, bool targetsOnly) {
    Transform* eye = eyeTransform();
    if (!eye) return nullptr;
    const Vec3 from = eye->position();
    AnimalController* best = nullptr;
    float bestDistance = 0.0f;
    for (AnimalController* a : engine.findAll<AnimalController>()) {
        if (a->isDead || a->object().isDestroyed() || (targetsOnly && !a->isTarget)) continue;
        float d = glm::length(a->transform().position() - from);
        // The strict comparison keeps the first animal found when two are equally far.
        if (!best || d < bestDistance) {
            best = a;
            bestDistance = d;
        }
    }
    return best;
}

void ScenarioRunner::aimAtNearest(Engine& engine, bool targetsOnly, const std::string& zone) {
    const char* which = targetsOnly ? "target" : "animal";
    // Tested before the search, so that a nullptr from nearestAnimal can only mean that no animal
    // fits and the message below is right.
    if (!eyeTransform()) throw ScenarioError("the scene has no camera to aim");
    AnimalController* animal = nearestAnimal(engine, targetsOnly);
    if (!animal) throw ScenarioError(std::string("no living ") + which + " to aim at");
    SceneObject& body = animal->object();
    // A part of the body first: the body object and its box zone may share a name.
    SceneObject* part = body.findDescendant(zone);
    if (!part && zone == body.name) part = &body;
    if (!part)
        throw ScenarioError(std::string("the nearest ") + which + " (" + ScenarioQueries::pathOf(body) +
                            ") has no part \"" + zone + "\"");
    // Appended, not added: GCC 12 takes "\"" + text for an overlapping copy (a -Wrestrict false alarm).
    std::string what = "\"";
    what += ScenarioQueries::pathOf(*part);
    what += '"';
    aimAt(part->transform().position(), what);
}

void ScenarioRunner::aimAt(const Vec3& target, const std::string& what) {
    CameraControllesAssaults* look = lookCamera();
    Transform* eye = eyeTransform();
    if (!eye) throw ScenarioError("the scene has no camera to aim");
    Vec3 direction = target - eye->position();
    // A target at the camera's own position gives no direction to turn to.
    if (glm::length(direction) < 1e-4f) throw ScenarioError(what + " is where the camera is");
    if (!look) {
        eye->lookAt(target);
        return;
    }
    // The look camera applies (pitch, yaw) in its parent's frame and eases toward its accumulators: set
    // the accumulators, the eased values and the camera itself, so that its next frame keeps the aim.
    Vec3 local = eye->parent() ? eye->parent()->inverseTransformDirection(direction) : direction;
    // The angles need only the ratios of the components, so the direction is not normalised. A
    // local direction of (1, 0, 1) gives a yaw of 45 degrees, and (0, 1, 1) gives 45 degrees up.
    float yaw = glm::degrees(std::atan2(local.x, local.z));
    float up = glm::degrees(std::atan2(local.y, std::hypot(local.x, local.z)));
    // rotationX may lie outside one full turn, so only the difference is reduced. Holding 350 with
    // a yaw of 10 gives -340, which becomes 20, and rotationX ends at 370 and not 10. Writing 10
    // directly would make an eased camera swing almost all the way back round.
    float turn = yaw - look->rotationX;
    turn -= 360.0f * std::round(turn / 360.0f); // the short way round from the yaw it holds
    look->rotationX += turn;
    look->rotationY = up;
    look->FinalRotWithLerp = {look->rotationX, look->rotationY, 0.0f};
    // rotationY counts upwards as positive while the camera's x angle counts downwards, hence the
    // minus: with extraXVal at 0, looking up 30 degrees sets x to -30. The two extra values go
    // into the camera's angles only, not into the accumulators.
    eye->setLocalEulerAngles({look->extraXVal - look->rotationY, look->rotationX + look->extraYVal, 0.0f});
}

} // namespace zeph
