#pragma once
// The player's rig in a level scene: the body with its main camera (and the look camera on it), and the
// movement stick on the HUD canvas. The weapons (guns, fire point, final-bullet rig) are added to the same
// rig by their own functions.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "scenes/LevelData.h"

#include <vector>

namespace zeph {

class CameraControllesAssaults;
class Finalbullet;
class UIcontrol;
class Virtualjoystick;
class raycastfire;

struct PlayerRig {
    SceneObject* body = nullptr;   // the player body, tagged "Player"
    SceneObject* camera = nullptr; // the main camera, child of the body
    CameraControllesAssaults* look = nullptr;
};

struct JoystickRig {
    SceneObject* canvas = nullptr;     // the HUD canvas (1280x720 reference)
    SceneObject* panel = nullptr;      // "Joystick", the whole screen: the HUD shows or hides it
    SceneObject* background = nullptr; // "JoystickBg", pivot at its bottom-right corner
    SceneObject* knob = nullptr;       // "JoystickKnob", anchored at the background's centre
    Virtualjoystick* stick = nullptr;
};

// The body at `position` with its main camera 1.7 m up, the look camera on it (the body's mycamera).
PlayerRig buildPlayerBody(Engine& engine, const Vec3& position);
// Adds the look camera to a main camera object.
CameraControllesAssaults& addLookCamera(SceneObject& camera);
// The HUD canvas with the movement stick in its lower-left corner; `canvas` reuses one when given.
JoystickRig buildJoystick(Engine& engine, SceneObject* canvas = nullptr);
// The body walks by the stick.
void connectJoystick(const PlayerRig& player, const JoystickRig& joystick);

// ---- the weapons ----

struct WeaponRig {
    SceneObject* weaponRoot = nullptr; // holder of the guns under the camera ("twohanded", "speed", ...)
    SceneObject* firePoint = nullptr;  // on the barrel line, with the shot ray-cast
    raycastfire* shot = nullptr;
    std::vector<SceneObject*> guns;  // one weapon object per gun slot, inactive; by gun index
    SceneObject* finalset = nullptr; // the final-bullet rig, inactive
    Finalbullet* bullet = nullptr;
};

// The gun slots: 10; which are assault rifles (3, 5 and 8 as shipped) and which scoped snipers, and the
// damage of each, come from the catalogue's guns.
constexpr int gunSlots = 10;
bool isAssaultSlot(const GameCatalog& catalog, int slot);
// Body-shot damage of each gun slot.
std::vector<int> gunDamageValues(const GameCatalog& catalog);

// The body's capsule and its footstep and hurt sources with their sounds.
void addBodyParts(Engine& engine, const PlayerRig& player);
// The fire point under the camera with the templates of bullet holes, impacts and blood.
SceneObject& buildFirePoint(Engine& engine, const PlayerRig& player);
// One weapon object per gun slot under `weaponRoot`, all inactive; the body activates the one in use.
std::vector<SceneObject*> buildGuns(Engine& engine, const GameCatalog& catalog, const PlayerRig& player,
                                    SceneObject& weaponRoot, SceneObject& firePoint);
// The final-bullet rig under the camera, inactive; `hidden` is what the flight hides (the held gun).
Finalbullet& buildFinalBulletRig(Engine& engine, const PlayerRig& player, SceneObject& hidden);
// All of the above, wired to the body: its guns, their damage, the rig.
WeaponRig addWeapons(Engine& engine, const GameCatalog& catalog, const PlayerRig& player);
// The HUD pieces the weapons and the body write: crosshair, scope overlay, health bar, blood overlay,
// head-shot badge, the scoped animal's name and distance, the level texts and the leg dust template.
void addWeaponHud(Engine& engine, UIcontrol& hud, SceneObject& hudObject);

} // namespace zeph
