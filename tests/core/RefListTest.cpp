#include "platform/core/RefList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace zeph;

namespace {

class Marker : public BehaviourOf<Marker> {};

// Holds a reference of every shape a behaviour may keep, all listed.
class Holder : public BehaviourOf<Holder> {
public:
    struct Wave {
        Ref<SceneObject> container;
        std::vector<Ref<Marker>> members;
    };
    Ref<Marker> sameObject;   // a sibling behaviour
    Ref<SceneObject> root;    // the template's root, from below
    Ref<SceneObject> child;   // a part below
    Ref<SceneObject> outside; // not in the template: stays
    Ref<SceneObject> unset;
    std::vector<Ref<SceneObject>> parts;
    std::array<Ref<Marker>, 2> pair;
    std::vector<Wave> waves;
    Ref<SceneObject> icon;              // made at run time
    std::vector<Ref<SceneObject>> pool; // made at run time
    Ref<SceneObject> seenByOnCopied;

    void references(RefList& refs) override {
        refs.remap(sameObject, root, child, outside, unset, parts, pair);
        for (auto& w : waves)
            refs.remap(w.container, w.members);
        refs.clear(icon, pool, seenByOnCopied);
    }
    void onCopied() override { seenByOnCopied = child; }
};

// A family: the base lists its own references and the derived class adds its own.
class Pointer : public Behaviour {
public:
    Ref<SceneObject> aim;
    void references(RefList& refs) override { refs.remap(aim); }
};
class LaserPointer : public BehaviourOf<LaserPointer, Pointer> {
public:
    Ref<SceneObject> dot;
    void references(RefList& refs) override {
        Pointer::references(refs);
        refs.remap(dot);
    }
};

class RefListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    Engine engine;
};

} // namespace

TEST_F(RefListTest, ACopyPointsEveryListedReferenceIntoTheCopyAndKeepsOutsideOnes) {
    auto& world = engine.createObject("world");
    auto& tmpl = engine.createObject("deer");
    auto& body = engine.createObject("Body", &tmpl);
    auto& head = engine.createObject("Head", &body);
    auto& legs = engine.createObject("Legs", &body);
    auto& marker = body.add<Marker>();
    auto& headMarker = head.add<Marker>();
    auto& h = body.add<Holder>();
    h.sameObject = marker;
    h.root = tmpl;
    h.child = head;
    h.outside = world;
    h.parts = {Ref<SceneObject>(head), Ref<SceneObject>(world), Ref<SceneObject>(), Ref<SceneObject>(legs)};
    h.pair = {Ref<Marker>(headMarker), Ref<Marker>(marker)};
    h.waves = {{Ref<SceneObject>(legs), {Ref<Marker>(headMarker)}}, {Ref<SceneObject>(world), {}}};
    h.icon = world;
    h.pool = {Ref<SceneObject>(world), Ref<SceneObject>(head)};
    auto& laser = legs.add<LaserPointer>(); // its base's reference comes through the base's list
    laser.aim = head;
    laser.dot = body;
    tmpl.setActive(false);

    auto& copy = engine.copyOf(tmpl, {3, 0, 3}, Quat(1, 0, 0, 0));
    SceneObject* cBody = copy.find("Body");
    ASSERT_NE(cBody, nullptr);
    SceneObject* cHead = cBody->find("Head");
    SceneObject* cLegs = cBody->find("Legs");
    ASSERT_NE(cHead, nullptr);
    ASSERT_NE(cLegs, nullptr);
    auto* c = cBody->get<Holder>();
    ASSERT_NE(c, nullptr);

    EXPECT_EQ(c->sameObject.get(), cBody->get<Marker>());
    EXPECT_EQ(c->root.get(), &copy);
    EXPECT_EQ(c->child.get(), cHead);
    EXPECT_EQ(c->outside.get(), &world);
    EXPECT_FALSE(c->unset);
    EXPECT_EQ(c->parts, (std::vector<Ref<SceneObject>>{cHead, &world, nullptr, cLegs}));
    EXPECT_EQ(c->pair[0].get(), cHead->get<Marker>());
    EXPECT_EQ(c->pair[1].get(), cBody->get<Marker>());
    ASSERT_EQ(c->waves.size(), 2u);
    EXPECT_EQ(c->waves[0].container.get(), cLegs);
    EXPECT_EQ(c->waves[0].members, (std::vector<Ref<Marker>>{cHead->get<Marker>()}));
    EXPECT_EQ(c->waves[1].container.get(), &world);
    EXPECT_FALSE(c->icon);
    EXPECT_TRUE(c->pool.empty());
    auto* cLaser = cLegs->get<LaserPointer>();
    ASSERT_NE(cLaser, nullptr);
    EXPECT_EQ(cLaser->aim.get(), cHead);
    EXPECT_EQ(cLaser->dot.get(), cBody);
    // onCopied runs once the references point into the copy.
    EXPECT_EQ(c->seenByOnCopied.get(), cHead);

    // The template keeps its own references.
    EXPECT_EQ(h.child.get(), &head);
    EXPECT_EQ(h.sameObject.get(), &marker);
    EXPECT_EQ(h.icon.get(), &world);
    EXPECT_EQ(h.pool.size(), 2u);
    EXPECT_FALSE(h.seenByOnCopied);
}

