#pragma once
// One scoped rifle held in front of the player's camera, on the weapon model's object (which carries the
// model's clip player and its sway).
//
// Every frame the weapon eases the world and weapon cameras' fields of view, moves the model between its
// hip, aim and retracted positions, swaps the model for the scope overlay 0.05 s after aiming starts or
// ends, reloads an empty magazine and fires while the HUD's fire button is held. A shot is refused while
// the model's clip player plays (a shot, reload or ready clip); the shot clip is stopped 0.2 s after the
// shot, so holding fire shoots at most every 0.2 s. The shot itself is the fire point's: the weapon sends
// it the request "fire".
//
// Ammunition: `currentammo` in the magazine, `ammo` in reserve; a reload moves min(ammoToReload, ammo)
// rounds and keeps that figure as the next reload's size. Ejected cases come from a pool of at most 10
// that this weapon never takes back.
//
// The assault variant (GenericShooter_Assault) derives from this class and changes the shot, the reload and
// a few rates.
#include "platform/core/Engine.h"
#include "player/WeaponAudio.h"

#include <string>
#include <vector>

namespace zeph {

class Animator;
class AudioSource;
class Camera;
class ClipPlayer;

class genericShooter : public BehaviourOf<genericShooter> {
public:
    // The sniper in use; set when its object is enabled, cleared when it is disabled.
    static inline genericShooter* myScript = nullptr;
    static constexpr int maxCases = 10;
    static constexpr float viewDelay = 0.05f;                // seconds from a view request to its effect
    static inline const Vec3 caseForce{20.0f, 80.0f, 0.0f};  // own axes
    static inline const Vec3 caseTorque{35.0f, 45.0f, 0.0f}; // own axes

    Vec3 normalposition{0.0f}; // model's local position at the hip
    Vec3 aimposition{0.0f};    // when aiming
    Vec3 retractPos{0.0f};     // when retracted
    float aimFOV = 45.0f;      // world camera field of view, degrees
    float normalFOV = 65.0f;
    float weaponaimFOV = 20.0f; // weapon camera field of view
    float weaponnormalFOV = 32.0f;
    float nextField = 0.0f; // current targets of the two fields of view
    float weaponnextfield = 0.0f;
    float speed = 1.0f;          // model travel between positions, metres per second
    Ref<SceneObject> weaponRoot; // holder whose animation controller has the bool "twohanded"
    bool twohanded = true;
    Ref<AudioSource> myAudioSource;   // handling sounds
    Ref<AudioSource> fireAudioSource; // shot sound
    SoundClip emptySound;
    SoundClip fireSound;
    SoundClip readySound;
    SoundClip reloadSound;
    int ammoToReload = 20;   // rounds per reload
    int projectilecount = 1; // rays per shot, copied to the fire point
    int ammo = 200;          // reserve
    int currentammo = 20;    // magazine
    std::string fireAnim;    // clips of the model's own clip player
    std::string reloadAnim;
    std::string readyAnim;
    float fireAnimSpeed = 1.1f;
    Ref<SceneObject> shell;       // cartridge case template
    Ref<SceneObject> shellPos;    // ejection port
    float shellejectdelay = 0.1f; // seconds from shot to ejection
    Ref<SceneObject> muzzle;      // flash, hidden at start and shown at each shot
    Ref<SceneObject> clipShell;   // magazine model, hidden during the first half of a reload
    Ref<Camera> weaponcamera;
    Ref<Camera> Cam; // the world camera
    bool canaim = true;
    bool canfire = true;
    bool canreload = true;
    bool retract = false;
    bool isreloading = false;
    Ref<SceneObject> rayfirer; // fire point carrying raycastfire
    float frame = 0.0f;        // normalised time of the reload clip, sampled every frame
    float audioTime = 0.0f;    // playback position of myAudioSource, sampled every frame
    bool Is_Fire = false;      // continuous-fire request (CheckFire)
    bool Is_ReadyShoot = false;
    float DelayForShoot = 0.2f; // seconds after a shot before Is_ReadyShoot is set again
    Ref<SceneObject> Hands;
    std::vector<Ref<SceneObject>> GunMesh;
    std::vector<Ref<SceneObject>> Bulletshells; // ejected cases, at most maxCases
    bool Ignorenow = false;                     // the weapon does nothing

    genericShooter();
    genericShooter(const genericShooter& other);

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;

    // Readies the weapon: sounds stopped, not retracted, the fire point's ray count, the ready clip.
    virtual void onstart();
    virtual void fire();
    virtual void reload();
    virtual void OnShoot();
    void StopAnim();
    void EnableZoomAgain();
    void CheckFire(bool Is_FireInput);
    void doRetract();
    void doNormal();

protected:
    // What the assault variant changes in the frame update.
    struct Rates {
        float weaponField = 2.0f; // fraction of the weapon camera's field of view per second
        float aimSpeed = 1.0f;    // factor on `speed` while aiming
        bool sniperView = true;   // the view swap also touches the hands and the scope overlay
    };
    Rates rates_;

    virtual void publish(bool on);
    ClipPlayer* clipPlayer() const;
    // Starts the case ejection after `delay` seconds.
    void ejectCase(float delay);
    // Keeps the reload gate (canaim off, isreloading on) for `seconds`, and the magazine hidden for
    // `hidden` seconds.
    void reloadGates(float seconds, float hidden);
    // Rounds into the magazine; returns how many.
    int takeRounds();
    void tutorialStep();
    void playFireSound();
    // The parts of readying a gun both variants share: sounds stopped, the two-handed pose, the
    // fire point's projectile count; then the magazine shown and the ready sound.
    void prepareToReady();
    void showReady();

private:
    void easeFieldsOfView(float dt);
    void aimOrHip(float dt);
    void ammunition();
    void requestView(bool scope);
    Routine view(bool scope);
    Routine caseEjection(float delay);
    Routine reloadGate(float seconds);
    Routine magazineSwap(float hidden);
};

} // namespace zeph
