#pragma once
// The victim of a rescue level: it calls for help, loses health while a predator bites it inside its
// trigger volume (a full bar lasts 20 s of biting) and fails the level when it dies or is shot.
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zeph {

class Animator;

class VictimBehaviour : public BehaviourOf<VictimBehaviour> {
public:
    static inline VictimBehaviour* _instance = nullptr;

    Ref<Image> filler;        // health bar; its fill amount 0..1 is the health
    Ref<Text> helpText;       // the call for help
    Ref<SceneObject> victim;  // the body, with its animation controller
    Ref<Animator> victimAnim; // the body's, found on creation
    float timeOfHelp = 2.0f;  // seconds between two calls
    bool isDead = false;
    bool isAttacking = false; // a predator is biting

    VictimBehaviour();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void references(RefList& refs) override;

    // The victim dies: its "Dead" trigger, and the fail page 2.5 s later.
    void VictimDead();

private:
    // "Save deer.", "Help...", "Save.", one every timeOfHelp, for ever.
    Routine callForHelp();
};

} // namespace zeph
