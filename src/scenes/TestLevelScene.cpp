/*
 * Builds the demo level in a fixed order: ground, scenery, markers, player, HUD, render settings,
 * then the two levels. The steps pass results on through members: the HUD needs the player rig and
 * joystick, and the levels need both markers and the HUD's map icon. One height function shapes
 * the terrain and also places what stands on it, so the two agree. The navigation mesh is baked
 * only once the build has closed, when the ground, trees and rocks that carry its sources are in
 * place.
 */
#include "scenes/TestLevelScene.h"

#include "animals/ActivateWithDelay.h"
#include "animals/AnimalSpawner.h"
#include "animals/Eagle.h"
#include "level/LevelManager.h"
#include "level/LevelRenderSettings.h"
#include "level/LevelsController.h"
#include "level/MakeMapObject.h"
#include "level/UIcontrol.h"
#include "menu/AudioClipManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"
#include "scenes/AnimalBuilder.h"
#include "scenes/AnimalKind.h"
#include "scenes/HudBuilder.h"
#include "scenes/PlayerRigBuilder.h"
#include "scenes/SceneCatalog.h"

#include <cmath>
#include <memory>
#include <string>

namespace zeph {

namespace {

using Anim = AnimalBehavior::AnimalAnimations;
using Goal = AnimalBehavior::BehaviourEnum;

constexpr float groundSize = 200.0f; // metres, centred on the origin
constexpr float groundSpacing = 2.0f;
constexpr float half = groundSize * 0.5f;

// Gentle hills, under a metre and a half.
float groundHeight(float x, float z) {
    // The slope stays under 0.12, about 7 degrees. At the start point (0, -70) the first term is
    // zero, leaving 0.5 * sin(-7.7), about -0.49 m.
    return 1.2f * std::sin(x * 0.045f) * std::cos(z * 0.035f) + 0.5f * std::sin(z * 0.11f + x * 0.03f);
}

Vec3 onGround(float x, float z, float above = 0.0f) {
    return {x, groundHeight(x, z) + above, z};
}

// Works for a single build call: it keeps references to the engine and catalogue, and its pointers
// stay null until the step that fills each one has run.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, const GameCatalog& catalog, const TestLevelOptions& options)
        : e_(engine), catalog_(catalog), opt_(options) {}

    void build() {
        // Seeding comes before the first draw. Scenery and animal headings take numbers from this
        // one generator in turn, so adding or moving a draw changes whatever is placed after it.
        Random::seed(opt_.seed);
        ground();
        scenery();
        markers();
        player();
        hud();
        dressing();
        levels();
    }

private:
    SceneObject& object(const std::string& name, SceneObject* parent = nullptr) {
        return e_.createObject(name, parent);
    }

    SceneObject& marker(const std::string& name, const Vec3& at, SceneObject* parent = nullptr) {
        SceneObject& m = object(name, parent);
        m.transform().setPosition(at);
        return m;
    }

    void ground() {
        auto grid = std::make_shared<HeightGrid>();
        // 100 cells a side need 101 samples: 200 / 2 + 1.
        grid->columns = grid->rows = static_cast<int>(groundSize / groundSpacing) + 1;
        grid->spacing = groundSpacing;
        grid->heights.resize(static_cast<std::size_t>(grid->columns * grid->rows));
        // Samples are stored row by row, with z growing by row and x by column. Sample (0, 0) is
        // taken at world (-100, -100) and the last at (100, 100).
        for (int r = 0; r < grid->rows; ++r)
            for (int c = 0; c < grid->columns; ++c)
                grid->heights[static_cast<std::size_t>(r * grid->columns + c)] =
                    groundHeight(c * groundSpacing - half, r * groundSpacing - half);
        SceneObject& g = object("Ground");
        g.tag = "Ground";
        // The grid counts from its corner while heights were sampled around the origin. Without
        // this shift the land would lie 100 m off in x and z from the points onGround gives.
        g.transform().setPosition({-half, 0.0f, -half});
        auto& source = g.add<NavMeshSource>();
        // Navigation, collision and drawing share this one grid, so what is walked on, hit and
        // seen has the same shape.
        source.grid = grid;
        g.add<HeightFieldCollider>(grid);
        auto& look = g.add<Renderer>(Material{"Terrain", {0.35f, 0.5f, 0.25f, 1.0f}});
        look.mesh = "Terrain";
        look.meshSource = grid;
    }

