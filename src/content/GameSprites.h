#pragma once
// The game's interface sprites: registerAll() gives every sprite id the scenes set on their images a shape
// the interface draws:
//   "Panel", "Toast", "Loading"          panels (backdrops, toasts, the loading cover)
//   "StartButton", "ResumeButton", ...   buttons; "PauseButton" shows a pause sign
//   "Shootbtn", "Zoombtn", "Jumpbtn", "Crouchbtn", "JoystickBackground", "JoystickKnob"
//                                        see-through touch controls
//   "LeftArrow", "RightArrow", "HintArrow"   arrows pointing their way
//   "Crosshair", "ScopeOverlay", "HealthFill", "Bloodlevel1".."Bloodlevel3" (light to heavy)
//   "InfraredRing", "AlertIcon", "WavePatch", "MapIconAnimal"
//   "MiniMap"                            plain until its camera's picture arrives
//   "MenuButton", "LevelOpen", "SoundOn" the menus' buttons; "LevelLocked", "SoundOff" their flat states
//   "MenuBanner", "SliderTrack", "SliderFill", "SliderHandle", "SpinnerDot"
//   "MenuAdPicture", "MenuAdClose"      the menu ad's frame and close button
//   "Daily..."                           the daily-reward popup's pictures (DailyRewardPictures.h)
//   "PromotionFrame", "InternalAd0".."InternalAd3", "MoreGamesIconPicture1", "MoreGamesIconPicture2"
//                                        the promotions' frames and their drawn pictures
namespace zeph {

class SpriteRegistry;

class GameSprites {
public:
    static void registerAll(SpriteRegistry& registry);
};

} // namespace zeph
