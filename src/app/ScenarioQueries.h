#pragma once
// What a scenario can read from the running game: the queries of `expect` (one table, name to read-out,
// in ScenarioQueries.cpp) and the state `dump` prints. Every read-out gives text; numbers are formatted
// by ScenarioComparison::format so that a message shows exactly what was compared.
//
//   text PATH    the text of the ui Text element at PATH
//   active PATH  "true" when the object at PATH is active in the hierarchy, else "false"
//   pref KEY     the saved value of KEY as text; "" when the key is not saved
//   timescale    the world time scale
//   scene        the name of the loaded scene
//   fov          the main camera's field of view, degrees
//   health       the player's hitpoints
//   remaining    targets the level still wants killed
//   total        targets of the level
//   position A   the player's eye (the look camera) in world metres on axis A: x, y or z
//   ammo         rounds in the magazine of the gun in hand (the rifle or the assault rifle)
//   reserve      reserve rounds of the gun in hand
//   yaw, pitch   the look camera's turn and its look up (positive) or down, degrees, as the drags left them
//   toasts       the texts of the toasts on screen, one a line; "" when none shows
//   outcome      "complete", "fail" or "playing"
//   page         the outcome page's heading ("Level Complete", "Level Fail"); "none" while it is not shown
//   animals      living animals in play (active in the scene), targets or not
//   fleeing      living animals that took alarm and run for the escape point
//   coins        the saved coin total ("totalCoins"; 0 when not saved)
//   wave         the index of the live wave, from 0
//   victim       the victim's health: the fill of its health bar, 0 to 1
//   tutorial     the tutorial's step, 0 to 8; "none" when the scene has no tutorial
//   log          the log lines since the previous `expect log` (or the start), joined by newlines
//   covers PATH  the names of the drawn images and texts of other canvases that the interface element at
//                PATH overlaps on the screen, sorted and joined by ", " ("" when none); an element filling
//                the whole screen (a page's cover) is left out
//
// A read-out that cannot be answered (no object at PATH, no Text there, no player, no level, no victim, no
// main camera, no look camera, no gun in hand, an axis other than x, y or z) throws ScenarioError: the
// script does not fit the scene. Every read-out looks at the scene loaded at that moment.
//
// PATH is an object's name (the first active object of that name) or names joined by "/" from a root;
// "PATH#N" is the N-th object (from 1) at PATH in the order of the hierarchy, active or not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class Engine;
class SceneObject;

class ScenarioQueries {
public:
    // What read-outs share across a run.
    struct State {
        Engine* engine = nullptr;
        std::uint64_t logSeen = 0; // sequence number of the first log line `log` has not returned
    };
    using Read = std::string (*)(State& state, const std::string& argument);
    struct Query {
        std::string_view name;
        std::string_view argument; // what the argument is ("PATH", "KEY"); empty: the query takes none
        Read read;
    };

    static const std::vector<Query>& all();
    // The query of that name, or nullptr.
    static const Query* find(std::string_view name);

    // One JSON object: scene, time (game seconds), timescale, prefs (every saved key), texts (every active
    // text element: path and text), health, remaining and total (null when the scene has no player or level).
    static std::string dump(State& state);

    // The object at PATH (Engine::find: a name, or names joined by "/" from a root; PATH#N the N-th of
    // them); throws when none.
    static SceneObject& object(Engine& engine, const std::string& path);
    // Names from the root joined by "/".
    static std::string pathOf(const SceneObject& object);
};

} // namespace zeph
