#pragma once
// The player's body in a level scene: a character-controller capsule with the look camera and the guns
// mounted on it.
//
// On its first frame it picks the level object and the gun in use (from the menu's choices, or from its
// own one-based scene values when the level scene was started on its own), stands at the level's start
// point, prepares the HUD and the scene's weather. Each physics step it walks with the movement stick
// (slower while shooting, scoped or crouched), jumps, plays footsteps and performs the short side-steps of
// the HUD's arrow buttons. Animals bite it through onplayerdamage; at 0 health the level fails. It also
// switches the level into and out of the final-bullet sequence and releases the next wave when it walks
// into a wave trigger.
#include "platform/core/Engine.h"
#include "platform/core/Notifier.h"
#include "player/WeaponAudio.h"

#include <string>
#include <vector>

namespace zeph {

class Animator;
class AudioSource;
class Camera;
class CharacterController;
class UIcontrol;
class Virtualjoystick;

// Raised by animals with the damage of one bite.
using OnPlayerDamage = Notifier<float>;

class playercontroller : public BehaviourOf<playercontroller> {
public:
    static inline playercontroller* Obj = nullptr;
    // Set by the menu when it starts: the level scene takes gun and level from the menu's choices.
    static inline bool cameFromMenu = false;

    Ref<UIcontrol> _UIcontrolref;
    Ref<CharacterController> controller; // the own capsule, taken at creation
    int currentGun = 1;                  // gun index from the menu; one-based scene value on a direct start
    int currentLevel = 1;                // level index from the menu; one-based scene value on a direct start
    Ref<SceneObject> mycamera;           // the look camera's object
    Ref<SceneObject> reference;          // an empty object carrying the camera's heading, made at creation
    Ref<SceneObject> weaponRoot;         // its animation controller gets "grounded", "jump" and "speed"
    Ref<Camera> UICamera;                // camera of the HUD, found by its tag at start
    std::vector<Ref<SceneObject>> Allguns; // one weapon object per gun index
    Ref<SceneObject> snowParticle;
    Ref<SceneObject> forestParticle;
    Ref<SceneObject> desertParticle;
    Ref<SceneObject> Finalset;           // the final-bullet rig
    std::vector<int> WeaponDamagevalues; // body-shot damage per gun index
    int Assignweapondamagevalue = 50;    // body-shot damage in this level, read by the fire point

    float jumpHeight = 2.0f;    // upward speed of a jump, metres per second
    float jumpinterval = 1.5f;  // seconds between jumps
    float nextjump = 1.2f;      // game time before which no jump starts
    float hitpoints = 100.0f;   // 100 is full health
    float stepinterval = 0.0f;  // seconds between footsteps
    float nextstep = 0.5f;      // game time of the next allowed footstep
    float gravity = 20.0f;      // metres per second squared while airborne
    float speed = 4.0f;         // current walking speed, metres per second
    float runspeed = 8.0f;      // walking speed when not slowed
    float dampTime = 2.0f;      // damping time of the "speed" animation parameter
    float maxMoveAmount = 1.5f; // side-step reach, metres either side of the start
    float movespeed = 3.0f;     // side-step speed, metres per second
    float hor = 0.0f;
    float ver = 0.0f;
    float _walkspeed = 6.0f; // animation speed during side-steps, rising to 8
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 targetDirection{0.0f};
    Vec3 moveDirection{0.0f};
    Vec3 xValue{0.0f}; // camera world position at start, centre of the side-step range

    bool isenabled = true;
    bool mb_AutoMove = false; // a side-step arrow is held
    bool moveRight = false;
    bool moveLeft = false;
    bool Finalbulletnow = false; // the final-bullet sequence runs; damage is ignored
    bool isFinalBullet = false;  // the next shot starts the final-bullet sequence
    bool IsDead = false;
    bool isAnimalEscaped = false; // an escape was already reported in this level
    bool isPauseAllAnims = false; // every animal holds still (final bullet in flight)

    Ref<AudioSource> myAudioSource;   // footsteps
    Ref<AudioSource> Hurtsoundsource; // hurt and landing sounds
    std::vector<SoundClip> footSounds;
    std::vector<SoundClip> Jumpsounds; // the first one is the landing
    std::vector<SoundClip> Hurtsounds;
    Ref<Virtualjoystick> _Joystickinput;
    Ref<Animator> Playercamanim; // camera rig; "Crouchmode" and "Normalmode" triggers

    // DamagePlayer is subscribed once, when the body is created.
    OnPlayerDamage onplayerdamage;

    playercontroller();
    // A copy takes the settings; it makes its own heading object and subscribes its own handler.
    playercontroller(const playercontroller& other);

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void references(RefList& refs) override;

    void DamagePlayer(float damage);
    // Enters the final-bullet sequence when the aim ray armed it and it is not already running.
    void Enablefinalbulletnow();
    // Leaves the final-bullet sequence.
    void ResetEverything();
    void HideAllParticles();

private:
    void startUp();
    void chooseLevelAndGun();
    // The gun index the level plays with: the shop's choice from the menu, the scene's own on a direct start.
    int gunInHand() const;
    void prepareHud();
    void showWeather();
    void walk(Animator* anim, float dt);
    void sideStep(float dt);
    void footstep();
    void setLookCamera(bool on);
    static void activateAt(const std::vector<Ref<SceneObject>>& list, int index, const char* what);
};

} // namespace zeph