// A spawner template carries the template of what it spawns as a part of its own. A copy of the spawner
// spawns from its own copy of the part, and a copy of that copy is again self-contained.
TEST_F(RefListTest, NestedTemplatesPointIntoTheirOwnCopyAtEveryLevel) {
    auto& spawner = engine.createObject("spawner");
    auto& inner = engine.createObject("animal", &spawner);
    auto& innerHead = engine.createObject("Head", &inner);
    auto& sh = spawner.add<Holder>();
    sh.child = inner;
    auto& ih = inner.add<Holder>();
    ih.child = innerHead;
    ih.root = spawner; // outside the inner template, inside the outer one

    auto& copy = engine.copyOf(spawner);
    auto* cSpawner = copy.get<Holder>();
    ASSERT_NE(cSpawner, nullptr);
    SceneObject* cInner = cSpawner->child.get();
    ASSERT_NE(cInner, nullptr);
    EXPECT_NE(cInner, &inner);
    EXPECT_EQ(cInner->parent(), &copy);
    auto* cInnerHolder = cInner->get<Holder>();
    ASSERT_NE(cInnerHolder, nullptr);
    EXPECT_EQ(cInnerHolder->child.get(), cInner->find("Head"));
    EXPECT_EQ(cInnerHolder->root.get(), &copy);

    // The inner part copied on its own: its reference to the spawner leads outside it and stays.
    auto& animal = engine.copyOf(*cInner);
    auto* a = animal.get<Holder>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->child.get(), animal.find("Head"));
    EXPECT_EQ(a->root.get(), &copy);
    EXPECT_EQ(cInnerHolder->child.get(), cInner->find("Head"));
}

// ---- the census behind the lists ----

namespace {

// Lists `kept` but not `forgotten`, as a behaviour does when a field is added and its list left alone.
class Forgetful : public BehaviourOf<Forgetful> {
public:
    Ref<SceneObject> kept;
    Ref<SceneObject> forgotten;
    void references(RefList& refs) override { refs.remap(kept); }
};

class ForgetsAList : public BehaviourOf<ForgetsAList> {
public:
    Ref<SceneObject> kept;
    std::vector<Ref<SceneObject>> forgotten; // empty as made, so only a copy shows it
    void references(RefList& refs) override { refs.remap(kept); }
};

class ForgetsItsBase : public BehaviourOf<ForgetsItsBase, Pointer> {
public:
    Ref<SceneObject> dot;
    void references(RefList& refs) override { refs.remap(dot); }
};

Ref<SceneObject> somebodyElses;
class ListsAStranger : public BehaviourOf<ListsAStranger> {
public:
    Ref<SceneObject> own;
    void references(RefList& refs) override { refs.remap(own, somebodyElses); }
};

// Its copy leaves the pool behind and works on temporaries: only what the copy holds counts.
class PartialCopy : public BehaviourOf<PartialCopy> {
public:
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> pool;
    PartialCopy() = default;
    PartialCopy(const PartialCopy& other) : BehaviourOf(other) {
        std::vector<Ref<SceneObject>> scratch(3, other.target);
        target = scratch.front();
    }
    void references(RefList& refs) override {
        refs.remap(target);
        refs.clear(pool);
    }
};

// Copies the way clone() does, under a census, and returns its findings instead of stopping.
template <class T> std::vector<std::string> auditCopyOf(const T& original) {
    RefCensus census;
    auto copy = std::make_unique<T>(original);
    return census.audit(*copy, copy.get(), sizeof(T));
}

// Where a member sits in its object: the same in every object of the class.
template <class T, class M> std::string byteOf(const T& object, const M& member) {
    auto at = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&object);
    return "at byte " + std::to_string(at) + " of the object";
}

