#include "scenes/HudBuilder.h"

#include "content/GameSounds.h"

#include "level/AlertStrip.h"
#include "level/AmmoCounter.h"
#include "level/FollowPlayerCam.h"
#include "level/MiniMapController.h"
#include "level/ScopeHud.h"
#include "level/Tutorial.h"
#include "level/UIcontrol.h"
#include "level/WaveDisplayPatch.h"
#include "menu/LevelComplete.h"
#include "menu/LevelFail.h"
#include "menu/ToastManager.h"
#include "menu/ToastMessageItem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/ScopeZoom.h"
#include "player/ZoomScript.h"
#include "scenes/HideWhileBlank.h"
#include "scenes/PlaceByScreenShape.h"
#include "scenes/PlayControlsBuilder.h"
#include "scenes/PromotionBuilder.h"
#include "scenes/ShowWhileActive.h"
#include "scenes/UiLayout.h"

#include <array>
#include <string>

namespace zeph {

namespace {

// The top centre of the screen is kept for the ad banner (its standard size is 100 units high on the
// reference canvas): the panels placed there sit below it, banner or not, so nothing jumps when it comes.
constexpr float bannerRoom = 100.0f;

using Handler = void (UIcontrol::*)();

constexpr auto anchored = &UiPlace::anchored;
const UiPlace fullScreen = UiPlace::fill();
// The health bar, in the top-left column under the coins and the level number.
const UiPlace healthPlace = UiPlace::anchored({0.0f, 1.0f}, {180.0f, -228.0f}, {250.0f, 16.0f});
// The targets panel: the kills of the total over the level's task, which wraps onto up to three lines.
constexpr Vec2 targetPanelSize{640.0f, 124.0f};
constexpr Vec2 ingameDescriptionSize{620.0f, 70.0f};
constexpr int ingameDescriptionFont = 18;
// The infrared control's centre, from the middle of the screen's left edge.
constexpr Vec2 infraredAt{90.0f, 30.0f};
// Low enough to fit under the banner's room on a 20:9 phone, whose canvas is 644 units high.
constexpr Vec2 outcomePanelSize{760.0f, 520.0f};

// An element of `size` whose top edge is `top` units below the top of the screen, centred across it.
UiPlace topCentre(float top, Vec2 size) {
    return {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), size, {0.0f, -top}};
}

// The HUD's layout helper, whose buttons call the HUD while it lives.
class HudLayout : public UiLayout {
public:
    HudLayout(Engine& engine, UIcontrol& hud) : UiLayout(engine), hud_(hud) {}

    using UiLayout::button;
    SceneObject& button(const std::string& name, SceneObject& parent, const UiPlace& p, Handler handler,
                        const std::string& label = {}) {
        return UiLayout::button(name, parent, p, call(hud_, handler), label);
    }

private:
    UIcontrol& hud_;
};

// An opaque panel in a gold rim, centred `at` from the middle of `parent`.
SceneObject& framedPanel(UiLayout& l, const std::string& name, SceneObject& parent, Vec2 at, Vec2 size) {
    SceneObject& o = l.element(name, parent, UiPlace::anchored(Vec2(0.5f), at, size));
    o.add<Image>("PageFrame").raycastTarget = false;
    return o;
}

// The scope's zoom slider: a track on the right edge between the viewport heights the slider reads, its
// knob, and the handle whose height (in viewport units, as the slider wants it) the knob follows.
SceneObject& zoomSlider(Engine& e, UiLayout& l, SceneObject& hud, SceneObject& parent) {
    constexpr float foot = 0.36f, top = 0.86f; // clear of the fire and scope buttons under it
    SceneObject& track =
        l.element("ZoomSlider", parent,
                  {Vec2(1.0f, foot), Vec2(1.0f, top), Vec2(1.0f, 0.5f), {56.0f, 0.0f}, {-24.0f, 0.0f}});
    auto& look = track.add<Image>("SliderTrack");
    look.color = {1.0f, 1.0f, 1.0f, 0.3f};
    auto& slider = track.add<ZoomScript>();
    slider.Height_Min = foot;
    slider.Height_Max = top;
    SceneObject& handle =
        e.createObject("ZoomHandle"); // not an interface element: its height is a viewport's
    handle.transform().setPosition({0.0f, foot, 10.0f});
    slider.SliderObj = &handle;
    SceneObject& knob =
        l.image("ZoomKnob", track, {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f), Vec2(52.0f), Vec2(0.0f)},
                "SliderHandle")
            .object();
    l.image("ZoomKnobIcon", knob, UiPlace::anchored(Vec2(0.5f), Vec2(0.0f), Vec2(30.0f)), "IconScope")
        .color = {0.1f, 0.1f, 0.1f, 1.0f};
    l.text("ZoomMore", track,
           {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.5f, 0.0f), Vec2(50.0f), {0.0f, 4.0f}}, "+", 36);
    l.text("ZoomLess", track,
           {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), Vec2(50.0f), {0.0f, -28.0f}}, "-", 36);
    auto& zoom = hud.add<ScopeZoom>();
    zoom.slider = &slider;
    zoom.knob = &knob;
    return track;
}

