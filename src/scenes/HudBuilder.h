#pragma once
// The in-level HUD of a level scene on the 1280x720 canvas of the movement stick: the HUD controller with
// every panel, text and button it drives (level description with its start button, play controls, targets,
// timer, help messages, wave help, first-level help, infrared controls, pause menu, loading cover, the
// outcome page), the wave banner, the tutorial (hidden), the toast manager, the minimap panel with its
// top-down camera, and the victim's health bar and call text (hidden unless a rescue level uses them).
// Every element has a stable object name that scenarios tap or read:
//   play controls    Shootbtn (press and release), Zoombtn, Jumpbtn (press and release), Crouchbtn,
//                    LeftArrow and RightArrow (press and release), JoystickBg (drag), PauseButton
//   before play      StartButton (in LevelDescription, with LevelDescriptionText)
//   infrared view    InfraredButton, RechargeButton
//   messages         WaveHelpOk (in WaveHelpPanel), HelpClose (in HelpPanel, the first-level help)
//   pause menu       ResumeButton, HomeButton (in PauseMenu)
//   outcome page     NextButton, OutcomeHomeButton, WatchVideoButton, MoreGamesButton, ShareButton,
//                    GameOverAd/GameOverAdButton (in LevelCompletePage)
//   texts            TargetText, IngameDescriptionText, TimerText, TotalCoinsText, HelpText/HelpMessage
//                    (the sliding message), HelpText2, WaveHelpText, InfraredHelpText, HeadingText,
//                    NextButtonText, TotalKillsText, TotalRewardText, TotalScoreText, WaveText,
//                    VictimHelpText, LevelNumber
//   other objects    HUD/Crosshair, LoadingCover, MiniMap, WaveBanner, Tutorial (TutorialText0..8),
//   ToastManager,
//                    VictimPanel
#include "platform/core/Engine.h"
#include "scenes/PlayerRigBuilder.h"

namespace zeph {

class Button;
class Image;
class Text;
class UIcontrol;

struct HudRig {
    SceneObject* hudObject = nullptr; // "HUD", carrying the UIcontrol
    UIcontrol* hud = nullptr;
    SceneObject* canvas = nullptr;      // the HUD canvas
    SceneObject* mapIcon = nullptr;     // icon template of an animal on the minimap (inactive)
    SceneObject* victimPanel = nullptr; // "VictimPanel", inactive: a rescue level shows it
    Image* victimFiller = nullptr;      // the victim's health bar, in it
    Text* victimHelp = nullptr;         // the victim's call for help, in it
    // "Tutorial", inactive and not yet woken, so the scene has no tutorial: a scene that wants one activates
    // it while building (it wakes, publishes itself and hides) and shows it when play starts.
    SceneObject* tutorial = nullptr;
    Button* startButton = nullptr; // the level description's START
    // The outcome page's NEXT / RETRY. The HUD gives it no action: the scene says what plays next.
    Button* nextButton = nullptr;
};

// Builds the HUD for a player rig and its stick (see PlayerRigBuilder.h). Call inside an engine build.
HudRig buildHud(Engine& engine, const PlayerRig& player, const JoystickRig& joystick);
// Gives the HUD's ambience loop the sound of a theme ("forest", "snow", "desert").
void setAmbience(const HudRig& hud, const std::string& theme);

} // namespace zeph
