/*
 * Assembles the player in stages that pass plain structs of pointers along. buildPlayerBody makes
 * the body and its camera, buildJoystick makes the stick, and connectJoystick joins the two.
 * addWeapons then hangs the weapon root, the fire point and the final bullet rig on that camera
 * and hands the results to the playercontroller. All guns share one fire point, one weapon camera
 * and one cartridge case template. Guns, effect templates and the bullet rig are left inactive
 * when built. addWeaponHud stands apart and only fills in the HUD's fields.
 */
#include "scenes/PlayerRigBuilder.h"

#include "scenes/LevelData.h"

#include "content/GameSounds.h"
#include "level/UIcontrol.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/CameraControllesAssaults.h"
#include "player/Finalbullet.h"
#include "player/GenericShooter_Assault.h"
#include "player/ScopeZoom.h"
#include "player/Virtualjoystick.h"
#include "player/genericShooter.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"
#include "player/shell.h"
#include "player/weaponSway.h"
#include "scenes/UiLayout.h"

namespace zeph {

namespace {

constexpr float stickSize = 240.0f; // canvas units
constexpr float stickMargin = 40.0f;
constexpr float knobSize = 100.0f;

} // namespace

// Comes before the other player steps, which read body and camera from the returned rig without
// checking them for null. The camera is a child of the body, 1.7 above its origin, so whatever
// hangs on the camera travels with the player.
PlayerRig buildPlayerBody(Engine& engine, const Vec3& position) {
    PlayerRig rig;
    rig.body = &engine.createObject("Player");
    rig.body->tag = "Player";
    rig.body->transform().setPosition(position);
    auto& controller = rig.body->add<playercontroller>();
    rig.camera = &engine.createObject("MainCamera", rig.body);
    rig.camera->tag = "MainCamera";
    rig.camera->transform().setLocalPosition({0.0f, 1.7f, 0.0f});
    rig.camera->add<Camera>();
    rig.look = &addLookCamera(*rig.camera);
    controller.mycamera = rig.camera;
    return rig;
}

CameraControllesAssaults& addLookCamera(SceneObject& camera) {
    auto& look = camera.add<CameraControllesAssaults>();
    look._minYAngle = -60.0f;
    look._maxYAngle = 60.0f;
    look.rotationX = 0.0f;
    look.rotationY = 0.0f;
    look._targetZoomVal = 40;
    return look;
}

// Without a playercontroller on the body this does nothing, and the stick stays unconnected.
void connectJoystick(const PlayerRig& player, const JoystickRig& joystick) {
    if (auto* controller = player.body->get<playercontroller>()) controller->_Joystickinput = joystick.stick;
}

JoystickRig buildJoystick(Engine& engine, SceneObject* canvas) {
    JoystickRig rig;
    // A caller without a canvas of its own gets a new HUDCanvas, returned in rig.canvas so that
    // more HUD parts can be put on it.
    if (!canvas) {
        canvas = &engine.createObject("HUDCanvas");
        canvas->add<Canvas>();
    }
    rig.canvas = canvas;

    rig.panel = &engine.createObject("Joystick", canvas);
    UiLayout::place(*rig.panel, UiPlace::fill());

    // The stick's formula wants the background's pivot at its bottom-right corner.
    rig.background = &engine.createObject("JoystickBg", rig.panel);
    // With the pivot at the right edge, the position has to include the width: x is 40 + 240 = 280
    // and y is 40. The background therefore covers 40 to 280 on both axes, a margin of 40 from the
    // corner.
    UiLayout::place(*rig.background, {Vec2(0.0f), Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(stickSize),
                                      Vec2(stickMargin + stickSize, stickMargin)});
    rig.background->add<Image>("JoystickBackground").color = {1.0f, 1.0f, 1.0f, 0.4f};
    rig.stick = &rig.background->add<Virtualjoystick>();

    // Anchored to the middle of the background, so a zero offset is the stick's rest position.
    rig.knob = &engine.createObject("JoystickKnob", rig.background);
    UiLayout::place(*rig.knob, UiPlace::anchored(Vec2(0.5f), Vec2(0.0f), Vec2(knobSize)));
    rig.stick->Joystickimage = &rig.knob->add<Image>("JoystickKnob");
    return rig;
}

} // namespace zeph

// ---- the weapons ----

