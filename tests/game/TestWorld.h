#pragma once
// A level scene in a few lines: an engine with a quiet log and a fixed seed, an in-memory preference
// store, baked ground (flat or gently rolling), the player body with its camera and fire point, the HUD
// with its panels and the wave banner. Animals and levels are added with the helpers; step() runs frames
// of 1/60 s.
#include "ShippedCatalog.h"
#include "animals/AnimalBehavior.h"
#include "animals/AnimalController.h"
#include "level/LevelsController.h"
#include "level/MiniMapController.h"
#include "level/UIcontrol.h"
#include "level/WaveDisplayPatch.h"
#include "menu/Checkslidervalue.h"
#include "menu/LevelSelection.h"
#include "menu/PageHandler.h"
#include "menu/UpgradeGuns.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"
#include "scenes/AnimalBuilder.h"
#include "scenes/HudBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zeph::test {

using Anim = AnimalBehavior::AnimalAnimations;
using Goal = AnimalBehavior::BehaviourEnum;
using State = AnimalController::AnimalAnimations;

struct WorldOptions {
    bool player = true;
    bool hud = true;       // the HUD and the wave banner
    bool firePoint = true; // the rifle's fire point under the camera
    bool rolling = false;  // gently rolling ground instead of flat
    float size = 140.0f;   // metres of ground, centred on the origin
    bool gameHud = false;  // the game's own HUD (buildHud) in place of the minimal one
    bool tutorial = false; // with gameHud: the tutorial woken, as a first-time player's level 1 has it
};

class TestWorld {
public:
    static constexpr float frameTime = 1.0f / 60.0f;

    Engine engine;
    SceneObject* ground = nullptr;
    SceneObject* player = nullptr; // the player body, at the origin
    playercontroller* body = nullptr;
    SceneObject* camera = nullptr; // the main camera, 1.7 m up
    SceneObject* hudObject = nullptr;
    UIcontrol* hud = nullptr;
    WaveDisplayPatch* banner = nullptr;
    HudRig hudRig; // the game's HUD, with WorldOptions::gameHud
    raycastfire* firePoint = nullptr;
    // Every raise of the player's damage notifier: game time and damage.
    std::vector<std::pair<double, float>> bites;

    explicit TestWorld(WorldOptions options = {}) : options_(options) {
        Log::setEcho(false);
        Log::clear();
        Random::seed(20240601u);
        PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(":memory:"));
        resetProcessState();
        makeGround();
        if (!NavMesh::get().bake()) ADD_FAILURE() << "the test ground did not bake";
        engine.beginBuild();
        if (options.player) makePlayer();
        if (options.hud && options.gameHud)
            makeGameHud();
        else if (options.hud)
            makeHud();
        engine.endBuild();
        if (body) body->onplayerdamage.subscribe([this](float d) { bites.emplace_back(engine.time(), d); });
    }

    // Runs `f` inside an engine build: objects made there wake up together when it returns.
    template <class F> void build(F&& f) {
        engine.beginBuild();
        f();
        engine.endBuild();
    }

    void step(float seconds) { engine.runFor(seconds, frameTime); }
    void frames(int n) { engine.runFrames(n, frameTime); }

    float groundHeight(float x, float z) const {
        return options_.rolling ? 0.6f * std::sin(x * 0.06f) * std::cos(z * 0.05f) : 0.0f;
    }
    Vec3 onGround(float x, float z) const { return {x, groundHeight(x, z), z}; }

    SceneObject& marker(const std::string& name, const Vec3& at, SceneObject* parent = nullptr) {
        SceneObject& m = engine.createObject(name, parent);
        m.transform().setPosition(at);
        return m;
    }
    SceneObject& container(const std::string& name, SceneObject* parent = nullptr) {
        return engine.createObject(name, parent);
    }

    // An animal at (x, z) on the ground. Built on its own it wakes at once; inside build() with the rest.
    BuiltAnimal animal(float x, float z, Anim start = Anim::idle, Goal goal = Goal::none, bool target = true,
                       SceneObject* parent = nullptr, SceneObject* escape = nullptr) {
        AnimalSetup s;
        s.position = onGround(x, z);
        s.start = start;
        s.goal = goal;
        s.isTarget = target;
        s.escapePosition = escape;
        return animal(s, parent);
    }
    BuiltAnimal animal(const AnimalSetup& setup, SceneObject* parent = nullptr) {
        return AnimalBuilder::build(engine, shippedCatalog(), parent, setup);
    }

    // A level object with a referee whose waves are the given containers, in order.
    LevelsController& level(const std::vector<SceneObject*>& waves) {
        SceneObject& o = engine.createObject("Level");
        auto& referee = o.add<LevelsController>();
        for (std::size_t i = 0; i < waves.size(); ++i)
            referee.waveInfo.push_back({"Wave " + std::to_string(i + 1), waves[i], {}});
        return referee;
    }

    // An element of the game's HUD by its object name, shown or not; fails the test when there is none.
    SceneObject& hudElement(const std::string& name) {
        for (SceneObject* root : {hudRig.canvas, hudRig.hudObject})
            if (root)
                if (SceneObject* o = root->findDescendant(name)) return *o;
        ADD_FAILURE() << "the HUD has no \"" << name << "\"";
        return *hudObject;
    }
    Text& hudText(const std::string& name) { return *hudElement(name).get<Text>(); }
    // Clicks a button of the game's HUD as a tap would.
    void tap(const std::string& name) {
        if (auto* b = hudElement(name).get<Button>())
            b->press();
        else
            ADD_FAILURE() << "\"" << name << "\" is no button";
    }

    // Puts the player body somewhere else (the animals measure their distance to it).
    void movePlayer(const Vec3& to) { player->transform().setPosition(to); }