// Without NDEBUG Refs report to the census; release builds leave it out.
class RefCensusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RefCensus::enabled) GTEST_SKIP() << "the census runs in checked builds only";
    }
};

} // namespace

TEST_F(RefCensusTest, FindsEveryRefACopyHoldsThatItsListLeavesOut) {
    Forgetful forgetful;
    ForgetsAList list;
    list.forgotten.resize(2);
    ForgetsItsBase base;
    struct Case {
        const char* what;
        std::vector<std::string> faults;
        std::vector<std::string> expected;
    } cases[] = {
        {"a single Ref",
         auditCopyOf(forgetful),
         {"Forgetful holds a Ref that its references() does not list (" +
          byteOf(forgetful, forgetful.forgotten) + ")"}},
        {"the elements of a vector", auditCopyOf(list),
         std::vector<std::string>(2, "ForgetsAList holds a Ref that its references() "
                                     "does not list (in a container or struct it owns)")},
        {"the base class's list",
         auditCopyOf(base),
         {"ForgetsItsBase holds a Ref that its references() does not list (" + byteOf(base, base.aim) + ")"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.faults, c.expected) << c.what;
}

TEST_F(RefCensusTest, RefusesAListedRefThatIsNotTheCopysOwn) {
    ListsAStranger stranger;
    EXPECT_EQ(auditCopyOf(stranger),
              std::vector<std::string>{"ListsAStranger lists a Ref in references() that is not its own"});
}

TEST_F(RefCensusTest, AWholeListPassesWhateverTheCopyConstructorDoes) {
    Holder holder;
    holder.parts.resize(3);
    holder.waves.resize(2);
    holder.waves[1].members.resize(4);
    holder.pool.resize(5);
    EXPECT_TRUE(auditCopyOf(holder).empty());
    PartialCopy partial;
    partial.pool.resize(2);
    EXPECT_TRUE(auditCopyOf(partial).empty());
    LaserPointer laser;
    EXPECT_TRUE(auditCopyOf(laser).empty());
}

TEST_F(RefCensusTest, RefsMadeOutsideACopyAreNotCounted) {
    Forgetful before;
    std::vector<std::string> faults;
    {
        RefCensus census;
        auto copy = std::make_unique<Forgetful>(before);
        faults = census.audit(*copy, copy.get(), sizeof(Forgetful));
        Ref<SceneObject> afterTheAudit;
        EXPECT_TRUE(census.audit(*copy, copy.get(), sizeof(Forgetful)) == faults);
    }
    EXPECT_EQ(faults.size(), 1u);
}

using RefCensusDeathTest = RefCensusTest;

// Every behaviour is checked as it is made, and again when copied: a Ref left out of its list stops the
// program at the first test that builds or copies the behaviour, naming the class.
TEST_F(RefCensusDeathTest, AddingABehaviourWhoseListMissesARefStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine;
    auto& gun = engine.createObject("gun");
    EXPECT_DEATH(gun.add<Forgetful>(), "Forgetful holds a Ref that its references\\(\\) does not list");
}

TEST_F(RefCensusDeathTest, CopyingATemplateWhoseListMissesARefStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine;
    auto& tmpl = engine.createObject("gun");
    auto& barrel = engine.createObject("Barrel", &tmpl);
    auto& f = tmpl.add<ForgetsAList>(); // its vector is empty: nothing to miss yet
    f.kept = barrel;
    f.forgotten.push_back(barrel);
    EXPECT_DEATH(engine.copyOf(tmpl), "ForgetsAList holds a Ref that its references\\(\\) does not list");
}