namespace zeph {

namespace {

SoundClip clip(const char* name, float seconds) {
    return AudioClip::make(name, seconds);
}

SceneObject& model(Engine& engine, const std::string& name, const char* mesh, SceneObject* parent,
                   const Vec3& at, const glm::vec4& colour) {
    SceneObject& o = engine.createObject(name, parent);
    o.transform().setLocalPosition(at);
    o.add<Renderer>(Material{"Standard", colour}).mesh = mesh;
    return o;
}

SceneObject& effect(Engine& engine, const std::string& name, const char* mesh, const glm::vec4& colour) {
    SceneObject& o = engine.createObject(name);
    o.add<Renderer>(Material{"Particle", colour}).mesh = mesh;
    o.setActive(false); // a template: its copies show
    return o;
}

struct GunData {
    const char* name;
    int damage;
};

// Indexed by slot, and buildGuns reads the catalogue's guns by the same index, so the order here
// has to match the order there.
const GunData guns[gunSlots] = {
    {"Hunter 308", 50}, {"Ridge 3006", 55},  {"Timber 270", 60}, {"Scout AR", 40}, {"Summit 300", 70},
    {"Prairie AR", 45}, {"Glacier 338", 80}, {"Canyon 375", 90}, {"Storm AR", 55}, {"Thunder 50", 100},
};

// One inactive template that every gun points to. The solid box is what collides, while the
// trigger sphere reaches 0.04 from the centre, past the box's half length of 0.025, so it meets a
// surface slightly before the box does.
SceneObject& caseTemplate(Engine& engine) {
    SceneObject& c = engine.createObject("CartridgeCase");
    auto& body = c.add<RigidBody>();
    body.mass = 0.02f;
    c.add<BoxCollider>(Vec3(0.012f, 0.012f, 0.05f));
    auto& landing = c.add<SphereCollider>(0.04f);
    landing.isTrigger = true;
    auto& look = c.add<Renderer>(Material{"Standard", {0.8f, 0.65f, 0.2f, 1.0f}});
    look.mesh = "CartridgeCase";
    // The same size as the box collider, so that the case looks as large as it collides; change
    // both together.
    look.meshSize = {0.012f, 0.012f, 0.05f};
    c.add<AudioSource>();
    c.add<shell>().shellsounds = {clip("CaseTink1", 0.2f), clip("CaseTink2", 0.25f)};
    c.setActive(false);
    return c;
}

// What both rifles share: positions, cameras, sounds, the model's parts and the case ejection.
void fillGun(Engine& engine, genericShooter& gun, const PlayerRig& player, SceneObject& weaponRoot,
             SceneObject& firePoint, SceneObject& cases, Camera& weaponCamera) {
    SceneObject& o = gun.object();
    gun.normalposition = {0.15f, -0.16f, 0.8f};
    gun.aimposition = {0.0f, -0.12f, 0.3f};
    gun.retractPos = {0.18f, -0.6f, 0.2f};
    gun.speed = 1.2f;
    gun.weaponRoot = &weaponRoot;
    gun.myAudioSource = &o.add<AudioSource>();
    SceneObject& barrel =
        model(engine, "Barrel", "Barrel", &o, {0.0f, 0.0f, 0.35f}, {0.3f, 0.31f, 0.33f, 1.0f});
    gun.fireAudioSource = &barrel.add<AudioSource>();
    gun.emptySound = clip("DryClick", 0.15f);
    gun.fireSound = clip("RifleShot", 1.4f);
    gun.readySound = clip("BoltReady", 0.6f);
    gun.reloadSound = clip("Reload", 2.0f);
    gun.shell = &cases;
    SceneObject& port = engine.createObject("ShellPos", &o);
    port.transform().setLocalPosition({0.04f, 0.03f, 0.1f});
    gun.shellPos = &port;
    gun.shellejectdelay = 0.35f;
    // A child of the barrel, so the offsets add up: 0.35 + 0.45 puts the flash 0.8 ahead of the
    // gun's origin.
    gun.muzzle =
        &model(engine, "Muzzle", "MuzzleFlash", &barrel, {0.0f, 0.0f, 0.45f}, {1.0f, 0.8f, 0.3f, 1.0f});
    // Out until a shot: the gun hides it only when it starts, a frame after it is drawn first.
    gun.muzzle->setActive(false);
    gun.clipShell =
        &model(engine, "Magazine", "Magazine", &o, {0.0f, -0.08f, 0.05f}, {0.2f, 0.2f, 0.2f, 1.0f});
    gun.weaponcamera = &weaponCamera;
    gun.Cam = player.camera->get<Camera>();
    gun.rayfirer = &firePoint;
    gun.DelayForShoot = 0.2f;
    gun.Hands = &model(engine, "Hands", "Hands", &o, {0.0f, -0.1f, -0.05f}, {0.85f, 0.7f, 0.55f, 1.0f});
    // The barrel, magazine and stock are listed as the gun's own parts; the hands are kept out and
    // have a field to themselves.
    gun.GunMesh = {&barrel, gun.clipShell,
                   &model(engine, "Stock", "Stock", &o, {0.0f, 0.0f, -0.1f}, {0.45f, 0.27f, 0.12f, 1.0f})};
    auto& sway = o.add<weaponSway>();
    sway.myCamera = player.camera;
}

} // namespace

// The sign is tested before the cast, since -1 as a size_t would be a huge number. A slot past the
// end of the catalogue answers false, so buildGuns gives it a genericShooter.
bool isAssaultSlot(const GameCatalog& catalog, int slot) {
    const auto& slots = catalog.guns;
    return slot >= 0 && std::size_t(slot) < slots.size() && slots[std::size_t(slot)].assault;
}

// The index is the gun's slot, but the length follows the catalogue and not gunSlots.
std::vector<int> gunDamageValues(const GameCatalog& catalog) {
    std::vector<int> values;
    for (const auto& g : catalog.guns)
        values.push_back(g.damage);
    return values;
}

void addBodyParts(Engine& engine, const PlayerRig& player) {
    SceneObject& body = *player.body;
    auto& capsule = body.add<CharacterController>();
    // The centre is half the height, so the capsule runs from 0.9 - 0.9 = 0, the body's origin at
    // the feet, up to 1.8, just above the camera at 1.7. Changing the height means changing the
    // centre too.
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0.0f, 0.9f, 0.0f};
    auto* controller = body.get<playercontroller>();
    // The capsule is already on the body at this point; a body without a playercontroller keeps it
    // but gets no sounds or speeds.
    if (!controller) return;
    controller->controller = &capsule;
    controller->myAudioSource = &body.add<AudioSource>();
    // The hurt sounds get a child object with its own source, apart from the body's source set
    // just above.
    SceneObject& voice = engine.createObject("Voice", &body);
    controller->Hurtsoundsource = &voice.add<AudioSource>();
    controller->footSounds = GameSounds::footsteps({}); // a level scene gives its ground's steps
    controller->Jumpsounds = {clip("Landing", 0.4f)};
    controller->Hurtsounds = {clip("Hurt1", 0.6f), clip("Hurt2", 0.7f)};
    controller->maxMoveAmount = 1.5f;
    controller->movespeed = 3.0f;
}