private:
    static void resetProcessState() {
        PageHandler::isGameManager = false;
        playercontroller::cameFromMenu = false;
        LevelSelection::levelNumber = 0;
        UpgradeGuns::gunIndex = 0;
        Checkslidervalue::Sensitivityvalue = 5;
        UIcontrol::CheckJump = false;
        MiniMapController::mapObjects.clear();
    }

    void makeGround() {
        auto grid = std::make_shared<HeightGrid>();
        const float spacing = 2.0f;
        grid->columns = grid->rows = static_cast<int>(options_.size / spacing) + 1;
        grid->spacing = spacing;
        const float half = options_.size * 0.5f;
        for (int r = 0; r < grid->rows; ++r)
            for (int c = 0; c < grid->columns; ++c)
                grid->heights.push_back(groundHeight(c * spacing - half, r * spacing - half));
        ground = &engine.createObject("Ground");
        ground->tag = "Ground";
        ground->transform().setPosition({-half, 0.0f, -half});
        ground->add<NavMeshSource>().grid = grid;
        ground->add<HeightFieldCollider>(grid);
    }

    void makePlayer() {
        player = &marker("Player", onGround(0.0f, 0.0f));
        player->tag = "Player";
        body = &player->add<playercontroller>();
        camera = &engine.createObject("MainCamera", player);
        camera->tag = "MainCamera";
        camera->transform().setLocalPosition({0.0f, 1.7f, 0.0f});
        camera->add<Camera>();
        if (options_.firePoint) firePoint = &engine.createObject("FirePoint", camera).add<raycastfire>();
    }

    void makeHud() {
        hudObject = &engine.createObject("HUD");
        hud = &hudObject->add<UIcontrol>();
        auto panel = [&](const char* name, bool active) {
            SceneObject& o = engine.createObject(name, hudObject);
            o.setActive(active);
            return &o;
        };
        hud->targetObj = panel("TargetPanel", true);
        hud->timerObj = panel("TimerPanel", true);
        hud->waveHelpObj = panel("WaveHelpPanel", false);
        hud->arrowsObj = panel("Arrows", true);
        hud->joystick = panel("Joystick", false);
        hud->helpTextObj = panel("HelpText", false);
        hud->alertImgParent = panel("AlertArea", true);
        SceneObject& icon = engine.createObject("AlertIcon", hud->alertImgParent.get());
        icon.setActive(false);
        hud->alertImg = &icon;
        hud->runningParticle = panel("RunningDust", false);
        hud->watchVideoFillerBtn = panel("RechargeButton", false);
        hud->arrowObj = panel("InfraredArrow", false);
        // The texts the referee, the animals and the shot write.
        auto text = [&](const char* name, SceneObject* parent) {
            return &engine.createObject(name, parent ? parent : hudObject).add<Text>();
        };
        hud->Targettext = text("TargetText", hud->targetObj.get());
        hud->ingameDescriptionText = text("IngameDescription", hud->targetObj.get());
        hud->timeerText = text("TimerText", hud->timerObj.get());
        hud->waveHelpTxt = text("WaveHelpText", hud->waveHelpObj.get());
        hud->helpText = text("HelpMessage", hud->helpTextObj.get());
        hud->totalCoinsTxt = text("TotalCoins", nullptr);
        hud->totalScoreTxt = text("TotalScore", nullptr);

        SceneObject& b = engine.createObject("WaveBanner");
        banner = &b.add<WaveDisplayPatch>();
        SceneObject& patch = engine.createObject("Patch", &b);
        patch.setActive(false);
        banner->patch = &patch;
    }

    void makeGameHud() {
        JoystickRig stick = buildJoystick(engine);
        hudRig = buildHud(engine, PlayerRig{player, camera, nullptr}, stick);
        hudObject = hudRig.hudObject;
        hud = hudRig.hud;
        banner = hudRig.canvas->getInChildren<WaveDisplayPatch>(true);
        if (options_.tutorial && hudRig.tutorial) hudRig.tutorial->setActive(true);
    }

    WorldOptions options_;
};

} // namespace zeph::test