// Puts pictogram `icon` at the left end of a labelled button.
void iconButton(UiLayout& l, SceneObject& button, const std::string& icon) {
    l.image(button.name + "Icon", button, UiPlace::anchored({0.0f, 0.5f}, {40.0f, 0.0f}, Vec2(36.0f)), icon);
}

std::shared_ptr<const AudioClip> clip(const char* name, float seconds) {
    return AudioClip::make(name, seconds);
}

// The instruction of each tutorial step.
const std::array<const char*, 9> tutorialTexts = {
    "Drag on the right half of the screen to look around.",
    "Drag the stick to walk.",
    "Press the fire button to shoot.",
    "Press the scope button to aim through the scope.",
    "Press the scope button again to lower the scope.",
    "Press the crouch button to crouch.",
    "Press the crouch button again to stand up.",
    "Press the jump button to jump.",
    "Well done. Hunt the targets!",
};

// The HUD object is a canvas of its own under the controls' canvas: crosshair, scope and blood overlays,
// health bar, head-shot badge, the scoped animal's details and the level texts. None of it takes taps.
void weaponHudLayout(HudLayout& l, UIcontrol& ui, SceneObject& hudObject) {
    hudObject.add<Canvas>().sortOrder = -1;
    auto quiet = [](SceneObject& o) {
        for (auto* g : o.getAllInChildren<Graphic>(true))
            g->raycastTarget = false;
    };
    auto at = [&](SceneObject* o, const UiPlace& p) {
        if (!o) return;
        l.place(*o, p);
        quiet(*o);
    };
    auto text = [&](const Ref<Text>& t, const UiPlace& p, int size, Text::Alignment align) {
        if (!t) return;
        at(&t->object(), p);
        t->fontSize = size;
        t->alignment = align;
    };
    using A = Text::Alignment;
    if (ui.Crosshair) at(&ui.Crosshair->object(), anchored(Vec2(0.5f), Vec2(0.0f), Vec2(64.0f)));
    if (ui.Sniperscope) at(&ui.Sniperscope->object(), fullScreen);
    if (ui.Hiteffect) at(&ui.Hiteffect->object(), fullScreen);
    if (ui.Healthvalue) {
        // A heart before the bar, and a dark track under it so the health lost shows too.
        SceneObject& track = l.element("HealthTrack", hudObject, healthPlace);
        track.add<Image>("Panel").color = {0.0f, 0.0f, 0.0f, 0.55f};
        SceneObject& bar = ui.Healthvalue->object();
        bar.setParent(&track, false);
        at(&bar, fullScreen);
        l.image("HealthHeart", track, anchored({0.0f, 0.5f}, {-22.0f, 0.0f}, Vec2(30.0f)), "IconHeart");
        quiet(track);
    }
    at(ui.Headshotobj.get(), anchored(Vec2(0.5f), {0.0f, 120.0f}, {220.0f, 60.0f}));
    if (SceneObject* details = ui.animalDetailsObj.get()) {
        // The range reads on snow as on a dark night: light text on a dark backing.
        at(details, anchored(Vec2(0.5f), {190.0f, -80.0f}, {240.0f, 84.0f}));
        auto& backing = details->add<Image>("ScopeRange");
        backing.color = {0.0f, 0.0f, 0.0f, 0.62f};
        backing.raycastTarget = false;
    }
    text(ui.animalNameTxt, anchored({0.5f, 1.0f}, {0.0f, -22.0f}, {216.0f, 36.0f}), 24, A::middleLeft);
    text(ui.animalDistanceTxt, anchored({0.5f, 0.0f}, {0.0f, 22.0f}, {216.0f, 36.0f}), 28, A::middleLeft);
    text(ui.levelNumberText, anchored({0.0f, 1.0f}, {130.0f, -185.0f}, {220.0f, 40.0f}), 24, A::middleLeft);
    text(ui.helpText2, anchored(Vec2(0.5f), {0.0f, -205.0f}, {540.0f, 50.0f}), 28, A::middleCenter);
}

} // namespace

