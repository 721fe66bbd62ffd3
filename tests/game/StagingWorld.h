#pragma once
// Helpers for the level's staging and rescue pieces on top of the test world: the banner's picture and
// text, the intro camera's markers, the victim with its trigger volume and health bar, and predators.
#include "TestWorld.h"

#include "level/AiAttack.h"
#include "level/StartCamera.h"
#include "level/VictimBehaviour.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <glm/geometric.hpp>

#include <string>

namespace zeph::test {

// Gives the test world's banner panel a picture and a text, as the HUD builds them.
inline Text& equipBanner(TestWorld& world) {
    WaveDisplayPatch& banner = *world.banner;
    if (!banner.image) banner.image = &banner.patch->add<Image>("WavePatch");
    if (!banner.waveTxt) {
        SceneObject& label = world.engine.createObject("WaveText", banner.patch.get());
        banner.waveTxt = &label.add<Text>();
    }
    return *banner.waveTxt;
}

inline std::string bannerText(const TestWorld& world) {
    return world.banner->waveTxt ? world.banner->waveTxt->text : std::string();
}

// How closely the object's forward points at `at`: 1 when it looks straight at it.
inline float facing(const SceneObject& o, const Vec3& at) {
    const Vec3 to = at - o.transform().position();
    return glm::dot(o.transform().forward(), glm::normalize(to));
}

// The victim of a rescue level: a deer body with its animation controller, a 3 m trigger volume, a health
// bar and a call text.
struct VictimRig {
    SceneObject* object = nullptr;
    VictimBehaviour* victim = nullptr;
    Animator* animator = nullptr;
    Image* bar = nullptr;
    Text* call = nullptr;
};

inline VictimRig makeVictim(TestWorld& world, const Vec3& at) {
    VictimRig rig;
    world.build([&] {
        SceneObject& o = world.engine.createObject("Victim");
        o.transform().setPosition(at);
        auto& volume = o.add<SphereCollider>(3.0f, Vec3(0.0f, 1.0f, 0.0f));
        volume.isTrigger = true;
        SceneObject& body = world.engine.createObject("Deer", &o);
        rig.animator = &body.add<Animator>(AnimalBuilder::animalGraph());
        SceneObject& bar = world.engine.createObject("VictimHealth");
        rig.bar = &bar.add<Image>("Health");
        rig.bar->type = Image::Type::filled;
        SceneObject& call = world.engine.createObject("VictimCall");
        rig.call = &call.add<Text>();
        rig.victim = &o.add<VictimBehaviour>();
        rig.victim->victim = &body;
        rig.victim->filler = rig.bar;
        rig.victim->helpText = rig.call;
        rig.object = &o;
    });
    return rig;
}

// A predator standing still at (x, z): no agent, so only the test moves it.
inline BuiltAnimal standingPredator(TestWorld& world, float x, float z) {
    AnimalSetup s;
    s.kind = "Grey wolf";
    s.position = world.onGround(x, z);
    s.isTarget = false;
    s.goal = Goal::none;
    s.withAgent = false;
    BuiltAnimal a;
    world.build([&] { a = world.animal(s); });
    return a;
}

// The predator template a spawner copies: a wolf preset, kept inactive.
inline SceneObject& predatorTemplate(TestWorld& world, Anim start = Anim::idle, Goal goal = Goal::escape) {
    AnimalSetup s;
    s.kind = "Grey wolf";
    s.position = world.onGround(0.0f, 60.0f);
    s.start = start;
    s.goal = goal;
    s.isTarget = false;
    SceneObject* preset = nullptr;
    world.build([&] {
        preset = world.animal(s).preset;
        preset->setActive(false);
    });
    return *preset;
}

// The ways a level ends, for what must stop then. A death ends play at once; the outcome pages open a
// moment after they are asked for. `rescue`: the ending needs a rescue level with its victim.
struct LevelEnding {
    const char* name;
    bool rescue;
    bool atOnce;
    void (*end)(TestWorld&, VictimBehaviour*);
};

inline const LevelEnding levelEndings[] = {
    {"the level complete page", false, false,
     [](TestWorld& w, VictimBehaviour*) { w.hud->ShowLevelComplete(); }},
    {"the level fail page", false, false, [](TestWorld& w, VictimBehaviour*) { w.hud->ShowLevelFail(); }},
    {"the player's death", false, true,
     [](TestWorld& w, VictimBehaviour*) { w.body->DamagePlayer(w.body->hitpoints + 1.0f); }},
    {"the victim's death", true, true, [](TestWorld&, VictimBehaviour* v) { v->VictimDead(); }},
};

} // namespace zeph::test
