#pragma once
// Every animal of a level, target or extra, hunted or hunting, is driven by one AnimalController on its
// body object. The body is the child of a preset object whose AnimalBehavior says how the animal starts
// and what it does once alarmed; the body also carries the navigation agent, the animation controller, the
// hit-zone colliders and the mesh.
//
// States: calm (idle, grazing or roaming as the preset says) until alarmed (by coming within
// showAlertDistance of the player, by the first shot of a wave, 2 s after a target starts running, or by a
// spawner). An alarmed animal pursues its goal every frame: flee to the escape point, run to a point, or
// chase and bite the player. Dead is final; the body goes 3.6 s after death. While the player body's
// isPauseAllAnims is set (final bullet in flight) every animal is pinned in place.
//
// A biting animal's repeating bite belongs to that animal: it is cancelled when the animal stops biting or
// dies, and the player's damage handler is never detached, so one dead attacker leaves the others able to
// bite.
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zeph {

class AnimalBehavior;

class AnimalController : public BehaviourOf<AnimalController> {
public:
    enum class AnimalAnimations {
        idle = 0,
        walk = 1,
        jump = 2,
        run = 3,
        dead = 4,
        eating = 5,
        idleLeftLeg = 6,
        attack = 7,
        directAttack = 8,
    };
    enum class BehaviourEnum { escape = 0, attack = 1, toPoint = 2, none = 3 };

    // Shader that makes an animal glow in the infrared view.
    static inline const std::string infraredShader = "Mobile/Particles/Additive";

    Ref<AnimalBehavior> animalBehavior; // the preset on the nearest ancestor, found on creation
    AnimalAnimations animalAnim = AnimalAnimations::idle;
    BehaviourEnum behaviourenum = BehaviourEnum::escape; // goal once alarmed, set by the preset
    std::string _name = "Shiras moose";                  // shown in the scope

    Ref<NavAgent> myAgent;           // the body's agent (own agent when left empty)
    Ref<SceneObject> myPlayer;       // the player body, found at start
    Ref<SceneObject> escapePosition; // flight goal, from the preset
    Ref<SceneObject> runToPoint;     // goal of toPoint, from the preset
    Ref<Animator> myAnimator;        // found at start; root motion on
    Ref<SceneObject> lungs;          // lung hit zone, shown only in the infrared view
    Ref<SceneObject> deathEffect;    // shown 0.7 s after death
    Ref<SceneObject> runningEffect;  // optional anchor of the running dust
    Ref<AudioSource> deathSound;     // death cry (final-bullet kills only)

    float distance = 0.0f;     // straight-line metres to the player, every frame
    float damageValue = 50.0f; // health; a hit subtracts its damage
    float runSpeed = 10.0f;    // metres per second
    float walkSpeed = 4.0f;
    float roamRadious = 190.0f;        // metres
    int attackToPlayerInDistance = 10; // path metres at which an attacker bites
    float agentSpeed = 0.0f;           // the agent's speed at start, restored when a chase resumes
    int showAlertDistance = 40; // metres to the player that alarm the animal; the icon shows 10 m further

    bool isDead = false;
    bool isTarget = false;             // counts for the level; copied from the preset on creation
    bool isAttacking = false;          // biting
    bool checkAnimalBehaviour = false; // alarmed: pursue behaviourenum every frame
    bool isA = false;                  // inside the alarm radius (proximity alarms once per entry)
    bool isEagle = false;              // a bird: set 0.3 s after start when the body is named "Eagle"

    Ref<Renderer> render;                    // the first mesh renderer below the body, found at start
    std::string animalShader;                // its own shader, restored after the infrared view
    std::vector<Ref<Collider>> allColliders; // colliders below the body active at start
    Ref<SceneObject> alertImg;               // this animal's copy of the HUD alert icon
    Vec3 currentPos{0.0f};                   // local position of the last unfrozen frame

    AnimalController();

    // One bite. Always 50.
    std::uint8_t DamageToPlayer() const { return 50; }

    void awake() override;
    void start() override;
    void update() override;
    void references(RefList& refs) override;

    void DamageAnimal(float damageVal);
    void SetAnimalAnimation();
    void SetDestinatn();
    void ChangeToInfreredMode();
    void ChangeToNormalMode();
    void RoamBehaviour();
    void RandomRun();
    void CheckDistance_Escape();
    void CheckDistance_RunToPoint();
    void CheckDistance_Attack();
    void AttackAnimation();
    void DamagePlayer();
    void RemoveThisObj();
    void SetEagle();
    void Dead();

private:
    bool biteEndLogged_ = false;
    float runSpeedBeforeBite_ = 0.0f; // runSpeed as it was when the current bite began
    void pursueGoal();
    bool chasingPlayer() const; // alarmed with the attack goal: the chase steers the agent
    void proximityAlarm();
    void setColliders(bool enabled);
    void trigger(const char* name);
    float remainingDistance() const;
    bool agentEnabled() const;
    Routine deathRoutine();
};

} // namespace zeph
