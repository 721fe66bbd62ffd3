#pragma once
// The services of the loading scene, kept across every later scene load: the object "Services" with the
// start-up script, and "ServicesCanvas", drawn over every scene, with the prompts (each hidden until the
// services show it). Names scenarios tap (paths from ServicesCanvas):
//   PrivacyPopup: PrivacyText, AcceptButton, PrivacyPolicyButton, TermsOfUseButton
//   NetworkErrorPopup: NetworkErrorText, RetryButton, ExitButton
//   LiveVersionPopup: DescriptionText, UpdateButton, CancelButton
//   PermissionDialog: QuestionText, AllowButton, DenyButton, DontAskButton
//   RatePopup: RatePanel (RateDescriptionText, Star1..Star5 each with StarFill, RateButton,
//              TapToContinueButton, RateCloseButton)
//   SharePopup: SharePanel (ShareDescriptionText, ShareButton, ShareCloseButton)
//   ExitPage: ExitAdImage, ExitYesButton, ExitNoButton, ExitMoreGamesButton
//   OfflineExitPopup: OfflineExitText, OfflineExitYesButton, OfflineExitNoButton
#include "platform/core/Engine.h"

namespace zeph {

class AdManager;
class GameInit;
class SceneObject;
struct GameCatalog;

// Builds both under an open build; `loadingPage` is the loading scene's panel, which the script shows
// and hides.
GameInit& buildServices(Engine& engine, const GameCatalog& catalog, SceneObject& loadingPage);
// Hands the rate, share, exit and offline exit prompts built there to the ad manager, which shows them.
void connectPrompts(Engine& engine, AdManager& manager);

} // namespace zeph
