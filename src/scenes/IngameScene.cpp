/*
 * Turns the catalogue's data for one theme into scene objects: terrain, player rig, HUD, weather
 * and a switched-off object for each of the theme's levels. buildIngameScene looks the theme up
 * and runs an IngameBuilder, whose build steps share the rig and HUD made by player(). For each
 * level a nested LevelBuilder then creates the level's parts, passing the referee, escape marker
 * and victim between its steps through members. Both builders depend on the order of their steps,
 * because later ones read what earlier ones stored. The builders are gone once the scene stands,
 * so whatever the scene keeps must point at the catalogue or at engine objects.
 */
#include "scenes/IngameScene.h"

#include "animals/ActivateWithDelay.h"
#include "animals/AnimalSpawner.h"
#include "content/GameSounds.h"
#include "level/AiAttack.h"
#include "level/CameraRenderingScript.h"
#include "level/LevelManager.h"
#include "level/LevelRenderSettings.h"
#include "level/LevelsController.h"
#include "level/MakeMapObject.h"
#include "level/StartCamera.h"
#include "level/UIcontrol.h"
#include "level/VictimBehaviour.h"
#include "menu/AudioClipManager.h"
#include "menu/LevelSelection.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "player/playercontroller.h"
#include "scenes/AnimalBuilder.h"
#include "scenes/AnimalKind.h"
#include "scenes/HoldLaterWaves.h"
#include "scenes/HudBuilder.h"
#include "scenes/LevelStart.h"
#include "scenes/PlayerRigBuilder.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ShowWhileActive.h"
#include "scenes/ThemeTerrain.h"
#include "state/GameEnum.h"

#include <cmath>
#include <memory>

