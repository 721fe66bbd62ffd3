/*
 * Plays the victim of a rescue level, whose health is nothing but the fill amount of its bar. An
 * animal's body entering the trigger sets isAttacking, update() drains the bar while that holds,
 * and an empty bar leads to the death animation and a delayed fail request on the HUD. isDead
 * stays readable through _instance, where the HUD's failReason looks for it.
 */
#include "level/VictimBehaviour.h"

#include "animals/AnimalController.h"
#include "level/UIcontrol.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/physics/Collider.h"

namespace zeph {

namespace {
constexpr float healthLostPerSecond = 0.05f; // a full bar lasts 20 s of biting
} // namespace

VictimBehaviour::VictimBehaviour() {
    bind("VictimDead", &VictimBehaviour::VictimDead);
}

void VictimBehaviour::awake() {
    _instance = this;
    // An animator assigned in the scene wins; otherwise the victim itself is searched, then its
    // children.
    if (!victimAnim && victim) {
        victimAnim = victim->get<Animator>();
        if (!victimAnim) victimAnim = victim->getInChildren<Animator>(true);
    }
}

void VictimBehaviour::start() {
    startRoutine(callForHelp());
    if (victimAnim) victimAnim->setTrigger("Idle");
}

// Cycles the three calls without end. With timeOfHelp at 4, they appear at 4, 8 and 12 s, and the
// first returns at 16 s.
Routine VictimBehaviour::callForHelp() {
    static const char* const calls[] = {"Save deer.", "Help...", "Save."};
    co_await wait(timeOfHelp);
    for (;;) {
        for (const char* call : calls) {
            if (helpText) helpText->text = call;
            co_await wait(timeOfHelp);
        }
    }
}

void VictimBehaviour::update() {
    if (isDead) return;
    // Once an outcome page is open the victim can lose no more health.
    if (UIcontrol* hud = UIcontrol::Obj; hud && (hud->isLevelComplete || hud->isLevelFail)) return;
    Image* bar = filler.get();
    // Without a bar there is no health to track, so this method cannot kill the victim.
    if (!bar) return;
    if (isAttacking) bar->setFillAmount(bar->fillAmount() - healthLostPerSecond * Time::deltaTime());
    if (bar->fillAmount() > 0.0f) return;
    // Set before the calls below, so the check at the top lets the death run only once.
    isDead = true;
    Log::info("victim dead ");
    if (UIcontrol* hud = UIcontrol::Obj) hud->ShootTextHelp2("Victim Dead", 2.0f);
    VictimDead();
}

void VictimBehaviour::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void VictimBehaviour::onTriggerEnter(Collider& other) {
    SceneObject& part = other.object();
    if (part.tag != "AnimalBody") return;
    AnimalController* animal = part.getInParent<AnimalController>();
    Log::info("triggered : " + part.name + " __parent ___" + (animal ? animal->object().name : "null"));
    // A dead animal's body can still touch the trigger, and must not start a bite.
    if (!animal || animal->isDead) return;
    isAttacking = true;
    // SetAnimalAnimation takes no argument, so the state is stored first.
    animal->animalAnim = AnimalController::AnimalAnimations::attack;
    animal->SetAnimalAnimation();
    if (NavAgent* agent = animal->myAgent.get()) agent->speed = 0.0f;
}

void VictimBehaviour::onTriggerExit(Collider&) {
    // Any leaving stops the bite, even with another predator still at the victim.
    isAttacking = false;
}

void VictimBehaviour::references(RefList& refs) {
    refs.remap(filler, helpText, victim, victimAnim);
}

void VictimBehaviour::VictimDead() {
    if (victimAnim) victimAnim->setTrigger("Dead");
    // The HUD adds its own 1.5 s, so the fail page opens about 4 s after the death.
    if (UIcontrol* hud = UIcontrol::Obj) hud->callLater("ShowLevelFail", 2.5f);
}

} // namespace zeph
