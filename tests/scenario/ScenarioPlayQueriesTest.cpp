// Aiming at the nearest animal or target, and the queries a scripted level reads: coins, the live wave,
// the victim's health and the tutorial's step.
#include "scenario/ScenarioWorld.h"

#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/Tutorial.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace zeph::test {
namespace {

// Searches the whole text the stream has gathered so far, so output of an earlier play in the same
// test can match too unless the stream was cleared in between.
bool has(const std::ostringstream& s, const std::string& part) {
    return s.str().find(part) != std::string::npos;
}

// The probe scene with a few animals around the camera (at 0, 1.7, 0): each body carries a head and lungs
// above its feet, as the animal builder makes them.
class ScenarioAnimalWorld : public ScenarioWorld {
protected:
    // The body gets no rotation, so the parts' local offsets simply add to `at`: an animal at (12,
    // 0, -5) has its head at (12, 1, -4.2) and its lungs at (12, 0.6, -4.8). The parts and the
    // flag are set inside one begin/end pair, so the animal is complete when the build ends.
    AnimalController& animal(const std::string& name, const Vec3& at, bool isTarget) {
        engine.beginBuild();
        SceneObject& body = engine.createObject(name);
        body.transform().setPosition(at);
        engine.createObject("Head", &body).transform().setLocalPosition({0.0f, 1.0f, 0.8f});
        engine.createObject("Lungs", &body).transform().setLocalPosition({0.0f, 0.6f, 0.2f});
        auto& a = body.add<AnimalController>();
        a.isTarget = isTarget;
        engine.endBuild();
        return a;
    }
    // Gives the part's world position. The search result is used without a null check, so `part`
    // must be a name that animal() created, or the body's own.
    Vec3 partOf(const AnimalController& a, const char* part) {
        return a.object().findDescendant(part)->transform().position();
    }
    // The main camera looks at `point` (within a thousandth in each axis of the unit heading).
    bool facing(const Vec3& point) {
        // Both headings have length 1, so the distance to the point drops out and a gap of 0.001
        // means an angle of about 0.06 degrees. The point must not be the camera's own position,
        // which has no direction to normalise.
        Vec3 want = glm::normalize(point - camera->transform().position());
        Vec3 got = camera->transform().forward();
        return glm::length(want - got) < 1e-3f;
    }
};

TEST_F(ScenarioAnimalWorld, AimNearestFacesTheHeadOfTheClosestLivingAnimal) {
    // On the ground Far is 40 from the camera, Near 13, Dead about 4.2 and Hidden about 2.8. The
    // two that must be skipped are the closest, so a search that forgot either filter would pick
    // the wrong animal.
    AnimalController& far = animal("Far", {0.0f, 0.0f, 40.0f}, true);
    AnimalController& near = animal("Near", {12.0f, 0.0f, -5.0f}, false);
    AnimalController& dead = animal("Dead", {3.0f, 0.0f, 3.0f}, true);
    dead.isDead = true;
    AnimalController& hidden = animal("Hidden", {-2.0f, 0.0f, 2.0f}, true);
    hidden.object().setActive(false);

    // The choice is checked directly first, so a fault in picking shows apart from a fault in
    // turning. With false, animals that are no targets count as well, and Near is one of those.
    EXPECT_EQ(ScenarioRunner::nearestAnimal(engine, false), &near);
    EXPECT_EQ(play("aim nearest"), ScenarioRunner::passed) << err.str();
    EXPECT_TRUE(facing(partOf(near, "Head")));

    // Once it is dead, the next one out is the nearest.
    near.isDead = true;
    EXPECT_EQ(play("aim nearest Lungs"), ScenarioRunner::passed) << err.str();
    EXPECT_TRUE(facing(partOf(far, "Lungs")));
}

TEST_F(ScenarioAnimalWorld, AimTargetPassesOverCloserAnimalsThatDoNotCount) {
    // Extra is about 6.3 away, Deer 31.6 and Moose 84.9: the first must be passed over for its
    // flag, the last for its distance.
    animal("Extra", {2.0f, 0.0f, 6.0f}, false);
    AnimalController& target = animal("Deer", {-30.0f, 0.0f, 10.0f}, true);
    animal("Moose", {60.0f, 0.0f, 60.0f}, true);
    EXPECT_EQ(ScenarioRunner::nearestAnimal(engine, true), &target);
    EXPECT_EQ(play("aim target"), ScenarioRunner::passed) << err.str();
    EXPECT_TRUE(facing(partOf(target, "Head")));
    // The body itself is a zone too.
    EXPECT_EQ(play("aim target Deer"), ScenarioRunner::passed) << err.str();
    // The zone named here is the animal's own object, so the aim goes to its position at the feet,
    // not to the head one unit higher.
    EXPECT_TRUE(facing(target.transform().position()));
}

TEST_F(ScenarioAnimalWorld, AimingAtAnAnimalThatIsNotThereIsAnError) {
    // Three separate faults follow in turn: no animal at all, an animal that is no target, and an
    // animal found but lacking the named part. The scene grows between them, so their order
    // matters.
    EXPECT_EQ(play("aim nearest"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, ":1: error: no living animal to aim at")) << err.str();

    animal("Extra", {2.0f, 0.0f, 6.0f}, false);
    EXPECT_EQ(play("aim target"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "no living target to aim at")) << err.str();

    EXPECT_EQ(play("aim nearest Tail"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "the nearest animal (Extra) has no part \"Tail\"")) << err.str();
}

TEST_F(ScenarioAnimalWorld, AnimalsCountTheLivingAndFleeingThoseThatRunForTheEscape) {
    AnimalController& deer = animal("Deer", {0.0f, 0.0f, 30.0f}, true);
    AnimalController& boar = animal("Boar", {5.0f, 0.0f, 30.0f}, true);
    AnimalController& wolf = animal("Wolf", {-5.0f, 0.0f, 30.0f}, false);
    animal("Hidden", {-2.0f, 0.0f, 2.0f}, true).object().setActive(false);
    EXPECT_EQ(play("expect animals == 3\nexpect fleeing == 0"), ScenarioRunner::passed) << err.str();

    // Deer keeps its default behaviour and counts as fleeing. Boar is just as alarmed but dead,
    // and Wolf is alarmed but attacking, which leaves two living animals, Deer and Wolf, and one
    // fleeing.
    deer.checkAnimalBehaviour = true; // alarmed, goal escape
    boar.checkAnimalBehaviour = true;
    boar.isDead = true;
    wolf.checkAnimalBehaviour = true;
    wolf.behaviourenum = AnimalController::BehaviourEnum::attack;
    EXPECT_EQ(play("expect animals == 2\nexpect fleeing == 1"), ScenarioRunner::passed) << err.str();
    // The earlier plays have already written their summaries here; without clearing, the first
    // line would not be the JSON object parsed below.
    out.str("");
    ASSERT_EQ(play("dump"), ScenarioRunner::passed) << err.str();
    EXPECT_EQ(nlohmann::json::parse(out.str().substr(0, out.str().find('\n')))["animals"], 2);
}

// ---- queries ----

TEST_F(ScenarioWorld, ThePageIsTheOutcomeHeadingOnlyWhileTheOutcomePageShows) {
    // The fixture's `hud` object exists already; what is absent is a UIcontrol, and that is an
    // error rather than the value none.
    EXPECT_EQ(play("expect page == none"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "the scene has no HUD")) << err.str();

    engine.beginBuild();
    SceneObject& page = engine.createObject("Outcome", hud);
    page.add<RectTransform>();
    SceneObject& heading = engine.createObject("Heading", &page);
    heading.add<RectTransform>();
    Text& text = heading.add<Text>("Level Complete");
    // The heading holds its text from the start, so the first reading of none can come only from
    // the page being inactive.
    page.setActive(false);
    auto& ui = engine.createObject("HUDControl").add<UIcontrol>();
    ui.Levelcompleteset = &page;
    ui.headingText = &text;
    engine.endBuild();
    EXPECT_EQ(play("expect page == none"), ScenarioRunner::passed) << err.str();
    page.setActive(true);
    EXPECT_EQ(play("expect page == \"Level Complete\""), ScenarioRunner::passed) << err.str();
}

TEST_F(ScenarioWorld, CoinsReadTheSavedTotalAndZeroBeforeAnyIsSaved) {
    EXPECT_EQ(play("expect coins == 0"), ScenarioRunner::passed) << err.str();
    PreferenceStore::global().setInt("totalCoins", 350);
    EXPECT_EQ(play("expect coins == 350"), ScenarioRunner::passed) << err.str();
}

TEST_F(ScenarioWorld, TheTutorialStepReadsNoneWithoutATutorial) {
    EXPECT_EQ(play("expect tutorial == none"), ScenarioRunner::passed) << err.str();
    engine.beginBuild();
    auto& tutorial = engine.createObject("Tutorial").add<Tutorial>();
    engine.endBuild();
    // An expect line runs no frame, so the number written here is read back as it stands.
    tutorial.count = 5;
    EXPECT_EQ(play("expect tutorial == 5"), ScenarioRunner::passed) << err.str();
}

TEST_F(ScenarioWorld, TheWaveIsTheLiveWavesIndex) {
    EXPECT_EQ(play("expect wave == 0"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "the scene has no level being played")) << err.str();
    engine.beginBuild();
    auto& level = engine.createObject("Level").add<LevelsController>();
    engine.endBuild();
    // The wave is written after this frame, so nothing the level does in it can overwrite the 2.
    engine.frame(ScenarioRunner::frameTime);
    level.currentWaveID = 2;
    EXPECT_EQ(play("expect wave == 2"), ScenarioRunner::passed) << err.str();
}

TEST_F(ScenarioWorld, TheVictimsHealthIsTheFillOfItsBar) {
    EXPECT_EQ(play("expect victim == 1"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "the scene has no victim")) << err.str();

    engine.beginBuild();
    SceneObject& bar = engine.createObject("VictimBar", hud);
    bar.add<RectTransform>();
    Image& fill = bar.add<Image>();
    auto& victim = engine.createObject("Victim").add<VictimBehaviour>();
    engine.endBuild();
    // A victim without a bar is its own error, told apart from a scene without a victim; neither
    // reads as a health of 0.
    EXPECT_EQ(play("expect victim == 1"), ScenarioRunner::error);
    EXPECT_TRUE(has(err, "the victim has no health bar")) << err.str();

    victim.filler = &fill;
    // A quarter is exact in binary floating point, so the test for equality holds without a
    // tolerance.
    fill.setFillAmount(0.25f);
    EXPECT_EQ(play("expect victim == 0.25\nexpect victim < 0.5"), ScenarioRunner::passed) << err.str();
}

} // namespace
} // namespace zeph::test