HudRig buildHud(Engine& e, const PlayerRig& /*player*/, const JoystickRig& joystick) {
    HudRig rig;
    SceneObject& h = e.createObject("HUD");
    rig.hudObject = &h;
    auto& ui = h.add<UIcontrol>();
    rig.hud = &ui;
    SceneObject& canvas = *joystick.canvas;
    rig.canvas = &canvas;
    HudLayout l(e, ui);

    // Crosshair, scope, health, blood, the scoped animal's details and the level texts.
    addWeaponHud(e, ui, h);
    weaponHudLayout(l, ui, h);
    ui.joystick = joystick.panel;
    ui.runningParticle = &e.createObject("RunningDust");
    ui.runningParticle->setActive(false);

    // Kills of total and the level's task, top centre; the countdown, top left.
    SceneObject& target =
        l.panel("TargetPanel", canvas, topCentre(bannerRoom + 10.0f, targetPanelSize), true);
    ui.targetObj = &target;
    ui.Targettext = &l.text("TargetText", target, topCentre(4.0f, {300.0f, 44.0f}), "0 / 0", 34);
    ui.ingameDescriptionText =
        &l.text("IngameDescriptionText", target,
                {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), ingameDescriptionSize, {0.0f, 6.0f}},
                "", ingameDescriptionFont);
    SceneObject& timer =
        l.element("TimerPanel", canvas, anchored({0.0f, 1.0f}, {120.0f, -45.0f}, {180.0f, 70.0f}));
    ui.timerObj = &timer;
    // The box shows once the countdown writes its time: a level that keeps the panel but counts nothing
    // shows no empty box.
    SceneObject& timerBox = l.panel("TimerBox", timer, fullScreen, false);
    ui.timeerText = &l.text("TimerText", timerBox, fullScreen, "", 34);
    auto& blank = timer.add<HideWhileBlank>();
    blank.text = ui.timeerText;
    blank.box = &timerBox;
    SceneObject& coins =
        l.panel("CoinsPanel", canvas, anchored({0.0f, 1.0f}, {120.0f, -125.0f}, {180.0f, 60.0f}), true);
    l.image("CoinIcon", coins, anchored({0.0f, 0.5f}, {32.0f, 0.0f}, Vec2(38.0f)), "IconCoin");
    ui.totalCoinsTxt = &l.text("TotalCoinsText", coins,
                               {Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), {-64.0f, 0.0f}, {26.0f, 0.0f}}, "0", 28);

    // The per-animal alert icons and their template.
    SceneObject& alerts =
        l.element("AlertArea", canvas, topCentre(bannerRoom + 20.0f + targetPanelSize.y, {640.0f, 48.0f}));
    alerts.add<AlertStrip>();
    ui.alertImgParent = &alerts;
    SceneObject& alert =
        l.image("AlertIcon", alerts, anchored(Vec2(0.5f), Vec2(0.0f), Vec2(44.0f)), "AlertIcon").object();
    alert.setActive(false);
    ui.alertImg = &alert;
    SceneObject& chopper =
        l.panel("ChopperAlert", canvas, topCentre(bannerRoom + 10.0f, {500.0f, 60.0f}), false);
    ui.Chopperalertmessageobj = &chopper;

    // Fire, scope, jump, crouch and the arrows, with the HUD's one-shot sounds.
    PlayControls controls = addPlayControls(e, ui, canvas);
    // Left of the minimap, clear of the banner's room on a screen 16:9 or wider; below the minimap on a
    // narrower one, where the banner's strip reaches the minimap's side.
    const Vec2 pauseBesideMap{-270.0f, -60.0f}, pauseUnderMap{-180.0f, -270.0f};
    SceneObject& pause =
        l.button("PauseButton", *controls.panel, anchored({1.0f, 1.0f}, pauseBesideMap, Vec2(80.0f)),
                 &UIcontrol::Showpauseset);
    auto& pausePlace = pause.add<PlaceByScreenShape>();
    pausePlace.wide = pauseBesideMap;
    pausePlace.narrow = pauseUnderMap;
    pause.get<Image>()->sprite = "PauseControl";
    pause.get<Image>()->color = {1.0f, 1.0f, 1.0f, 0.6f};
    l.image("PauseIcon", pause, anchored(Vec2(0.5f), Vec2(0.0f), Vec2(40.0f)), "IconPause");

    // The infrared view: its control group with the time-left ring, the recharge and the hints.
    SceneObject& infrared =
        l.element("InfraredControl", canvas, anchored({0.0f, 0.5f}, infraredAt, Vec2(100.0f)));
    ui.infraredButton = &infrared;
    ui.infraredBtn = &l.button("InfraredButton", infrared, fullScreen, &UIcontrol::InfraredBtnClick);
    ui.infraredBtn->get<Image>()->sprite = "InfraredControl";
    ui.infraredBtn->get<Image>()->color = {1.0f, 1.0f, 1.0f, 0.6f};
    l.image("InfraredIcon", *ui.infraredBtn, anchored(Vec2(0.5f), Vec2(0.0f), Vec2(52.0f)), "IconInfrared");
    Image& filler = l.image("InfraredFiller", infrared, fullScreen, "InfraredRing");
    filler.color = {1.0f, 0.45f, 0.15f, 1.0f};
    filler.type = Image::Type::filled;
    filler.fillMethod = Image::FillMethod::radial360;
    ui.infraredFiller = &filler;
    infrared.setActive(false);
    // The recharge offers a video once the ad manager is part of the game; until then a tap recharges.
    ui.watchVideoFillerBtn =
        &l.button("RechargeButton", canvas, anchored({0.0f, 0.5f}, infraredAt, Vec2(100.0f)),
                  &UIcontrol::WatchVideoFiller_Success, "+15 s");
    ui.watchVideoFillerBtn->setActive(false);
    ui.arrowObj = &l.image("InfraredArrow", canvas,
                           anchored({0.0f, 0.5f}, infraredAt + Vec2(95.0f, 0.0f), Vec2(56.0f)), "HintArrow")
                       .object();
    ui.arrowObj->setActive(false);
    ui.infraredArrow =
        &l.image("InfraredHelpArrow", canvas,
                 anchored({0.0f, 0.5f}, infraredAt - Vec2(0.0f, 85.0f), Vec2(56.0f)), "HintArrowUp")
             .object();
    ui.infraredArrow->setActive(false);
    // The hint's backing, drawn under it and shown with it, so it reads on snow.
    SceneObject& hintBacking = l.panel("InfraredHelpBacking", canvas,
                                       {Vec2(0.0f, 0.5f),
                                        Vec2(0.0f, 0.5f),
                                        Vec2(0.0f, 0.5f),
                                        {356.0f, 68.0f},
                                        infraredAt + Vec2(122.0f, 0.0f)},
                                       false);
    ui.infraredHelpTxt = &l.text("InfraredHelpText", canvas,
                                 {Vec2(0.0f, 0.5f),
                                  Vec2(0.0f, 0.5f),
                                  Vec2(0.0f, 0.5f),
                                  {340.0f, 60.0f},
                                  infraredAt + Vec2(130.0f, 0.0f)},
                                 "Tap the infrared button to see the animals.", 22);
    ui.infraredHelpTxt->alignment = Text::Alignment::middleLeft;
    ui.infraredHelpTxt->object().add<ShowWhileActive>().shown = &hintBacking;
    ui.infraredHelpTxt->object().setActive(false);

    // Messages: the sliding help panel, the wave instruction and the first-level help.
    SceneObject& help =
        l.panel("HelpText", canvas, anchored({0.5f, 0.5f}, {0.0f, -130.0f}, {540.0f, 70.0f}), false);
    ui.helpTextObj = &help;
    ui.helpText = &l.text("HelpMessage", help, fullScreen, "", 30);
    SceneObject& waveHelp = l.panel("WaveHelpPanel", canvas,
                                    anchored(Vec2(0.5f), Vec2(0.0f), {640.0f, 240.0f}), false, "Panel", true);
    ui.waveHelpObj = &waveHelp;
    ui.waveHelpTxt =
        &l.text("WaveHelpText", waveHelp, anchored({0.5f, 0.5f}, {0.0f, 40.0f}, {600.0f, 120.0f}), "");
    l.button("WaveHelpOk", waveHelp, anchored({0.5f, 0.0f}, {0.0f, 50.0f}, {180.0f, 64.0f}),
             &UIcontrol::WaveHelpOkBtnClick, "OK");
    // The first-level help leaves the controls under it working. Low enough to stay under the banner's
    // room on the widest phones, short enough to leave the ground ahead in sight on a 16:9 screen.
    SceneObject& firstHelp =
        l.panel("HelpPanel", canvas, anchored(Vec2(0.5f), {0.0f, -10.0f}, {820.0f, 440.0f}), false);
    ui.helpObj = &firstHelp;
    l.text("HelpPanelText", firstHelp, anchored({0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 320.0f}),
           "Look around by dragging on the screen and walk with the stick.\n"
           "Press the scope button to aim, the fire button to shoot.\n"
           "Hunt every target before it escapes.",
           26);
    l.button("HelpClose", firstHelp, anchored({1.0f, 1.0f}, {-40.0f, -40.0f}, Vec2(64.0f)),
             &UIcontrol::CloseHelp, "X");

    // The rescue level's victim: health bar and call for help.
    SceneObject& victim =
        l.panel("VictimPanel", canvas, topCentre(bannerRoom + 10.0f, {400.0f, 80.0f}), false);
    rig.victimPanel = &victim;
    Image& victimBar = l.image("VictimFiller", victim,
                               anchored({0.5f, 1.0f}, {0.0f, -20.0f}, {360.0f, 24.0f}), "HealthFill");
    victimBar.type = Image::Type::filled;
    victimBar.fillMethod = Image::FillMethod::horizontal;
    rig.victimFiller = &victimBar;
    rig.victimHelp =
        &l.text("VictimHelpText", victim, anchored({0.5f, 0.0f}, {0.0f, 22.0f}, {380.0f, 36.0f}), "", 22);

    // The wave banner.
    SceneObject& banner =
        l.element("WaveBanner", canvas, anchored({0.5f, 0.5f}, {0.0f, 86.0f}, {480.0f, 84.0f}));
    auto& patch = banner.add<WaveDisplayPatch>();
    SceneObject& patchPanel = l.element("Patch", banner, fullScreen);
    patch.patch = &patchPanel;
    patch.image = &patchPanel.add<Image>("WavePatch");
    patch.image->raycastTarget = false;
    patch.waveTxt = &l.text("WaveText", patchPanel, fullScreen, "Wave 1", 44);
    patchPanel.setActive(false);

    // The minimap in the upper-right corner under a top-down camera that follows the player; the HUD
    // shows the panel when play starts.
    SceneObject& mapCamera = e.createObject("MiniMapCamera");
    mapCamera.transform().setPosition({0.0f, 120.0f, 0.0f});
    auto& camera = mapCamera.add<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 60.0f;
    camera.targetTexture = "MiniMap";
    camera.targetTextureSize = {256.0f, 256.0f};
    // The land alone: the animals show as the map's icons, and the picture is kept while the player stands.
    camera.sceneryOnly = true;
    // Beyond the land the map shows a plain dark ground, not the sky.
    camera.clearMode = Camera::ClearMode::solidColor;
    camera.clearColor = {0.12f, 0.15f, 0.12f, 1.0f};
    mapCamera.add<FollowPlayerCam>();
    SceneObject& map =
        l.element("MiniMap", canvas, {Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), Vec2(200.0f), Vec2(-20.0f)});
    map.add<Image>("MiniMap").raycastTarget = false;
    map.add<MiniMapController>();
    // The map turns with the player, who stands at its centre facing up: an arrow there, and a rim.
    l.image("MiniMapFrame", map, UiPlace::fill(), "MiniMapFrame");
    l.image("MiniMapPlayer", map, anchored(Vec2(0.5f), Vec2(0.0f), Vec2(22.0f)), "MapPlayer");
    // The icon the level's animals show on the map; copies are made for each.
    SceneObject& icon =
        l.image("AnimalIcon", map, anchored(Vec2(0.5f), Vec2(0.0f), Vec2(12.0f)), "MapIconAnimal").object();
    icon.setActive(false);
    rig.mapIcon = &icon;
    map.setActive(false);
    ui.miniMapObj = &map;

    // The level's task before play, with the start button.
    SceneObject& description = *ui.levelDescriptionObj;
    description.setParent(&canvas, false);
    {
        UiLayout::place(description, anchored(Vec2(0.5f), Vec2(0.0f), {760.0f, 380.0f}));
        description.add<Image>("Panel").color = {0.0f, 0.0f, 0.0f, 0.6f};
        UiLayout::place(ui.levelDescriptionTxt->object(),
                        anchored(Vec2(0.5f), {0.0f, 50.0f}, {700.0f, 220.0f}));
        ui.levelDescriptionTxt->fontSize = 30;
        ui.levelDescriptionTxt->alignment = Text::Alignment::middleCenter;
        ui.levelDescriptionTxt->raycastTarget = false;
    }
    rig.startButton =
        l.button("StartButton", description, anchored({0.5f, 0.0f}, {0.0f, 60.0f}, {240.0f, 80.0f}),
                 &UIcontrol::StartButtonClick, "START")
            .get<Button>();

    // The tutorial, asleep: a scene that wants it wakes it (see HudRig).
    SceneObject& tutorialObj = l.element("Tutorial", canvas, fullScreen);
    tutorialObj.setActive(false);
    rig.tutorial = &tutorialObj;
    auto& tutorial = tutorialObj.add<Tutorial>();
    for (std::size_t i = 0; i < tutorialTexts.size(); ++i) {
        Text& t = l.text("TutorialText" + std::to_string(i), tutorialObj,
                         anchored({0.5f, 0.5f}, {0.0f, -75.0f}, {720.0f, 70.0f}), tutorialTexts[i], 28);
        t.object().setActive(false);
        tutorial.Alltutorialtexts.emplace_back(&t.object());
    }
    tutorial.Pausebtn = pause.get<Image>();
    tutorial.Joystickbtn = joystick.background ? joystick.background->get<Image>() : nullptr;
    tutorial.Shootbtn = controls.fire->get<Image>();
    tutorial.Zoombtn = controls.scope->get<Image>();
    tutorial.Crouchbtn = controls.crouch->get<Image>();
    tutorial.Jumpbtn = controls.jump->get<Image>();

    // Toasts, over the play screen.
    SceneObject& toasts =
        l.element("ToastManager", canvas, anchored({0.5f, 0.0f}, {0.0f, 200.0f}, {600.0f, 70.0f}));
    SceneObject& toastItem = l.panel("ToastItem", toasts, fullScreen, true, "Toast");
    auto& item = toastItem.add<ToastMessageItem>();
    item.toastText = &l.text("ToastText", toastItem, fullScreen, "", 26);
    toastItem.setActive(false);
    toasts.add<ToastManager>().toastMessageItem = &toastItem;

    // The pause menu.
    // The pause menu: the play screen dimmed and hidden behind a framed panel.
    SceneObject& pauseMenu = l.panel("PauseMenu", canvas, fullScreen, false, "Cover", true);
    pauseMenu.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
    ui.Pauseset = &pauseMenu;
    SceneObject& pausePanel = framedPanel(l, "PausePanel", pauseMenu, {0.0f, -40.0f}, {460.0f, 380.0f});
    l.text("PauseTitle", pausePanel, topCentre(30.0f, {400.0f, 70.0f}), "PAUSED", 48);
    iconButton(l,
               l.button("ResumeButton", pausePanel, anchored(Vec2(0.5f), {0.0f, 5.0f}, {300.0f, 80.0f}),
                        &UIcontrol::Hidepauseset, "RESUME"),
               "IconResume");
    iconButton(l,
               l.button("HomeButton", pausePanel, anchored(Vec2(0.5f), {0.0f, -105.0f}, {300.0f, 80.0f}),
                        &UIcontrol::Gotohomenow, "HOME"),
               "IconHome");

    // The outcome page, for both results. What its NEXT / RETRY plays is the scene's to wire (it knows the
    // levels of the data); the home button leads to the menu.
    SceneObject& page = l.panel("LevelCompletePage", canvas, fullScreen, false, "Cover", true);
    page.get<Image>()->color = {0.0f, 0.0f, 0.0f, 0.7f};
    ui.Levelcompleteset = &page;
    // Below the banner's room, so an ad banner never covers the results.
    SceneObject& board = framedPanel(l, "OutcomePanel", page, {0.0f, -bannerRoom / 2.0f}, outcomePanelSize);
    ui.headingText = &l.text("HeadingText", board, topCentre(20.0f, {700.0f, 70.0f}), "", 52);
    ui.failReasonTxt = &l.text("FailReasonText", board, topCentre(84.0f, {700.0f, 40.0f}), "", 28);
    ui.failReasonTxt->color = {1.0f, 0.55f, 0.45f, 1.0f};
    ui.failReasonTxt->object().setActive(false);
    // One line of the results: a label on the left, its value on the right.
    auto row = [&](const std::string& name, const std::string& label, float y) {
        SceneObject& r = l.element(name, board, anchored(Vec2(0.5f), {0.0f, y}, {540.0f, 50.0f}));
        l.text(name + "Label", r, {Vec2(0.0f), Vec2(0.5f, 1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)}, label,
               30)
            .alignment = Text::Alignment::middleLeft;
        return &r;
    };
    auto value = [&](SceneObject& r, const std::string& name) -> Text& {
        Text& t = l.text(name, r, {Vec2(0.5f, 0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)}, "", 30);
        t.alignment = Text::Alignment::middleRight;
        return t;
    };
    SceneObject* kills = row("KillsRow", "Kills", 110.0f);
    ui.killsRow = kills;
    ui.Totalkills = &value(*kills, "TotalKillsText");
    SceneObject* predators = row("PredatorsRow", "Predators shot", 110.0f);
    ui.predatorsRow = predators;
    ui.predatorsTxt = &value(*predators, "PredatorsText");
    predators->setActive(false);
    SceneObject* reward = row("RewardRow", "Reward", 58.0f);
    ui.Totalreward = &value(*reward, "TotalRewardText");
    SceneObject* balance = row("CoinsRow", "Coins", 6.0f);
    ui.totalScoreTxt = &value(*balance, "TotalScoreText");
    l.image("CoinsRowIcon", *balance, anchored({1.0f, 0.5f}, {24.0f, 0.0f}, Vec2(34.0f)), "IconCoin");
    // The one page serves both results: its balance is the coin label of each.
    page.add<LevelComplete>().totalCoinsText = ui.totalScoreTxt;
    page.add<LevelFail>().totalCoinsText = ui.totalScoreTxt;
    l.button("WatchVideoButton", board, anchored(Vec2(0.5f), {0.0f, -62.0f}, {420.0f, 62.0f}),
             &UIcontrol::Watchvideobuttonclicked, "+200 coins for a video");
    SceneObject& next =
        l.button("NextButton", board, anchored(Vec2(0.5f), {140.0f, -140.0f}, {240.0f, 76.0f}), nullptr);
    ui.Nextbuttontext = &l.text("NextButtonText", next, fullScreen, "NEXT", 30);
    rig.nextButton = next.get<Button>();
    iconButton(l,
               l.button("OutcomeHomeButton", board, anchored(Vec2(0.5f), {-140.0f, -140.0f}, {240.0f, 76.0f}),
                        &UIcontrol::Gotohomenow, "HOME"),
               "IconHome");
    l.button("MoreGamesButton", board, anchored(Vec2(0.5f), {-130.0f, -212.0f}, {220.0f, 56.0f}),
             &UIcontrol::MoreGamesClick, "MORE GAMES");
    l.button("ShareButton", board, anchored(Vec2(0.5f), {130.0f, -212.0f}, {220.0f, 56.0f}),
             &UIcontrol::ShareClick, "SHARE");
    addGameOverAd(l, page, {-140.0f, -110.0f});

    // The loading cover, over everything.
    SceneObject& loading = l.panel("LoadingCover", canvas, fullScreen, false, "Loading", true);
    ui.Loadingset = &loading;
    l.text("LoadingText", loading, fullScreen, "Loading...", 40);

    // The interface's camera: the player body finds it by its tag and switches it on at start; it draws
    // the interface over the world's camera, and alone once the outcome page closes that one.
    SceneObject& uiCamera = e.createObject("UICamera", &h);
    uiCamera.tag = "UICamera";
    auto& pageCamera = uiCamera.add<Camera>();
    pageCamera.clearMode = Camera::ClearMode::depthOnly;
    pageCamera.cullingMask = 0; // the interface only
    pageCamera.depth = 10.0f;

    // The ammunition under the fire button, and the scope's zoom slider on the right edge.
    SceneObject& ammo = l.panel("AmmoPanel", *controls.panel,
                                anchored({1.0f, 0.0f}, {-145.0f, 30.0f}, {170.0f, 44.0f}), true);
    ammo.add<AmmoCounter>().text = &l.text("AmmoText", ammo, fullScreen, "", 26);
    SceneObject& zoom = zoomSlider(e, l, h, *controls.panel);

    // What steps aside inside the scope and behind the pages.
    auto& view = h.add<ScopeHud>();
    view.scope = ui.Sniperscope;
    for (SceneObject* covering : {&pauseMenu, &page, ui.levelDescriptionObj.get()})
        view.watchPage(*covering);
    // The play controls stay in the scope: a hunter may crouch, step or pause while aiming.
    for (SceneObject* o : {&target, &timer, &coins, &alerts, &infrared, ui.watchVideoFillerBtn.get(),
                           ui.arrowObj.get(), ui.infraredArrow.get(), &victim, &map, h.find("HealthTrack")})
        if (o) view.hideInScope(*o);
    for (const auto& t : {ui.levelNumberText, ui.infraredHelpTxt})
        if (t) view.hideInScope(t->object());
    view.hideInScope(hintBacking);
    view.showInScope(zoom);
    for (SceneObject* o :
         {ui.animalDetailsObj.get(), ui.Headshotobj.get(), &banner, &help, &ammo, controls.fire,
          controls.scope, controls.jump, controls.crouch, controls.arrows, joystick.panel, &pause})
        if (o) view.hideBehindPages(*o);
    for (const auto& i : {ui.Crosshair, ui.Sniperscope, ui.Hiteffect})
        if (i) view.hideBehindPages(i->object());
    if (ui.helpText2) view.hideBehindPages(ui.helpText2->object());

    // The level's ambience loop.
    SceneObject& ambience = e.createObject("Ambience", &h);
    auto& source = ambience.add<AudioSource>();
    source.clip = clip("Ambience", 30.0f);
    source.loop = true;
    ui.Ambiencesource = &source;
    return rig;
}

void setAmbience(const HudRig& hud, const std::string& theme) {
    AudioSource* source = hud.hud ? hud.hud->Ambiencesource.get() : nullptr;
    if (source) source->clip = AudioClip::make("Ambience", 30.0f, GameSounds::ambience(theme));
}

} // namespace zeph