    // A free spot away from the start, the escape point and the running lane.
    Vec3 freeSpot(float margin) {
        // Draws again until a spot passes all three tests. They rule out only about a tenth of the
        // square, so repeats are few. Spots are not tested against each other, so two pieces of
        // scenery can overlap.
        for (;;) {
            float x = Random::range(-half + margin, half - margin);
            float z = Random::range(-half + margin, half - margin);
            if (std::hypot(x - startAt_.x, z - startAt_.z) < 15.0f) continue;
            if (std::hypot(x - escapeAt_.x, z - escapeAt_.z) < 12.0f) continue;
            // The lane runs along x, so only z matters: with the lane at 20, the strip from 14 to
            // 26 stays free.
            if (std::abs(z - laneZ_) < 6.0f) continue;
            return onGround(x, z);
        }
    }

    void scenery() {
        SceneObject& trees = object("Trees");
        for (int i = 0; i < 60; ++i) {
            SceneObject& t = marker("Tree", freeSpot(5.0f), &trees);
            // The tree's origin is at its foot, so an 8 m capsule is centred 4 m up.
            t.add<CapsuleCollider>(0.4f, 8.0f, Vec3(0.0f, 4.0f, 0.0f));
            auto& block = t.add<NavMeshSource>();
            block.walkable = false;
            // Wider than the trunk, which is 0.8 m across, so that paths leave some room around
            // it.
            block.size = {1.2f, 8.0f, 1.2f};
            block.center = {0.0f, 4.0f, 0.0f};
            auto& look = t.add<Renderer>(Material{"Standard", {0.2f, 0.4f, 0.15f, 1.0f}});
            look.mesh = "Tree";
            look.meshSize = {0.4f, 8.0f, 0.4f};
        }
        SceneObject& rocks = object("Rocks");
        for (int i = 0; i < 30; ++i) {
            SceneObject& r = marker("Rock", freeSpot(5.0f), &rocks);
            Vec3 size(Random::range(1.5f, 3.0f), Random::range(1.0f, 2.0f), Random::range(1.5f, 3.0f));
            r.transform().setRotation(math::fromEuler({0.0f, Random::range(0.0f, 360.0f), 0.0f}));
            // Collider, navigation block and mesh use the same size and the same centre at half
            // height, so all three rest on the rock's origin. Change them together.
            r.add<BoxCollider>(size, Vec3(0.0f, size.y * 0.5f, 0.0f));
            auto& block = r.add<NavMeshSource>();
            block.walkable = false;
            block.size = size;
            block.center = {0.0f, size.y * 0.5f, 0.0f};
            auto& look = r.add<Renderer>(Material{"Standard", {0.5f, 0.5f, 0.5f, 1.0f}});
            look.mesh = "Rock";
            look.meshSize = size;
            look.meshCenter = {0.0f, size.y * 0.5f, 0.0f};
        }
    }

    void markers() {
        startPoint_ = &marker("StartPoint", startAt_);
        startPoint_->add<Renderer>().mesh = "Marker";
        escape_ = &marker("EscapePoint", escapeAt_);
    }