// Hanging it on the camera makes it turn with the player's view. The three effects are unparented
// templates, so they do not move with the player.
SceneObject& buildFirePoint(Engine& engine, const PlayerRig& player) {
    SceneObject& fire = engine.createObject("FirePoint", player.camera);
    auto& shot = fire.add<raycastfire>();
    shot.impactnormal = &effect(engine, "BulletHole", "BulletHole", {0.1f, 0.1f, 0.1f, 1.0f});
    shot.impactnormalparticle = &effect(engine, "ImpactDust", "DustPuff", {0.6f, 0.55f, 0.45f, 1.0f});
    shot.BloodPart2 = &effect(engine, "BloodSpray", "BloodSpray", {0.6f, 0.0f, 0.0f, 1.0f});
    shot.Cam = player.camera->get<Camera>();
    // No spread component: every gun shares this fire point, and the request reaches a component whether
    // or not it is enabled, so the snipers would scatter holes too.
    return fire;
}

// Builds exactly gunSlots guns whatever the catalogue's length, and the returned index is the
// slot. A slot the catalogue lacks, or one whose zoom is 1 or less, keeps the component's own
// aimFOV.
std::vector<SceneObject*> buildGuns(Engine& engine, const GameCatalog& catalog, const PlayerRig& player,
                                    SceneObject& weaponRoot, SceneObject& firePoint) {
    SceneObject& cases = caseTemplate(engine);
    // One camera serves all guns and follows the player's camera as its child. The very small near
    // plane keeps parts held close to the lens from being cut away.
    SceneObject& weaponCameraObject = engine.createObject("WeaponCamera", player.camera);
    auto& weaponCamera = weaponCameraObject.add<Camera>();
    weaponCamera.fieldOfView = 32.0f;
    weaponCamera.nearClipPlane = 0.01f;
    std::vector<SceneObject*> list;
    for (int slot = 0; slot < gunSlots; ++slot) {
        SceneObject& o = engine.createObject(guns[slot].name, &weaponRoot);
        // The same numbers as normalposition in fillGun, so the gun already stands in its carrying
        // position; keep the two equal.
        o.transform().setLocalPosition({0.15f, -0.16f, 0.8f});
        genericShooter* gun = nullptr;
        if (isAssaultSlot(catalog, slot)) {
            o.add<Animator>();
            gun = &o.add<GenericShooter_Assault>();
            gun->twohanded = true;
        } else {
            auto& clips = o.add<ClipPlayer>();
            // The clip names have to match the three animation names set on the gun below. Assault
            // guns take the other branch and get an Animator instead.
            clips.clips = {{"Fire", 0.6f}, {"Reload", 2.4f}, {"Ready", 0.7f}};
            gun = &o.add<genericShooter>();
            gun->fireAnim = "Fire";
            gun->reloadAnim = "Reload";
            gun->readyAnim = "Ready";
            // Alternates by slot: 0, 2 and 4 are two-handed, 1 and 3 are not. Assault guns are
            // always two-handed, whatever their slot.
            gun->twohanded = slot % 2 == 0;
        }
        fillGun(engine, *gun, player, weaponRoot, firePoint, cases, weaponCamera);
        // The scope magnifies by the gun's zoom figure.
        if (std::size_t(slot) < catalog.guns.size() && catalog.guns[std::size_t(slot)].zoom > 1.0f)
            gun->aimFOV = ScopeZoom::fieldOfViewFor(gun->normalFOV, catalog.guns[std::size_t(slot)].zoom);
        o.setActive(false);
        list.push_back(&o);
    }
    return list;
}

