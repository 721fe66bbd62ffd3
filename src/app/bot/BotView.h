#pragma once
// What the bot sees: the picture a player has in front of them, and nothing behind it.
//
// The world part is the main camera's view: an animal counts as seen only when a part of its drawn body
// projects inside the screen and a physics ray from the eye reaches that part before any terrain, rock or
// wall. Its kind is what its shape tells a player (the name of the thing drawn), it is down when it shows
// the death pose, and the victim of a rescue level is known by its look (the wounded animal lying at its
// marker). Ground markers count the same way. The interface part reads only what is shown: texts and
// panels active on screen, the fill of a bar, the colour of the crosshair.
//
// The view holds no state of its own; every call looks again.
#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class Camera;
class Engine;
class SceneObject;

struct SeenAnimal {
    SceneObject* body = nullptr; // the drawn body, for telling one animal from another between frames
    std::string kind;            // what it looks like ("Whitetail deer")
    Vec3 position{0.0f};         // its feet, world metres
    Vec3 head{0.0f}, chest{0.0f};
    bool headSeen = false, chestSeen = false;
    Vec3 lungs{0.0f}; // shown only in the infrared view
    bool lungsSeen = false;
    float distance = 0.0f; // metres from the eye
    bool down = false;     // lying dead
    bool victim = false;   // the wounded animal a rescue level asks to keep alive
};

class BotView {
public:
    explicit BotView(Engine& engine) : engine_(engine) {}

    Camera* camera() const;
    Vec3 eye() const;
    Vec3 forward() const;
    // Where the view points, degrees: yaw from +z toward +x, pitch up positive.
    float yaw() const;
    float pitch() const;
    float fieldOfView() const;
    // Degrees of turn from the view to `world` (yaw, pitch), each in (-180, 180].
    Vec2 turnTo(const Vec3& world) const;

    // True when `world` projects inside the screen in front of the eye (its pixel in `screen`).
    bool onScreen(const Vec3& world, Vec2* screen = nullptr) const;
    // True when a ray from the eye meets `world` (within `slack` metres) or a part of `owner` first.
    bool inSight(const Vec3& world, const SceneObject* owner, float slack = 0.4f) const;

    std::vector<SeenAnimal> animals() const;
    // Ground markers the player is sent to, seen now: their world positions.
    std::vector<Vec3> markers() const;

    // ---- the interface ----
    // The first active element of that name or path, else nullptr.
    SceneObject* element(std::string_view path) const;
    bool shown(std::string_view path) const { return element(path) != nullptr; }
    // The text of the element, "" when it is not shown or shows no text.
    std::string text(std::string_view path) const;
    // Every shown text under the element, one a line.
    std::string textsUnder(std::string_view path) const;
    // The fill of a bar shown at the element, -1 when it is not shown.
    float fill(std::string_view path) const;
    // The centre of the element on screen, in pixels; false when it is not shown.
    bool centreOf(std::string_view path, Vec2& centre) const;
    // How many things of that name are shown (the blood a hit sprays, say).
    int count(std::string_view name) const;
    // The crosshair turns red over an animal; scoped, the animal's details show instead.
    bool onAnimal() const;
    Vec2 screenSize() const;

    // What the player hears of the gun in hand: whether its shot sounds, and a figure that changes with
    // every new shot sound (the sounds started and the position in the sound).
    struct GunSound {
        bool sounding = false;
        int shots = 0;
        float position = 0.0f;
    };
    GunSound gunSound() const;

private:
    Engine& engine_;
};

} // namespace zeph
