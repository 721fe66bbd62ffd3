#include "content/GameSprites.h"

#include "content/DailyRewardPictures.h"
#include "platform/ui/SpriteRegistry.h"
#include "services/PromotionPictures.h"

#include <memory>
#include <string>

namespace zeph {

namespace {

// Variants of the shapes the game uses.
constexpr int pauseSign = 1;    // button
constexpr int touchControl = 1; // circle
constexpr int mapMarker = 2;    // circle
constexpr int pointsRight = 0, pointsLeft = 1, pointsUp = 2;
constexpr int rimOnly = 1; // frame

} // namespace

void GameSprites::registerAll(SpriteRegistry& registry) {
    using S = SpriteRegistry::Shape;

    for (const char* panel : {"Panel", "Toast", "Loading"})
        registry.add(panel, S::panel);
    for (const char* button : {"StartButton", "ResumeButton", "HomeButton", "NextButton", "OutcomeHomeButton",
                               "WatchVideoButton", "MoreGamesButton", "ShareButton", "InfraredButton",
                               "RechargeButton", "HelpClose", "WaveHelpOk", "PlayButton"})
        registry.add(button, S::button);
    registry.add("PauseButton", S::button, pauseSign);
    for (const char* control : {"Shootbtn", "Zoombtn", "Jumpbtn", "Crouchbtn", "SideStepControl",
                                "PauseControl", "InfraredControl", "JoystickBackground", "JoystickKnob"})
        registry.add(control, S::circle, touchControl);
    registry.add("MapIconAnimal", S::circle, mapMarker);
    registry.add("LeftArrow", S::arrow, pointsLeft);
    registry.add("RightArrow", S::arrow, pointsRight);
    // The hints point at the infrared control: from its right, and from under it.
    registry.add("HintArrow", S::arrow, pointsLeft);
    registry.add("HintArrowUp", S::arrow, pointsUp);

    // The pictograms the controls and panels carry.
    using Y = SpriteRegistry::Symbol;
    registry.add("IconFire", Y::bullet);
    registry.add("IconScope", Y::sight);
    registry.add("IconJump", Y::jumpUp);
    registry.add("IconCrouch", Y::crouchDown);
    registry.add("IconInfrared", Y::eye);
    registry.add("IconPause", Y::pause);
    registry.add("IconCoin", Y::coin);
    registry.add("IconHeart", Y::heart);
    registry.add("IconLeft", Y::chevronLeft);
    registry.add("IconRight", Y::chevronRight);
    registry.add("IconHome", Y::home);
    registry.add("IconResume", Y::play);
    registry.add("MapPlayer", Y::pointer);
    // The backing of the scope's range, the framed pages and the minimap's border.
    registry.add("ScopeRange", S::panel);
    registry.add("PageFrame", S::frame);
    registry.add("MiniMapFrame", S::frame, rimOnly);

    registry.add("Crosshair", S::crosshair);
    registry.add("ScopeOverlay", S::scope);
    registry.add("HealthFill", S::health);
    registry.add("Bloodlevel1", S::blood, 1);
    registry.add("Bloodlevel2", S::blood, 2);
    registry.add("Bloodlevel3", S::blood, 3);
    registry.add("InfraredRing", S::ring);
    registry.add("AlertIcon", S::icon);
    registry.add("WavePatch", S::banner);
    registry.add("MiniMap", S::plain);

    // The menus.
    for (const char* button : {"MenuButton", "LevelOpen", "SoundOn"})
        registry.add(button, S::button);
    for (const char* flat : {"LevelLocked", "SoundOff", "SliderTrack", "SliderFill"})
        registry.add(flat, S::panel);
    registry.add("SliderHandle", S::circle);
    registry.add("SpinnerDot", S::circle);
    // The services' prompts: the dimmed cover, the rating stars and the promotion picture's frame.
    registry.add("Cover", S::plain);
    registry.add("StarSlot", S::circle);
    registry.add("PromotionPicture", S::panel);
    registry.add("MenuBanner", S::banner);

    // The services: the menu ad's frame (the promotion picture is drawn into it once pictures are) and its
    // close button.
    registry.add("MenuAdPicture", S::panel);
    registry.add("MenuAdClose", S::button);

    // The daily-reward popup's pictures, drawn in code.
    DailyRewardPictures::registerAll(registry);
    // The promotions: gold frames, and the studio's games drawn until the promotion document names art.
    registry.add("PromotionFrame", S::panel);
    const int gameTints[] = {0, 2, 1, 3}; // this game, safari, arctic, the sequel
    for (int i = 0; i < 4; ++i)
        registry.addPicture("InternalAd" + std::to_string(i),
                            std::make_shared<Picture>(PromotionPictures::drawn(640, 360, gameTints[i])));
    registry.addPicture("MoreGamesIconPicture1",
                        std::make_shared<Picture>(PromotionPictures::drawn(128, 128, 2)));
    registry.addPicture("MoreGamesIconPicture2",
                        std::make_shared<Picture>(PromotionPictures::drawn(128, 128, 1)));
}

} // namespace zeph
