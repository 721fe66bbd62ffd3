#pragma once
// The loading scene and the menu scene "MainMenu", laid out for the 1280x720 canvas. Every control has a
// stable object name that scenarios tap or read (paths from the canvas):
//
// loading scene     LoadingCanvas/LoadingPanel (Spinner, LoadingText); Services (GameInit) and ServicesCanvas
// (ServicesScene.h) MainMenu          MenuCanvas/...
//   main page       MenuPage: PlayButton, ShopButton, SettingsButton, RateButton, ShareButton,
//                   MoreGamesButton, CoinsPanel/TotalCoinsText, and the promotions (PromotionBuilder.h)
//   level selection LevelSelectionPage: LevelStrip/Level1..LevelN (each with Badge/LevelNumberText,
//                   Badge/LevelThemeText and Lock), PreviousPageButton, NextPageButton, LevelBackButton,
//                   LevelCoinsPanel/LevelCoinsText
//   gun shop        UpgradeGunsPage: PreviousGunButton, NextGunButton, BuyButton, SelectButton,
//                   ShopBackButton, GunNameText, PricePanel/PriceText, ShopCoinsPanel/ShopCoinsText,
//                   GunDetailsPanel/MagazineText, AccuracyText, FireRateText, ZoomText
//   settings        SettingsPage/SettingsPanel: SoundButton (SoundButtonLabel), SensitivitySlider,
//                   SensitivityValueText, SettingsCoinsText, SettingsRateButton, SettingsMoreGamesButton,
//                   CloseSettingsButton
//   over all pages  InternalAdPanel (PromotionBuilder.h), LevelLoadingPanel (LoadingText), ToastManager
// and in the world the gun display GunsUpgradeSet (GunStand, DisplayGun0..DisplayGun9, GunSparkle) and the
// camera rig CameraBob/CameraPivot/MainCamera orbiting CameraTarget.
#include "platform/core/Engine.h"

namespace zeph {

struct GameCatalog;

// The loading scene with the services (ServicesScene.h) kept across every later load.
void buildLoadingScene(Engine& engine, const GameCatalog& catalog);
// The menu over the catalogue's levels (one button each) and guns (one shop slot each, up to ten).
void buildMenuScene(Engine& engine, const GameCatalog& catalog);

} // namespace zeph