namespace zeph {

namespace {

using Anim = AnimalController::AnimalAnimations;
using Goal = AnimalController::BehaviourEnum;

// The data's names of start states and goals; the loader has refused any other.
Anim startState(const std::string& name) {
    // A linear search over a table built once. The names must stay in step with startNames in
    // LevelData.cpp: a name the loader accepts but this table lacks would quietly become idle.
    static const std::pair<const char*, Anim> names[] = {{"idle", Anim::idle},
                                                         {"walk", Anim::walk},
                                                         {"jump", Anim::jump},
                                                         {"run", Anim::run},
                                                         {"dead", Anim::dead},
                                                         {"eating", Anim::eating},
                                                         {"idleLeftLeg", Anim::idleLeftLeg},
                                                         {"attack", Anim::attack},
                                                         {"directAttack", Anim::directAttack}};
    for (const auto& [n, a] : names)
        if (name == n) return a;
    // Reached only by a name outside the table, so the caller gets a usable state in any case.
    return Anim::idle;
}

// "escape" has no line of its own: it is the fallback, so a goal added to the loader's list but
// not here would make the animal flee.
Goal goalOf(const std::string& name) {
    if (name == "attack") return Goal::attack;
    if (name == "toPoint") return Goal::toPoint;
    if (name == "none") return Goal::none;
    return Goal::escape;
}

// The spelling "exponintial" is the one the loader's fogModes list accepts, so both places must
// change together. Whatever matches neither comparison becomes exponintialSquared.
LevelRenderSettings::FogMode fogMode(const std::string& name) {
    if (name == "linear") return LevelRenderSettings::FogMode::linear;
    if (name == "exponintial") return LevelRenderSettings::FogMode::exponintial;
    return LevelRenderSettings::FogMode::exponintialSquared;
}

// Degrees of heading from one ground point to another (0 along +z, 90 along +x).
float headingTo(const GroundPoint& from, const GroundPoint& to) {
    // x goes first into atan2 so that zero lies along +z. From (0, 0) to (1, 0) this is atan2(1,
    // 0), 90 degrees; to (0, -1) it is 180. Two equal points give 0.
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

// Where the hunter first looks: the first wave, the victim or the middle of the running lane.
GroundPoint firstSight(const LevelData& level) {
    // The mean position of the wave's animals: two at (2, 10) and (6, 20) give (4, 15). The test
    // for an empty wave also keeps the division below from dividing by zero.
    if (!level.waves.empty() && !level.waves.front().animals.empty()) {
        GroundPoint sum;
        for (const AnimalData& a : level.waves.front().animals) {
            sum.x += a.at.x;
            sum.z += a.at.z;
        }
        const auto n = static_cast<float>(level.waves.front().animals.size());
        return {sum.x / n, sum.z / n};
    }
    // A victim counts only when the first wave has no animals, and the running lane only when
    // there is no victim either.
    if (level.victim) return level.victim->at;
    if (level.runningLoop)
        return {(level.runningLoop->entrance.x + level.runningLoop->exit.x) * 0.5f,
                (level.runningLoop->entrance.z + level.runningLoop->exit.z) * 0.5f};
    // With nothing to look at, a point one unit along +z makes headingTo return 0.
    return {level.startPoint.x, level.startPoint.z + 1.0f};
}

// The first target of the first wave, which the intro camera turns to; where the hunter first looks when
// that wave has none.
GroundPoint firstTarget(const LevelData& level) {
    // Later waves are not searched, and a first wave made up of non-targets falls through to
    // firstSight, which then gives the middle of that wave.
    if (!level.waves.empty())
        for (const AnimalData& a : level.waves.front().animals)
            if (a.target) return a.at;
    return firstSight(level);
}

// Lives only for the length of buildIngameScene. It refers to the engine, catalogue and theme
// without owning them, and its levels_ point into the catalogue's own map.
class IngameBuilder {
public:
    // levelsOf walks a map ordered by number, so levels_.front() is the theme's lowest level.
    // player() and tutorial() rely on that.
    IngameBuilder(Engine& engine, const GameCatalog& catalog, const ThemeData& theme)
        : e_(engine), catalog_(catalog), theme_(theme), levels_(catalog.levelsOf(theme.name)) {}

    // player() must run before weather(), which hangs its objects under the rig's camera, and
    // before levels(), which takes the map icon and the victim widgets from hud_.
    void build() {
        buildThemeTerrain(e_, theme_, levels_);
        player();
        weather();
        e_.createObject("CameraRendering").add<CameraRenderingScript>();
        levels();
    }

private:
    // Callers pass scene coordinates whatever the parent is: a spawner and the "SpawnPoint" below
    // it are both placed with the same data point, without subtracting the parent's position.
    SceneObject& marker(const std::string& name, const Vec3& at, SceneObject* parent) {
        SceneObject& m = e_.createObject(name, parent);
        m.transform().setPosition(at);
        return m;
    }

    // The data gives only x and z; the height comes from the theme's ground, so the marker follows
    // the hills when the theme's terrain settings change.
    SceneObject& groundMarker(const std::string& name, const GroundPoint& at, SceneObject* parent) {
        return marker(name, onGround(theme_, at), parent);
    }

    // Goes from the body outwards: the joystick is connected to an existing rig, and the HUD is
    // built last because it takes both. The members filled here are read by the later build steps.
    void player() {
        // A theme without levels still gets a player, placed at a default ground point.
        const GroundPoint start = levels_.empty() ? GroundPoint{} : levels_.front()->startPoint;
        rig_ = buildPlayerBody(e_, onGround(theme_, start));
        joystick_ = buildJoystick(e_);
        connectJoystick(rig_, joystick_);
        addWeapons(e_, catalog_, rig_);
        if (auto* body = rig_.body->get<playercontroller>()) {
            // Started on its own (not from the menu) the scene plays its first level with the command
            // line's gun; both are one-based scene values.
            body->currentLevel = levels_.empty() ? 1 : levels_.front()->level;
            body->currentGun = SceneSettings::gun;
            body->footSounds = GameSounds::footsteps(theme_.name);
        }
        hud_ = buildHud(e_, rig_, joystick_);
        if (hud_.hud) hud_.hud->LevelRewardvalues = catalog_.LevelRewardvalues;
        // NEXT after a win, RETRY after a loss; the data outlives every scene built from it.
        if (hud_.nextButton)
            hud_.nextButton->onClick.addListener(
                [data = &catalog_] { playOnAfterOutcome(Engine::get(), *data); });
        setAmbience(hud_, theme_.name);
        addLevelAudio(e_);
        tutorial();
    }

    // A first-time player meets the tutorial in level 1: it wakes with the scene (its steps follow the
    // controls from the first frame) and shows when play starts. Everyone else plays without one.
    void tutorial() {
        // Coming from the menu, the chosen number counts; otherwise the theme's first level. The 0
        // for a theme without levels can never equal 1, so it leads to no tutorial.
        const int played = playercontroller::cameFromMenu ? LevelSelection::levelNumber
                                                          : (levels_.empty() ? 0 : levels_.front()->level);
        // A currentLevel above 1 marks a player who has already got further, so replaying level 1
        // does not bring the tutorial back.
        if (played != 1 || GameEnum::currentLevel.get() > 1 || !hud_.tutorial) return;
        hud_.tutorial->setActive(true);
        if (hud_.startButton)
            hud_.startButton->onClick.addListener([tutorial = Ref<SceneObject>(hud_.tutorial)] {
                if (SceneObject* t = tutorial.get()) t->setActive(true);
            });
    }

    // Leaves, snow and dust around the hunter's head; the body shows the one of this scene.
    void weather() {
        // May be null. The three weather objects are then still created, but nothing is told about
        // them and they stay switched off.
        auto* body = rig_.body->get<playercontroller>();
        auto make = [&](const char* name, const char* mesh) {
            // A child of the camera, so it moves along with the view, 3 up and 6 along the
            // camera's z. Returning &w is fine because the object belongs to the engine, not to
            // the lambda.
            SceneObject& w = e_.createObject(name, rig_.camera);
            w.transform().setLocalPosition({0.0f, 3.0f, 6.0f});
            w.add<Renderer>(Material{"Particles", glm::vec4(1.0f)}).mesh = mesh;
            w.setActive(false);
            return &w;
        };
        SceneObject* leaves = make("Leaves", "LeafFall");
        SceneObject* snow = make("Snow", "SnowFall");
        SceneObject* dust = make("Dust", "DustFall");
        if (body) {
            body->forestParticle = leaves;
            body->snowParticle = snow;
            body->desertParticle = dust;
        }
    }

    // A level's slot is its number minus one. If the catalogue ends at level 10 and this theme
    // owns 3 and 7, the list has ten slots and only 2 and 6 are filled.
    void levels() {
        SceneObject& holder = e_.createObject("Levels");
        auto& manager = holder.add<LevelManager>();
        // The map is ordered by number, so its last key is the highest level. This must be taken
        // from the whole catalogue, as levels_ holds only this theme's share.
        const int highest = catalog_.levels.empty() ? 0 : catalog_.levels.rbegin()->first;
        manager.allLevels.assign(static_cast<std::size_t>(highest), Ref<SceneObject>());
        for (const LevelData* data : levels_) {
            SceneObject& level = e_.createObject("Level" + std::to_string(data->level), &holder);
            // Each level is completed while its object is active and switched off afterwards,
            // before the next one is started.
            LevelBuilder(*this, *data, level).build();
            level.setActive(false);
            manager.allLevels[static_cast<std::size_t>(data->level - 1)] = &level;
        }
    }

    // Builds the contents of one level object. Being nested, it may use the private members of
    // IngameBuilder, such as the HUD rig and the marker helpers.
    class LevelBuilder {
    public:
        LevelBuilder(IngameBuilder& scene, const LevelData& data, SceneObject& level)
            : s_(scene), d_(data), level_(level) {}

        // referee() comes first because markers(), waves() and intro() write through referee_.
        // markers() precedes the steps that create animals, which take escape_, and victim()
        // precedes intro(), which aims the camera at victim_.
        void build() {
            referee();
            markers();
            waves();
            runningLoop();
            crossingSpawners();
            predatorSpawners();
            victim();
            intro();
            look();
        }

    private:
        void referee() {
            // The fields are copied one by one, so a new level field needs a line here as well as
            // one in readLevel, or it never reaches the running level.
            auto& r = level_.add<LevelsController>();
            r.levelDescription = d_.levelDescription;
            r.isTimeBasedLevel = d_.isTimeBasedLevel;
            r.isRunningLoopLevel = d_.isRunningLoopLevel;
            r.isTriggeredEnableLevel = d_.isTriggeredEnableLevel;
            r.isSaveVictimLevel = d_.isSaveVictimLevel;
            r.isInfraRedLevel = d_.isInfraRedLevel;
            r.isJoyStickEnable = d_.isJoyStickEnable;
            r.isArrowsEnable = d_.isArrowsEnable;
            r.dontShowLevelCamera = d_.dontShowLevelCamera;
            r.canAlertAnimal = d_.canAlertAnimal;
            r.timeToComplete = d_.timeToComplete;
            r.totalTaregts = d_.totalTaregts;
            r.killRunningLoopAnimalsInt = d_.killRunningLoopAnimalsInt;
            r.waveHelpStr = d_.waveHelpStr;
            // Kept as a plain pointer while more components are added to the same object;
            // startPoint, waveInfo and levelCamera are set through it later.
            referee_ = &r;
            // Added after the referee, so it starts after the targets are gathered.
            hold_ = &level_.add<HoldLaterWaves>();
        }

        void markers() {
            // Its rotation is the player's first heading, turned about the vertical axis only.
            // From (0, 0) with a first wave centred on (4, 4) that is 45 degrees.
            SceneObject& start = s_.groundMarker("StartPoint", d_.startPoint, &level_);
            start.transform().setRotation(
                math::fromEuler({0.0f, headingTo(d_.startPoint, firstSight(d_)), 0.0f}));
            start.add<Renderer>(Material{"Standard", {1.0f, 0.8f, 0.1f, 1.0f}}).mesh = "Marker";
            referee_->startPoint = &start;
            // Stays null without an escape point. The loader refuses that when an animal of the
            // waves or the running loop has goal escape.
            if (d_.escapePoint) escape_ = &s_.groundMarker("EscapePoint", *d_.escapePoint, &level_);
        }

        // The common route for wave animals, runners and predator templates, so a change here
        // reaches all three. Crossing animals are built elsewhere and get no map marker from here.
        BuiltAnimal animal(SceneObject* parent, const AnimalData& a) {
            AnimalSetup setup;
            setup.kind = a.kind;
            setup.position = onGround(s_.theme_, a.at);
            setup.yaw = a.yaw;
            setup.start = startState(a.start);
            setup.goal = goalOf(a.goal);
            setup.isTarget = a.target;
            setup.escapePosition = escape_;
            // The goal marker hangs under the animal's parent, not under the animal, so it does
            // not move with it.
            if (a.toPoint) setup.toPoint = &s_.groundMarker("ToPoint", *a.toPoint, parent);
            BuiltAnimal built = AnimalBuilder::build(s_.e_, s_.catalog_, parent, setup);
            // Overrides the distance only when the data names one; otherwise the value left by
            // AnimalBuilder stands.
            if (a.alertDistance) built.controller->showAlertDistance = *a.alertDistance;
            onMap(built);
            return built;
        }

        void onMap(const BuiltAnimal& built) {
            if (s_.hud_.mapIcon && built.body) built.body->add<MakeMapObject>().image = s_.hud_.mapIcon;
        }

        void waves() {
            // Each pass adds exactly one entry to waveInfo, containers and triggers, so one index
            // means the same wave in all three. Object names count from 1, the lists from 0.
            for (std::size_t w = 0; w < d_.waves.size(); ++w) {
                const WaveData& wave = d_.waves[w];
                SceneObject& container = s_.e_.createObject("Wave" + std::to_string(w + 1), &level_);
                for (const AnimalData& a : wave.animals)
                    animal(&container, a);
                referee_->waveInfo.push_back({wave.name, &container, {}});
                hold_->containers.emplace_back(&container);
                // The first wave gets null even if its data has a trigger. trigger() dereferences
                // the optional, so it may be called only after this test.
                hold_->triggers.emplace_back(wave.trigger && w > 0 ? &trigger(w, wave) : nullptr);
            }
        }

        // The volume the player walks into to call up a hidden wave; HoldLaterWaves arms it.
        SceneObject& trigger(std::size_t w, const WaveData& wave) {
            SceneObject& t =
                s_.groundMarker("NextWaveTrigger" + std::to_string(w + 1), *wave.trigger, &level_);
            t.tag = "NextWaveTrigger";
            auto& volume = t.add<SphereCollider>(wave.triggerRadius, Vec3(0.0f, 1.0f, 0.0f));
            volume.isTrigger = true;
            // The marker the wave help sends the player to.
            t.add<Renderer>(Material{"Standard", {1.0f, 0.8f, 0.1f, 0.6f}}).mesh = "Marker";
            t.setActive(false);
            return t;
        }

        void runningLoop() {
            if (!d_.runningLoop) return;
            const RunningLoopData& data = *d_.runningLoop;
            SceneObject& holder = s_.e_.createObject("RunningLoop", &level_);
            auto& loop = holder.add<ActivateWithDelay>();
            loop.activateDelay = data.activateDelay;
            loop.spwanPoint = &s_.groundMarker("LoopEntrance", data.entrance, &holder);
            SceneObject& exit = s_.groundMarker("LoopExit", data.exit, &holder);
            // Runners are built in full and then switched off, and allAnimals keeps the order of
            // the data.
            for (const AnimalData& a : data.animals) {
                BuiltAnimal built = animal(&holder, a);
                // Runners without a point of their own run to the exit.
                if (!a.toPoint) built.behaviour->toPoint = &exit;
                built.preset->setActive(false); // out of play until its turn
                loop.allAnimals.emplace_back(built.preset);
            }
        }

        void crossingSpawners() {
            for (std::size_t i = 0; i < d_.crossingSpawners.size(); ++i) {
                const CrossingSpawnerData& data = d_.crossingSpawners[i];
                SceneObject& s =
                    s_.groundMarker("CrossingSpawner" + std::to_string(i + 1), data.from, &level_);
                auto& spawn = s.add<AnimalSpawner>();
                spawn.maxAlive = data.maxAlive;
                // The kind is looked up by name. The body is built directly with buildBody,
                // without the AnimalSetup that animal() fills in for placed animals.
                const AnimalKind& kind = findAnimalKind(s_.catalog_, data.kind);
                BuiltAnimal copy = AnimalBuilder::buildBody(s_.e_, &s, kind, kind.name, true);
                copy.controller->isTarget = false;
                copy.body->setActive(false); // the template
                spawn.animalController = copy.body;
                spawn.spwanPoint = &s_.groundMarker("SpawnPoint", data.from, &s);
                spawn.toPoint = &s_.groundMarker("SpawnGoal", data.to, &s);
                // Spawned animals get a container under the level rather than under the spawner,
                // next to the waves.
                spawn.spawnedAnimalContainer = &s_.e_.createObject("SpawnedAnimals", &level_);
            }
        }

        void predatorSpawners() {
            for (std::size_t i = 0; i < d_.predatorSpawners.size(); ++i) {
                const PredatorSpawnerData& data = d_.predatorSpawners[i];
                SceneObject& s = s_.groundMarker("PredatorSpawner" + std::to_string(i + 1), data.at, &level_);
                auto& spawner = s.add<AiAttack>();
                spawner.spawnDelay = data.spawnDelay;
                spawner.maxAlive = data.maxAlive;
                spawner.aiSpawnPoint = &s_.groundMarker("aiSpawnPoint", data.at, &s);
                // A record made up on the spot lets the template go through animal() like a
                // designer's entry. "run" and "attack" must stay names that startState and goalOf
                // know; otherwise they would fall back to idle and escape.
                AnimalData predator;
                predator.kind = data.kind;
                predator.start = "run";
                predator.goal = "attack";
                predator.at = data.at;
                predator.target = false;
                BuiltAnimal built = animal(&s, predator);
                built.preset->setActive(false); // the template the spawner copies
                spawner.aiAnimal = built.preset;
            }
        }

        void victim() {
            if (!d_.victim) return;
            const VictimData& data = *d_.victim;
            const AnimalKind& kind = findAnimalKind(s_.catalog_, data.kind);
            SceneObject& v = s_.groundMarker("Victim", data.at, &level_);
            // The sphere is centred at half the animal's height: for a kind 1.2 high, 0.6 above
            // the marker.
            auto& volume = v.add<SphereCollider>(data.triggerRadius, Vec3(0.0f, kind.height * 0.5f, 0.0f));
            volume.isTrigger = true;
            SceneObject& body = s_.e_.createObject("VictimBody", &v);
            body.add<Animator>(AnimalBuilder::animalGraph());
            const AnimalSpecies species = AnimalBuilder::speciesOf(kind, "VictimBody");
            auto& look = body.add<Renderer>(Material{"Standard", AnimalMeshes::coatOf(species), "Fur"});
            look.mesh = AnimalMeshes::meshId(species);
            // What the player's shot hits when it strikes the victim.
            SceneObject& hit = s_.e_.createObject("VictimHit", &body);
            hit.tag = "Victim";
            hit.transform().setLocalPosition({0.0f, kind.height * 0.6f, 0.0f});
            // Sized from the kind, with 0.6 of its height and 0.9 of its length, and centred at
            // 0.6 of the height by the local position above.
            hit.add<BoxCollider>(Vec3(kind.width, kind.height * 0.6f, kind.length * 0.9f));
            auto& behaviour = v.add<VictimBehaviour>();
            behaviour.victim = &body;
            behaviour.timeOfHelp = data.timeOfHelp;
            behaviour.filler = s_.hud_.victimFiller;
            behaviour.helpText = s_.hud_.victimHelp;
            victim_ = &v;
            if (s_.hud_.victimPanel) level_.add<ShowWhileActive>().shown = s_.hud_.victimPanel;
        }

        void intro() {
            if (!d_.intro) return;
            const IntroData& data = *d_.intro;
            auto point = [&](const char* name, const Vec3& p) {
                // The middle number is a height above the ground: with ground at 2 and a value of
                // 5 the marker ends up at 7.
                return &s_.marker(name, {p.x, groundHeight(s_.theme_, p.x, p.z) + p.y, p.z}, &level_);
            };
            SceneObject& cameraObject = s_.marker("IntroCamera", {0.0f, 0.0f, 0.0f}, &level_);
            auto& camera = cameraObject.add<Camera>();
            auto& flight = cameraObject.add<StartCamera>();
            flight.point_1 = point("point_1", data.point_1);
            // point_2 is optional in the data, and the flight's own default stays when it is
            // absent.
            if (data.point_2) flight.point_2 = point("point_2", *data.point_2);
            flight.point_3 = point("point_3", data.point_3);
            cameraObject.transform().setPosition(flight.point_1->transform().position());
            // Already facing the first sight for the frame drawn before the flight has found its target.
            const Vec3 sight =
                victim_ ? victim_->transform().position() : onGround(s_.theme_, firstTarget(d_));
            // The position has to be set before this call, since the direction is worked out from
            // where the camera stands. The aim is one unit above the sight's ground point.
            cameraObject.transform().lookAt(sight + Vec3(0.0f, 1.0f, 0.0f));
            flight.startCam = &camera;
            flight.timeOfCamAnim = data.timeOfCamAnim;
            flight.stopAtLastCam = data.stopAtLastCam;
            // A rescue level has no target to show; the camera looks at the victim instead.
            if (victim_) flight.target = victim_;
            referee_->levelCamera = &camera;
        }

        void look() {
            auto& look = level_.add<LevelRenderSettings>();
            // A level's fog replaces the theme's as a whole. A level that gives only a density
            // does not inherit the theme's colour or mode. The sky below is chosen in the same
            // way.
            const FogData& fog = d_.fog ? *d_.fog : s_.theme_.fog;
            look.isFogEnable = fog.enabled;
            look.fogColor = fog.color;
            look.fmode = fogMode(fog.mode);
            look.density = fog.density;
            look.mySkyBox = std::make_shared<const Material>("Skybox", d_.sky ? *d_.sky : s_.theme_.sky);
        }

        IngameBuilder& s_;
        const LevelData& d_;
        SceneObject& level_;
        // These four start as null and are set by referee(), markers() and victim(). escape_ and
        // victim_ may stay null for the whole build.
        LevelsController* referee_ = nullptr;
        HoldLaterWaves* hold_ = nullptr;
        SceneObject* escape_ = nullptr;
        SceneObject* victim_ = nullptr;
    };

    Engine& e_;
    const GameCatalog& catalog_;
    const ThemeData& theme_;
    std::vector<const LevelData*> levels_;
    PlayerRig rig_;
    JoystickRig joystick_;
    HudRig hud_;
};

} // namespace

void buildIngameScene(Engine& engine, const GameCatalog& catalog, const std::string& theme) {
    const ThemeData* data = catalog.theme(theme);
    // Returns before beginBuild, so an unknown theme leaves no build open and creates nothing.
    if (!data) {
        Log::error("level scene: no theme \"" + theme + "\" in the catalogue");
        return;
    }
    engine.beginBuild();
    IngameBuilder(engine, catalog, *data).build();
    engine.endBuild();
}

} // namespace zeph