    void player() {
        // The body, its main camera with the look camera, and the movement stick on the HUD canvas.
        rig_ = buildPlayerBody(e_, startAt_);
        // A reference, not a copy: what the calls below put into the rig must still be in the
        // member when hud() reads it.
        PlayerRig& rig = rig_;
        joystick_ = buildJoystick(e_);
        connectJoystick(rig, joystick_);
        // The guns of every slot, the fire point and the final-bullet rig; the body picks the level and the
        // gun (one-based scene values) on its first frame.
        addWeapons(e_, catalog_, rig);
        if (auto* body = rig.body->get<playercontroller>()) {
            body->currentLevel = opt_.level;
            body->currentGun = SceneSettings::gun;
        }
    }

    void hud() {
        HudRig hud = buildHud(e_, rig_, joystick_);
        setAmbience(hud, "forest");
        addLevelAudio(e_);
        // Kept for animal(), which adds no map object while this is null; the HUD therefore has to
        // be built before the levels.
        mapIcon_ = hud.mapIcon;
        hud.hud->LevelRewardvalues = {100, 150}; // the demo's two levels pay as the game's first two
    }

    // Forest fog and sky; the minimap comes with the HUD.
    void dressing() {
        auto& look = object("LevelRenderSettings").add<LevelRenderSettings>();
        look.fogColor = {0.62f, 0.7f, 0.66f, 1.0f};
        look.fmode = LevelRenderSettings::FogMode::exponintialSquared;
        look.mySkyBox = std::make_shared<const Material>("Skybox", glm::vec4(0.55f, 0.7f, 0.85f, 1.0f));
    }

    // Every animal of the level shows on the minimap, but for the extras made for load.
    BuiltAnimal animal(SceneObject* parent, const std::string& kind, const Vec3& at, Anim start, Goal goal,
                       bool target, SceneObject* toPoint = nullptr, bool onMap = true) {
        AnimalSetup s;
        s.kind = kind;
        s.position = at;
        // Each call takes one number from the shared generator, so adding an animal shifts the
        // headings and free spots drawn later.
        s.yaw = Random::range(0.0f, 360.0f);
        s.start = start;
        s.goal = goal;
        s.isTarget = target;
        // Set whatever the goal, so an animal with another goal still has an escape point.
        s.escapePosition = escape_;
        s.toPoint = toPoint;
        BuiltAnimal built = AnimalBuilder::build(e_, catalog_, parent, s);
        if (onMap && mapIcon_ && built.body) {
            // This pair sits inside the build that buildTestLevel already holds open, so the two
            // calls must stay balanced.
            e_.beginBuild(); // the icon is set before the map hears of the animal
            built.body->add<MakeMapObject>().image = mapIcon_;
            e_.endBuild();
        }
        return built;
    }

    void levels() {
        SceneObject& manager = object("Levels");
        auto& levels = manager.add<LevelManager>();
        SceneObject& one = object("Level1", &manager);
        SceneObject& two = object("Level2", &manager);
        levelOne(one);
        levelTwo(two);
        // List order follows the level numbers, level 1 first.
        levels.allLevels = {&one, &two};
        // The player body chooses the level once it is built; until then the chosen one is switched on here.
        one.setActive(opt_.level != 2);
        // Exactly one level is on at this point: any option other than 2 switches on level 1.
        two.setActive(opt_.level == 2);
    }