// Two things hang on the rig: the bullet, which carries its model and follow camera along, and a
// rifle, which stays behind when the bullet moves because it is not the bullet's child. The object
// passed as hidden goes into Allanimators; addWeapons passes the weapon root.
Finalbullet& buildFinalBulletRig(Engine& engine, const PlayerRig& player, SceneObject& hidden) {
    SceneObject& rig = engine.createObject("Finalset", player.camera);
    SceneObject& o = engine.createObject("FinalBullet", &rig);
    o.transform().setLocalPosition(Finalbullet::restPosition);
    auto& body = o.add<RigidBody>();
    body.mass = 0.01f;
    // Without gravity the bullet does not drop on its way, and as a trigger its collider reports
    // contact without pushing what it meets.
    body.useGravity = false;
    auto& trigger = o.add<SphereCollider>(0.15f);
    trigger.isTrigger = true;
    auto& bullet = o.add<Finalbullet>();
    bullet.Bulletobj = &body;
    bullet.Bullettransform =
        &model(engine, "BulletModel", "Bullet", &o, Vec3(0.0f), {0.75f, 0.6f, 0.3f, 1.0f});
    bullet.Source = &o.add<AudioSource>();
    bullet.Clips = {clip("BulletWhoosh", 1.5f), clip("BulletImpact", 0.8f)};
    // Rides with the bullet a little behind and beside it, so it flies in with the bullet to the hit.
    SceneObject& cam = engine.createObject("FollowCamera", &o);
    cam.transform().setLocalPosition({0.18f, 0.1f, -0.8f});
    bullet.Followcamera = &cam.add<Camera>();
    bullet.Followcamera->fieldOfView = Finalbullet::startFieldOfView;
    bullet.Allweapons = {
        &model(engine, "RigRifle", "Rifle", &rig, {0.0f, -0.1f, 0.4f}, {0.15f, 0.15f, 0.15f, 1.0f})};
    bullet.Allanimators = {&hidden};
    // Switching off the parent hides the bullet, its camera and the rifle together, so activating
    // this one object brings the whole set back.
    rig.setActive(false);
    return bullet;
}

