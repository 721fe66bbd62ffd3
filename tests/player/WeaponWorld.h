#pragma once
// The test world of the game (ground, player body with camera and fire point, HUD) with what the weapons
// read: the HUD's images and texts, a level referee, a sniper or assault rifle under the camera, targets
// made of one tagged zone box under an animal, plain walls, and a probe that records every shot request the
// fire point receives.
#include "game/TestWorld.h"
#include "level/LevelsController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/Finalbullet.h"
#include "player/GenericShooter_Assault.h"
#include "player/genericShooter.h"
#include "player/raycastfire.h"

#include <vector>

namespace zeph::test {

// Records the game time of every "fire" request its object receives.
class ShotProbe : public BehaviourOf<ShotProbe> {
public:
    std::vector<double> shots;
    ShotProbe() { bind("fire", &ShotProbe::fire); }
    void fire() { shots.push_back(Time::time()); }
};

struct ZoneTarget {
    SceneObject* root = nullptr; // carries the AnimalController
    SceneObject* zone = nullptr; // the tagged box
    AnimalController* animal = nullptr;
};

class WeaponWorld {
public:
    TestWorld world;
    Engine& engine = world.engine;
    raycastfire* firePoint = world.firePoint;
    ShotProbe* probe = nullptr;
    Camera* cam = nullptr;
    LevelsController* level = nullptr;

    explicit WeaponWorld(WorldOptions options = {}) : world(options) {
        raycastfire::IsShooting = false;
        Finalbullet::Finalcharacterpos = Vec3(0.0f);
        cam = world.camera ? world.camera->get<Camera>() : nullptr;
        if (firePoint) {
            probe = &firePoint->object().add<ShotProbe>();
            firePoint->Cam = cam;
        }
        if (world.hud) hudImages();
    }

    // A level referee with the given waves (containers), built before the first frame. Without waves it
    // gets one of two calm targets far off the line of fire, so that it neither completes nor arms the
    // final bullet by itself.
    LevelsController& makeLevel(std::vector<SceneObject*> waves = {}, bool infrared = false) {
        world.build([&] {
            if (waves.empty()) {
                SceneObject& reserve = world.container("Reserve");
                world.animal(-60.0f, 65.0f, Anim::idle, Goal::none, true, &reserve);
                world.animal(60.0f, 65.0f, Anim::idle, Goal::none, true, &reserve);
                waves.push_back(&reserve);
            }
            level = &world.level(waves);
            level->isInfraRedLevel = infrared;
        });
        return *level;
    }

    // An animal (controller on `root`, no preset, no agent) whose only collider is a box tagged `tag`,
    // `distance` metres straight ahead of the fire point.
    ZoneTarget zoneTarget(const std::string& tag, float distance = 20.0f, const std::string& name = "Zone",
                          int layer = 0) {
        ZoneTarget t;
        world.build([&] {
            t.root = &engine.createObject("Beast");
            t.root->transform().setPosition(aheadOfFirePoint(distance));
            t.animal = &t.root->add<AnimalController>();
            t.animal->showAlertDistance = 0; // it stays calm however close the hunter is
            t.zone = &engine.createObject(name, t.root);
            t.zone->tag = tag;
            t.zone->layer = layer;
            t.zone->add<BoxCollider>(Vec3(2.0f));
        });
        return t;
    }

    // A wall of untagged scenery across the fire point's line, `distance` metres ahead.
    SceneObject& wall(float distance = 20.0f) {
        SceneObject& w = engine.createObject("Wall");
        w.transform().setPosition(aheadOfFirePoint(distance));
        w.add<BoxCollider>(Vec3(20.0f, 20.0f, 0.5f));
        return w;
    }

    // An inactive template object with a renderer.
    SceneObject& effectTemplate(const std::string& name) {
        SceneObject& o = engine.createObject(name);
        o.add<Renderer>();
        o.setActive(false);
        return o;
    }

    Vec3 aheadOfFirePoint(float distance) const {
        const Transform& t = firePoint->transform();
        return t.position() + t.forward() * distance;
    }

    // A sniper rifle under the camera, shooting through the fire point. Its clip player has a shot clip
    // of `fireClip` seconds, a reload clip of `reloadClip` seconds and no ready clip.
    genericShooter& sniper(float fireClip = 0.3f, float reloadClip = 1.0f) {
        genericShooter* gun = nullptr;
        world.build([&] {
            SceneObject& model = engine.createObject("Sniper", world.camera);
            auto& clips = model.add<ClipPlayer>();
            clips.clips = {{"Shot", fireClip}, {"Reload", reloadClip}};
            gun = &model.add<genericShooter>();
            fill(*gun, model);
            gun->fireAnim = "Shot";
            gun->reloadAnim = "Reload";
        });
        return *gun;
    }

    GenericShooter_Assault& assault() {
        GenericShooter_Assault* gun = nullptr;
        world.build([&] {
            SceneObject& model = engine.createObject("Assault", world.camera);
            model.add<Animator>();
            gun = &model.add<GenericShooter_Assault>();
            fill(*gun, model);
        });
        return *gun;
    }

    int animCount(const genericShooter& gun) const {
        return gun.object().get<Animator>()->getInteger("AnimCount");
    }

    void step(float seconds) { world.step(seconds); }
    void frames(int n) { world.frames(n); }

    Image* scope() const { return world.hud->Sniperscope.get(); }

private:
    void hudImages() {
        UIcontrol* hud = world.hud;
        auto image = [&](const char* name, bool enabled) {
            SceneObject& o = engine.createObject(name, world.hudObject);
            auto& i = o.add<Image>();
            i.setEnabled(enabled);
            return &i;
        };
        auto text = [&](const char* name) { return &engine.createObject(name, world.hudObject).add<Text>(); };
        hud->Crosshair = image("Crosshair", true);
        hud->Sniperscope = image("Sniperscope", true);
        hud->Healthvalue = image("Health", true);
        hud->Hiteffect = image("Blood", true);
        hud->Hiteffect->object().setActive(false);
        hud->animalDetailsObj = &engine.createObject("AnimalDetails", world.hudObject);
        hud->animalNameTxt = text("AnimalName");
        hud->animalDistanceTxt = text("AnimalDistance");
        hud->Headshotobj = &engine.createObject("Headshot", world.hudObject);
        hud->Headshotobj->setActive(false);
        hud->helpText2 = text("HelpText2");
        hud->helpText2->object().setActive(false);
        hud->levelNumberText = text("LevelNumber");
        hud->levelDescriptionTxt = text("LevelDescription");
        hud->Allcontrols = &engine.createObject("Allcontrols", world.hudObject);
    }

    void fill(genericShooter& gun, SceneObject& model) {
        gun.rayfirer = &firePoint->object();
        gun.Cam = cam;
        gun.speed = 2.0f;
        gun.DelayForShoot = 0.2f;
        gun.shellejectdelay = 0.05f;
        SceneObject& mesh = engine.createObject("GunMesh", &model);
        mesh.add<Renderer>();
        gun.GunMesh.emplace_back(&mesh);
        SceneObject& hands = engine.createObject("Hands", &model);
        hands.add<Renderer>();
        gun.Hands = &hands;
        gun.clipShell = &engine.createObject("Magazine", &model);
        gun.muzzle = &engine.createObject("Muzzle", &model);
    }
};

} // namespace zeph::test