    void levelOne(SceneObject& level) {
        auto& referee = level.add<LevelsController>();
        referee.levelDescription = "Hunt the five animals before they reach the river crossing.";
        referee.dontShowLevelCamera = true;
        referee.isJoyStickEnable = true;
        referee.startPoint = startPoint_;
        // Zero or a negative limit leaves the level untimed.
        if (opt_.timeLimit > 0) {
            referee.isTimeBasedLevel = true;
            referee.timeToComplete = opt_.timeLimit;
        }

        SceneObject& wave1 = object("Wave1", &level);
        animal(&wave1, "Whitetail deer", onGround(-30.0f, 10.0f), Anim::walk, Goal::escape, true);
        animal(&wave1, "Shiras moose", onGround(35.0f, 0.0f), Anim::eating, Goal::escape, true);
        animal(&wave1, "Whitetail deer", onGround(10.0f, -20.0f), Anim::idleLeftLeg, Goal::escape, true);
        SceneObject& wave2 = object("Wave2", &level);
        animal(&wave2, "Grey wolf", onGround(-40.0f, -20.0f), Anim::idle, Goal::attack, true);
        animal(&wave2, "Wild boar", onGround(45.0f, -25.0f), Anim::jump, Goal::none, true);
        // Three targets in the first wave and two in the second make the five of the level's
        // description; keep the text and the waves in step.
        referee.waveInfo = {{"Grazers", &wave1, {}}, {"Wolf and boar", &wave2, {}}};

        // These animals are not targets and hang under the level itself, not under a wave, so they
        // are there from the start of the level.
        SceneObject& extras = object("Extras", &level);
        animal(&extras, "Brown bear", onGround(70.0f, -20.0f), Anim::attack, Goal::none, false);
        // A predator already on the hunt: it charges the player from the first frame.
        BuiltAnimal predator =
            animal(&extras, "Grey wolf", onGround(-70.0f, -10.0f), Anim::directAttack, Goal::attack, false);
        predator.controller->checkAnimalBehaviour = true;
        animal(&extras, "Whitetail deer", onGround(30.0f, 20.0f), Anim::dead, Goal::none, false);
        animal(&extras, "Wild boar", onGround(-20.0f, 60.0f), Anim::run, Goal::none, false);
        // A deer already startled: it runs for the escape point from the first frame.
        BuiltAnimal startled =
            animal(&extras, "Whitetail deer", onGround(-15.0f, 40.0f), Anim::idle, Goal::escape, false);
        startled.controller->checkAnimalBehaviour = true;
        startled.controller->animalAnim = AnimalController::AnimalAnimations::run;
        // The running state is set by hand after the build, so the agent's speed has to be raised
        // by hand as well. An animal without an agent skips this.
        if (startled.agent) startled.agent->speed = startled.controller->runSpeed;
        eagle(extras);
        for (int i = 0; i < opt_.extraAnimals; ++i)
            extra(extras, i);

        if (opt_.spawner) spawner(level);
    }

    void extra(SceneObject& parent, int i) {
        static const char* kinds[] = {"Whitetail deer", "Wild boar", "Shiras moose", "Grey wolf"};
        // The kinds repeat every four and the roles every two, so each kind keeps its role: deer
        // (0, 4) and moose (2, 6) roam, boar (1, 5) and wolf (3, 7) flee.
        const bool flees = i % 2 == 1;
        BuiltAnimal a = animal(&parent, kinds[i % 4], freeSpot(3.0f), flees ? Anim::idle : Anim::walk,
                               Goal::escape, false, nullptr, false);
        if (flees) {
            // Alarmed from the start: it heads for the escape point at once.
            a.controller->checkAnimalBehaviour = true;
            a.controller->animalAnim = AnimalController::AnimalAnimations::run;
            if (a.agent) a.agent->speed = a.controller->runSpeed;
        }
    }

    void eagle(SceneObject& parent) {
        // Goes straight to the builder because animal() has no way to set a body name, a parts
        // offset or the lack of an agent. The pivot hangs 25 m above the ground.
        AnimalSetup s;
        s.kind = "Eagle";
        s.bodyName = "Eagle";
        s.position = onGround(0.0f, 20.0f, 25.0f);
        s.start = Anim::idle;
        s.goal = Goal::none;
        s.isTarget = false;
        s.withAgent = false;
        s.partsOffset = {12.0f, 0.0f, 0.0f}; // circles 12 m around the body's pivot
        BuiltAnimal bird = AnimalBuilder::build(e_, catalog_, &parent, s);
        bird.controller->showAlertDistance = 0; // it keeps circling however close the hunter comes
        object("Flight", bird.body).add<Eagle>();
    }

