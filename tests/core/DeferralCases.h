#pragma once
// The table of structural changes made from inside callbacks: an action (destroy the object itself,
// destroy a sibling, load a scene, deactivate the parent) done from one of the places the engine calls a
// behaviour. Shared by the core tests and the physics tests, which own the trigger column.
//
// Each case builds scene "a": a root "holder" with two children, "actor" (carrying the Actor) and
// "sibling" (carrying a Witness). Scene "b" holds one object, "bee".
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zeph::test {

enum class Act { destroySelf, destroySibling, loadScene, deactivateParent };
enum class When { sceneBuildAwake, setActiveOnEnable, templateCopyAwake, delayedCall, triggerEnter };

inline const char* actName(Act a) {
    static const char* const names[] = {"destroySelf", "destroySibling", "loadScene", "deactivateParent"};
    return names[static_cast<int>(a)];
}

inline const char* whenName(When w) {
    static const char* const names[] = {"sceneBuildAwake", "setActiveOnEnable", "templateCopyAwake",
                                        "delayedCall", "triggerEnter"};
    return names[static_cast<int>(w)];
}

struct DeferralCase {
    When when;
    Act act;
};

inline std::ostream& operator<<(std::ostream& out, const DeferralCase& c) {
    return out << whenName(c.when) << "_" << actName(c.act);
}

inline std::string deferralCaseName(const ::testing::TestParamInfo<DeferralCase>& info) {
    return std::string(whenName(info.param.when)) + "_" + actName(info.param.act);
}

// What the callbacks saw, for every case.
struct DeferralJournal {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static bool has(const std::string& line) {
        for (auto& l : lines())
            if (l == line) return true;
        return false;
    }
};

// Notes its lifecycle under its object's name.
class Witness : public BehaviourOf<Witness> {
public:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* what) { DeferralJournal::lines().push_back(object().name + ":" + what); }
};

// Does its action once, from the callback its case names, and then reads its own object and the sibling
// as a callback would after making a change.
class Actor : public BehaviourOf<Actor> {
public:
    When when = When::sceneBuildAwake;
    Act act = Act::destroySelf;
    bool armed = false;

    Actor() { bind("Act", &Actor::Act_); }
    void awake() override {
        if (when == When::sceneBuildAwake || when == When::templateCopyAwake) fire();
    }
    void onEnable() override {
        if (when == When::setActiveOnEnable) fire();
    }
    void start() override {
        if (when == When::delayedCall && armed) callLater("Act", 0.1f);
    }
    void onTriggerEnter(Collider&) override {
        if (when == When::triggerEnter) fire();
    }
    void onDestroy() override { DeferralJournal::lines().push_back(object().name + ":destroy"); }
    void Act_() { fire(); }

private:
    void fire() {
        if (!armed) return;
        armed = false;
        SceneObject& holder = *object().parent();
        SceneObject* sibling = holder.find("sibling");
        Engine& e = object().engine();
        switch (act) {
        case Act::destroySelf:
            e.destroy(object());
            break;
        case Act::destroySibling:
            if (sibling) e.destroy(*sibling);
            break;
        case Act::loadScene:
            e.loadScene("b");
            break;
        case Act::deactivateParent:
            holder.setActive(false);
            break;
        }
        // The objects this callback touched are still there to read until it returns.
        DeferralJournal::lines().push_back("acted " + object().name + " " + holder.name + " " +
                                           (sibling ? sibling->name : std::string("-")));
    }
};

// Scene "a" for a case: the holder, the actor and the sibling. `armed` arms the actor; `holderActive`
// builds the holder switched off.
inline Actor& buildHolder(Engine& e, const DeferralCase& c, bool armed, bool holderActive = true) {
    SceneObject& holder = e.createObject("holder");
    SceneObject& actorObject = e.createObject("actor", &holder);
    Actor& actor = actorObject.add<Actor>();
    actor.when = c.when;
    actor.act = c.act;
    actor.armed = armed;
    e.createObject("sibling", &holder).add<Witness>();
    if (!holderActive) holder.setActive(false);
    return actor;
}

inline void buildSceneB(Engine& e) {
    e.createObject("bee").add<Witness>();
}

// A root by name, active or not.
inline SceneObject* rootNamed(Engine& e, const std::string& name) {
    for (auto* r : e.roots())
        if (r->name == name && !r->isDestroyed()) return r;
    return nullptr;
}

// The outcome every case must reach once the change has been applied.
inline void expectApplied(Engine& e, const DeferralCase& c, SceneObject* holderCopy = nullptr) {
    EXPECT_TRUE(DeferralJournal::has("acted actor " + std::string(holderCopy ? holderCopy->name : "holder") +
                                     " sibling"))
        << "the action ran and its callback could still read what it touched";
    SceneObject* holder = holderCopy ? holderCopy : rootNamed(e, "holder");
    switch (c.act) {
    case Act::destroySelf:
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->find("actor"), nullptr);
        EXPECT_NE(holder->find("sibling"), nullptr);
        EXPECT_TRUE(DeferralJournal::has("actor:destroy"));
        EXPECT_FALSE(DeferralJournal::has("sibling:destroy"));
        break;
    case Act::destroySibling:
        ASSERT_NE(holder, nullptr);
        EXPECT_NE(holder->find("actor"), nullptr);
        EXPECT_EQ(holder->find("sibling"), nullptr);
        // A sibling destroyed before it woke never wakes; one that woke hears of its end.
        EXPECT_EQ(DeferralJournal::has("sibling:awake"), DeferralJournal::has("sibling:destroy"));
        break;
    case Act::loadScene:
        EXPECT_EQ(e.sceneName(), "b");
        EXPECT_NE(e.find("bee"), nullptr);
        EXPECT_EQ(rootNamed(e, "holder"), nullptr);
        EXPECT_TRUE(DeferralJournal::has("actor:destroy"));
        break;
    case Act::deactivateParent: {
        ASSERT_NE(holder, nullptr);
        EXPECT_FALSE(holder->activeSelf());
        SceneObject* actor = holder->find("actor");
        ASSERT_NE(actor, nullptr);
        EXPECT_FALSE(actor->get<Actor>()->isActiveAndEnabled());
        EXPECT_FALSE(holder->find("sibling")->get<Witness>()->isActiveAndEnabled());
        break;
    }
    }
}

} // namespace zeph::test
