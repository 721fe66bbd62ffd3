#include "scenes/HudBuilder.h"

#include "content/GameSounds.h"

#include "level/FollowPlayerCam.h"
#include "level/MiniMapController.h"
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
#include "scenes/PlayControlsBuilder.h"
#include "scenes/PromotionBuilder.h"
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
    if (ui.Healthvalue)
        at(&ui.Healthvalue->object(), anchored({0.5f, 1.0f}, {0.0f, -140.0f - bannerRoom}, {300.0f, 14.0f}));
    at(ui.Headshotobj.get(), anchored(Vec2(0.5f), {0.0f, 120.0f}, {220.0f, 60.0f}));
    at(ui.animalDetailsObj.get(), anchored(Vec2(0.5f), {200.0f, -70.0f}, {280.0f, 80.0f}));
    text(ui.animalNameTxt, anchored({0.5f, 1.0f}, {0.0f, -20.0f}, {280.0f, 40.0f}), 24, A::middleLeft);
    text(ui.animalDistanceTxt, anchored({0.5f, 0.0f}, {0.0f, 20.0f}, {280.0f, 40.0f}), 24, A::middleLeft);
    text(ui.levelNumberText, anchored({0.0f, 1.0f}, {130.0f, -185.0f}, {220.0f, 40.0f}), 24, A::middleLeft);
    text(ui.helpText2, anchored(Vec2(0.5f), {0.0f, -90.0f}, {700.0f, 50.0f}), 28, A::middleCenter);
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
    SceneObject& target = l.panel("TargetPanel", canvas,
                                  anchored({0.5f, 1.0f}, {0.0f, -45.0f - bannerRoom}, {260.0f, 70.0f}), true);
    ui.targetObj = &target;
    ui.Targettext = &l.text("TargetText", target, fullScreen, "0 / 0", 34);
    ui.ingameDescriptionText = &l.text(
        "IngameDescriptionText", target,
        {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), {600.0f, 40.0f}, {0.0f, -6.0f}}, "", 20);
    SceneObject& timer =
        l.panel("TimerPanel", canvas, anchored({0.0f, 1.0f}, {120.0f, -45.0f}, {180.0f, 70.0f}), true);
    ui.timerObj = &timer;
    ui.timeerText = &l.text("TimerText", timer, fullScreen, "", 34);
    SceneObject& coins =
        l.panel("CoinsPanel", canvas, anchored({0.0f, 1.0f}, {120.0f, -125.0f}, {180.0f, 60.0f}), true);
    ui.totalCoinsTxt = &l.text("TotalCoinsText", coins, fullScreen, "0", 28);

    // The per-animal alert icons and their template.
    SceneObject& alerts = l.element("AlertArea", canvas, fullScreen);
    ui.alertImgParent = &alerts;
    SceneObject& alert =
        l.image("AlertIcon", alerts, anchored(Vec2(0.5f), Vec2(0.0f), Vec2(48.0f)), "AlertIcon").object();
    alert.setActive(false);
    ui.alertImg = &alert;
    SceneObject& chopper = l.panel(
        "ChopperAlert", canvas, anchored({0.5f, 1.0f}, {0.0f, -195.0f - bannerRoom}, {500.0f, 60.0f}), false);
    ui.Chopperalertmessageobj = &chopper;

    // Fire, scope, jump, crouch and the arrows, with the HUD's one-shot sounds.
    PlayControls controls = addPlayControls(e, ui, canvas);
    SceneObject& pause =
        l.button("PauseButton", *controls.panel, anchored({1.0f, 1.0f}, {-280.0f, -60.0f}, Vec2(80.0f)),
                 &UIcontrol::Showpauseset);

    // The infrared view: its control group with the time-left ring, the recharge and the hints.
    SceneObject& infrared =
        l.element("InfraredControl", canvas, anchored({0.0f, 0.5f}, {90.0f, 80.0f}, Vec2(110.0f)));
    ui.infraredButton = &infrared;
    ui.infraredBtn = &l.button("InfraredButton", infrared, fullScreen, &UIcontrol::InfraredBtnClick);
    Image& filler = l.image("InfraredFiller", infrared, fullScreen, "InfraredRing");
    filler.type = Image::Type::filled;
    filler.fillMethod = Image::FillMethod::radial360;
    ui.infraredFiller = &filler;
    infrared.setActive(false);
    // The recharge offers a video once the ad manager is part of the game; until then a tap recharges.
    ui.watchVideoFillerBtn =
        &l.button("RechargeButton", canvas, anchored({0.0f, 0.5f}, {90.0f, -50.0f}, Vec2(90.0f)),
                  &UIcontrol::WatchVideoFiller_Success, "+15 s");
    ui.watchVideoFillerBtn->setActive(false);
    ui.arrowObj =
        &l.image("InfraredArrow", canvas, anchored({0.0f, 0.5f}, {190.0f, 80.0f}, Vec2(70.0f)), "HintArrow")
             .object();
    ui.arrowObj->setActive(false);
    ui.infraredArrow = &l.image("InfraredHelpArrow", canvas,
                                anchored({0.0f, 0.5f}, {190.0f, 170.0f}, Vec2(70.0f)), "HintArrow")
                            .object();
    ui.infraredArrow->setActive(false);
    ui.infraredHelpTxt =
        &l.text("InfraredHelpText", canvas, anchored({0.0f, 0.5f}, {420.0f, 170.0f}, {380.0f, 60.0f}),
                "Tap the infrared button to see the animals.", 24);
    ui.infraredHelpTxt->object().setActive(false);

    // Messages: the sliding help panel, the wave instruction and the first-level help.
    SceneObject& help =
        l.panel("HelpText", canvas, anchored({0.5f, 0.5f}, {0.0f, 190.0f}, {720.0f, 80.0f}), false);
    ui.helpTextObj = &help;
    ui.helpText = &l.text("HelpMessage", help, fullScreen, "", 32);
    SceneObject& waveHelp = l.panel("WaveHelpPanel", canvas,
                                    anchored(Vec2(0.5f), Vec2(0.0f), {640.0f, 240.0f}), false, "Panel", true);
    ui.waveHelpObj = &waveHelp;
    ui.waveHelpTxt =
        &l.text("WaveHelpText", waveHelp, anchored({0.5f, 0.5f}, {0.0f, 40.0f}, {600.0f, 120.0f}), "");
    l.button("WaveHelpOk", waveHelp, anchored({0.5f, 0.0f}, {0.0f, 50.0f}, {180.0f, 64.0f}),
             &UIcontrol::WaveHelpOkBtnClick, "OK");
    // The first-level help leaves the controls under it working.
    SceneObject& firstHelp =
        l.panel("HelpPanel", canvas, anchored(Vec2(0.5f), Vec2(0.0f), {820.0f, 460.0f}), false);
    ui.helpObj = &firstHelp;
    l.text("HelpPanelText", firstHelp, anchored({0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 320.0f}),
           "Look around by dragging on the screen and walk with the stick.\n"
           "Press the scope button to aim, the fire button to shoot.\n"
           "Hunt every target before it escapes.",
           26);
    l.button("HelpClose", firstHelp, anchored({1.0f, 1.0f}, {-40.0f, -40.0f}, Vec2(64.0f)),
             &UIcontrol::CloseHelp, "X");

    // The rescue level's victim: health bar and call for help.
    SceneObject& victim = l.panel(
        "VictimPanel", canvas, anchored({0.5f, 1.0f}, {0.0f, -195.0f - bannerRoom}, {400.0f, 80.0f}), false);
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
        l.element("WaveBanner", canvas, anchored({0.5f, 0.5f}, {0.0f, 100.0f}, {520.0f, 110.0f}));
    auto& patch = banner.add<WaveDisplayPatch>();
    SceneObject& patchPanel = l.element("Patch", banner, fullScreen);
    patch.patch = &patchPanel;
    patch.image = &patchPanel.add<Image>("WavePatch");
    patch.image->raycastTarget = false;
    patch.waveTxt = &l.text("WaveText", patchPanel, fullScreen, "Wave 1", 48);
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
    mapCamera.add<FollowPlayerCam>();
    SceneObject& map =
        l.element("MiniMap", canvas, {Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), Vec2(200.0f), Vec2(-20.0f)});
    map.add<Image>("MiniMap").raycastTarget = false;
    map.add<MiniMapController>();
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
                         anchored({0.5f, 0.5f}, {0.0f, 120.0f}, {800.0f, 70.0f}), tutorialTexts[i], 30);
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
    SceneObject& pauseMenu = l.panel("PauseMenu", canvas, fullScreen, false, "Panel", true);
    ui.Pauseset = &pauseMenu;
    l.text("PauseTitle", pauseMenu, anchored({0.5f, 0.5f}, {0.0f, 150.0f}, {500.0f, 80.0f}), "PAUSED", 48);
    l.button("ResumeButton", pauseMenu, anchored(Vec2(0.5f), {0.0f, 20.0f}, {300.0f, 80.0f}),
             &UIcontrol::Hidepauseset, "RESUME");
    l.button("HomeButton", pauseMenu, anchored(Vec2(0.5f), {0.0f, -90.0f}, {300.0f, 80.0f}),
             &UIcontrol::Gotohomenow, "HOME");

    // The outcome page, for both results. What its NEXT / RETRY plays is the scene's to wire (it knows the
    // levels of the data); the home button leads to the menu.
    SceneObject& page = l.panel("LevelCompletePage", canvas, fullScreen, false, "Panel", true);
    // Dark enough that the HUD and the help text under it do not read through the results.
    page.get<Image>()->color = {0.03f, 0.05f, 0.07f, 0.88f};
    ui.Levelcompleteset = &page;
    ui.headingText =
        &l.text("HeadingText", page, anchored({0.5f, 1.0f}, {0.0f, -90.0f}, {700.0f, 90.0f}), "", 56);
    l.text("KillsLabel", page, anchored(Vec2(0.5f), {-150.0f, 110.0f}, {260.0f, 50.0f}), "Kills", 30);
    ui.Totalkills =
        &l.text("TotalKillsText", page, anchored(Vec2(0.5f), {150.0f, 110.0f}, {260.0f, 50.0f}), "", 30);
    l.text("RewardLabel", page, anchored(Vec2(0.5f), {-150.0f, 50.0f}, {260.0f, 50.0f}), "Reward", 30);
    ui.Totalreward =
        &l.text("TotalRewardText", page, anchored(Vec2(0.5f), {150.0f, 50.0f}, {260.0f, 50.0f}), "", 30);
    l.text("CoinsLabel", page, anchored(Vec2(0.5f), {-150.0f, -10.0f}, {260.0f, 50.0f}), "Coins", 30);
    ui.totalScoreTxt =
        &l.text("TotalScoreText", page, anchored(Vec2(0.5f), {150.0f, -10.0f}, {260.0f, 50.0f}), "", 30);
    // The one page serves both results: its balance is the coin label of each.
    page.add<LevelComplete>().totalCoinsText = ui.totalScoreTxt;
    page.add<LevelFail>().totalCoinsText = ui.totalScoreTxt;
    SceneObject& next =
        l.button("NextButton", page, anchored({0.5f, 0.0f}, {160.0f, 90.0f}, {260.0f, 80.0f}), nullptr);
    ui.Nextbuttontext = &l.text("NextButtonText", next, fullScreen, "NEXT", 30);
    rig.nextButton = next.get<Button>();
    l.button("OutcomeHomeButton", page, anchored({0.5f, 0.0f}, {-160.0f, 90.0f}, {260.0f, 80.0f}),
             &UIcontrol::Gotohomenow, "HOME");
    l.button("WatchVideoButton", page, anchored({0.5f, 0.0f}, {0.0f, 200.0f}, {420.0f, 70.0f}),
             &UIcontrol::Watchvideobuttonclicked, "+200 coins for a video");
    l.button("MoreGamesButton", page, anchored({0.0f, 0.0f}, {120.0f, 60.0f}, {200.0f, 64.0f}),
             &UIcontrol::MoreGamesClick, "MORE GAMES");
    l.button("ShareButton", page, anchored({1.0f, 0.0f}, {-120.0f, 60.0f}, {200.0f, 64.0f}),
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