    void spawner(SceneObject& level) {
        SceneObject& s = marker("BoarSpawner", onGround(-95.0f, -40.0f), &level);
        auto& spawn = s.add<AnimalSpawner>();
        BuiltAnimal boar =
            AnimalBuilder::buildBody(e_, &s, findAnimalKind(catalog_, "Wild boar"), "Boar", true);
        // Switched off so that the template itself takes no part in the level.
        boar.body->setActive(false); // the template
        boar.controller->isTarget = false;
        spawn.animalController = boar.body;
        spawn.spwanPoint = &marker("SpawnPoint", onGround(-95.0f, -40.0f), &s);
        // Start and goal share z = -40, so a boar crosses 190 m, from 5 m inside one edge to 5 m
        // inside the other.
        spawn.toPoint = &marker("SpawnGoal", onGround(95.0f, -40.0f), &s);
        spawn.spawnedAnimalContainer = &object("SpawnedAnimals", &level);
    }

    void levelTwo(SceneObject& level) {
        auto& referee = level.add<LevelsController>();
        referee.levelDescription = "Two of the runners crossing the valley are yours.";
        referee.isRunningLoopLevel = true;
        referee.dontShowLevelCamera = true;
        referee.isArrowsEnable = true;
        referee.startPoint = startPoint_;
        // The wave has no holder object, since its animals belong to the running loop below.
        referee.waveInfo = {{"Runners", nullptr, {}}};

        SceneObject& loopObj = object("RunningLoop", &level);
        auto& loop = loopObj.add<ActivateWithDelay>();
        loop.activateDelay = 4.0f;
        // Entrance and exit both lie on the lane that freeSpot keeps clear, giving a run of 180 m
        // without trees or rocks.
        loop.spwanPoint = &marker("LoopEntrance", onGround(-90.0f, laneZ_), &loopObj);
        SceneObject* exit = &marker("LoopExit", onGround(90.0f, laneZ_), &loopObj);
        const char* kinds[] = {"Whitetail deer", "Shiras moose", "Wild boar"};
        for (int i = 0; i < 3; ++i) {
            // All three are built on the same entrance point. The test i < 2 makes the deer and
            // the moose targets and leaves the boar as a decoy, matching the level's description.
            BuiltAnimal a =
                animal(&loopObj, kinds[i], onGround(-90.0f, laneZ_), Anim::run, Goal::toPoint, i < 2, exit);
            // Switched off through the preset, the same object the loop is given. Left on, the
            // three would stand inside each other at the entrance.
            a.preset->setActive(false); // out of play until its turn
            loop.allAnimals.emplace_back(a.preset);
        }
    }

    Engine& e_;
    const GameCatalog& catalog_;
    TestLevelOptions opt_;
    // These points are set as the builder is constructed, before any step runs, because freeSpot
    // reads them while the scenery is placed and the markers come later.
    const Vec3 startAt_ = onGround(0.0f, -70.0f);
    const Vec3 escapeAt_ = onGround(0.0f, 90.0f);
    // Shared by freeSpot and levelTwo, so moving the lane also moves the strip kept free of
    // scenery.
    const float laneZ_ = 20.0f;
    SceneObject* startPoint_ = nullptr;
    SceneObject* escape_ = nullptr;
    SceneObject* mapIcon_ = nullptr; // the minimap's animal icon template
    PlayerRig rig_;
    JoystickRig joystick_;
};

} // namespace

void buildTestLevel(Engine& engine, const GameCatalog& catalog, const TestLevelOptions& options) {
    engine.beginBuild();
    SceneBuilder(engine, catalog, options).build();
    engine.endBuild();
    // With the option off, bake is not called and nothing is logged. A failed bake is only logged:
    // the built level stays.
    if (options.bakeNavMesh && !NavMesh::get().bake())
        Log::error("test level: the navigation mesh did not bake");
}

} // namespace zeph
