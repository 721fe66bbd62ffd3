#pragma once
// The final-bullet flight, on the bullet object of the player body's Finalset rig.
//
// The player body activates the rig when the last target is shot at; the sequence then runs by itself:
//   slowed start  the world at a fifth of normal speed, the bullet still, for 0.25 s of game time;
//   flight        each physics step the bullet flies along its forward axis, gaining increaseSpeed up to
//                 half the distance from the player to the recorded target, the time scale climbs back
//                 toward 1 and the follow camera widens (15..100 degrees); blur 0.5 s into the flight;
//   impact        a 6 m look-ahead ray (or the bullet's trigger meeting an "AnimalBody") stops it: an
//                 animal is killed and the camera drifts away from it while time returns to 1; anything
//                 else is a miss, which ends the sequence at once and hands control back to the player.
//
// The follow camera rides with the bullet object (behind the spinning model), so it flies in with the
// bullet and sees the hit from close by. While the sequence runs the HUD's canvases (the weapon overlay and
// the controls' canvas with its panels and minimap) are hidden, not only the controls; an outcome or pause
// page that opens meanwhile brings them back.
#include "platform/core/Engine.h"
#include "platform/physics/RayHit.h"
#include "player/WeaponAudio.h"

#include <vector>

namespace zeph {

class AudioSource;
class Camera;
class Canvas;
class RigidBody;

class Finalbullet : public BehaviourOf<Finalbullet> {
public:
    static constexpr float lookAhead = 6.0f;       // metres
    static constexpr float minFieldOfView = 15.0f; // degrees
    static constexpr float maxFieldOfView = 100.0f;
    static constexpr float startFieldOfView = 35.0f;
    static inline const Vec3 restPosition{0.0f, 0.0f, 0.869f}; // own local position between flights

    // Where the last hit-box hit of the shot ray found its animal's root; the flight's top speed is half
    // the distance from the player to it.
    static inline Vec3 Finalcharacterpos{0.0f};

    Ref<RigidBody> Bulletobj;
    Ref<SceneObject> Bullettransform; // the visible model
    Ref<Camera> Followcamera;
    std::vector<Ref<SceneObject>> Allanimators; // the first one is hidden during the flight
    std::vector<Ref<SceneObject>> Allweapons;   // only the first one is shown during the flight
    bool Lookcharacternow = false;              // stopped: the camera looks at what the bullet hit
    bool Movenow = false;                       // flying
    float speed = 0.5f;                         // metres per second
    float increaseSpeed = 0.5f;    // per physics step; also the least speed and the camera's widening
    float distance = 0.0f;         // player to Finalcharacterpos at the start
    std::vector<SoundClip> Clips;  // flight start, impact on an animal
    Ref<AudioSource> Source;       // optional
    Ref<Camera> blurEffect;        // the camera carrying the focus-blur filter (the follow camera if empty)
    bool hitToAnimal = false;      // the bullet has killed an animal; stays set
    RayHit hit;                    // last look-ahead hit
    int offset = 1;                // per-axis drift of the follow camera after impact
    bool t = false;                // the time scale is being ramped back to 1
    Ref<SceneObject> Characterobj; // what the bullet hit

    Finalbullet();
    Finalbullet(const Finalbullet& other);

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void references(RefList& refs) override;

    void Enablemovenow();
    void EnableBlurEffect();
    void DisableBlurEffect();
    void Enabletimescalenow();
    // Ends the sequence: the bullet back in its place and still, normal time, the player in control.
    void ResetEverything();

private:
    void stop(SceneObject* struck);
    void playClip(std::size_t index);
    Camera* blurCamera() const;
    // Hides the HUD's canvases for the flight, or gives them back.
    void showHud(bool shown);

    std::vector<Ref<Canvas>> hiddenHud_; // the HUD canvases this sequence hid
    Vec3 followHome_{0.0f};              // the follow camera's place on the rig before its first flight
    bool followHomeKnown_ = false;
};

} // namespace zeph