// The order follows the needs of each step: the guns take the weapon root and the fire point by
// reference, and the bullet rig takes the weapon root, so those come first. The controller is
// filled last, once everything it points to exists; if the body has none, the parts are still
// built and returned.
WeaponRig addWeapons(Engine& engine, const GameCatalog& catalog, const PlayerRig& player) {
    WeaponRig rig;
    addBodyParts(engine, player);
    rig.weaponRoot = &engine.createObject("WeaponRoot", player.camera);
    rig.weaponRoot->add<Animator>();
    rig.firePoint = &buildFirePoint(engine, player);
    // Slightly below and ahead of the lens: with the camera at 1.7 and a level view, shots start
    // at a height of 1.65.
    rig.firePoint->transform().setLocalPosition({0.0f, -0.05f, 0.5f});
    rig.shot = rig.firePoint->get<raycastfire>();
    rig.guns = buildGuns(engine, catalog, player, *rig.weaponRoot, *rig.firePoint);
    rig.bullet = &buildFinalBulletRig(engine, player, *rig.weaponRoot);
    // The bullet's parent is the inactive rig itself, which is what the controller gets as
    // Finalset.
    rig.finalset = rig.bullet->object().parent();
    if (auto* controller = player.body->get<playercontroller>()) {
        controller->weaponRoot = rig.weaponRoot;
        controller->Finalset = rig.finalset;
        controller->WeaponDamagevalues = gunDamageValues(catalog);
        // Cleared first so that an index in Allguns equals the gun's slot, even if the list
        // already held entries.
        controller->Allguns.clear();
        for (auto* g : rig.guns)
            controller->Allguns.emplace_back(g);
    }
    return rig;
}

// Run this before addPlayControls. It assigns a new Allcontrols without looking for an existing
// one, so running it afterwards would leave the HUD pointing at an empty panel instead of the one
// with the buttons.
void addWeaponHud(Engine& engine, UIcontrol& hud, SceneObject& hudObject) {
    auto image = [&](const char* name, const char* sprite) -> Image& {
        return engine.createObject(name, &hudObject).add<Image>(sprite);
    };
    // A null parent means the HUD object itself, as for the level number and the help text.
    auto text = [&](const char* name, SceneObject* parent) -> Text& {
        return engine.createObject(name, parent ? parent : &hudObject).add<Text>();
    };
    hud.Allcontrols = &engine.createObject("Allcontrols", &hudObject);
    hud.Crosshair = &image("Crosshair", "Crosshair");
    hud.Sniperscope = &image("Sniperscope", "ScopeOverlay");
    Image& health = image("Healthbar", "HealthFill");
    // A filled image can show just a part of its width, so the bar can shorten without its sprite
    // being squeezed.
    health.type = Image::Type::filled;
    health.fillMethod = Image::FillMethod::horizontal;
    hud.Healthvalue = &health;
    hud.Hiteffect = &image("BloodOverlay", "Bloodlevel1");
    hud.Hiteffect->object().setActive(false);
    hud.Headshotobj = &engine.createObject("HeadshotBadge", &hudObject);
    hud.Headshotobj->setActive(false);
    hud.animalDetailsObj = &engine.createObject("AnimalDetails", &hudObject);
    hud.animalNameTxt = &text("AnimalName", hud.animalDetailsObj.get());
    hud.animalDistanceTxt = &text("AnimalDistance", hud.animalDetailsObj.get());
    // The group is switched off only as a whole, so showing it again brings back both the name and
    // the distance.
    hud.animalDetailsObj->setActive(false);
    hud.levelDescriptionObj = &engine.createObject("LevelDescription", &hudObject);
    hud.levelDescriptionTxt = &text("LevelDescriptionText", hud.levelDescriptionObj.get());
    hud.levelDescriptionObj->setActive(false);
    hud.levelNumberText = &text("LevelNumber", nullptr);
    hud.helpText2 = &text("HelpText2", nullptr);
    hud.helpText2->object().setActive(false);
    // Made by effect, so it is an inactive template standing outside the HUD object, unlike the
    // other parts here.
    hud.legsDustParticle = &effect(engine, "LegDust", "DustPuff", {0.6f, 0.5f, 0.4f, 0.8f});
}

} // namespace zeph
