#pragma once
// The star-rating prompt: five stars, then the rate button for four or five, the continue button below.
// Rate opens the store page (`rateApp`, the ad manager's RateApp) and closes with the shrink animation.
#include "platform/core/Engine.h"

#include <functional>
#include <vector>

namespace zeph {

class AdManagerConfig;
class Text;

class RatePopUp : public BehaviourOf<RatePopUp> {
public:
    Ref<SceneObject> Bg; // the backdrop image, faded in
    Ref<SceneObject> popup;
    Ref<SceneObject> tapToContinueBtn;
    Ref<SceneObject> rateBtn;
    Ref<Text> rateDescription;
    std::vector<Ref<SceneObject>> stars; // the filled stars, in order
    std::function<void()> onCloseRateCallback;
    std::function<void()> rateApp;
    const AdManagerConfig* config = nullptr; // the registry's, for the description

    RatePopUp();

    void onEnable() override;
    void references(RefList& refs) override;

    void Initialize(std::function<void()> closeCallback) { onCloseRateCallback = std::move(closeCallback); }
    // 1 to 5; anything outside shows no star (or all of them) and never reads past the list.
    void StarClicked(int index);
    void RateYes();
    void RateClose();
    void CloseMe();

private:
    bool shownBefore_ = false;
};

// The entrance both prompts share: the backdrop transparent at once, then faded in over 0.5 s, the panel
// grown from nothing over 1 s.
void growPopup(SceneObject* background, SceneObject* panel);
// The exit: the panel shrinks over 0.2 s and `then` runs 0.3 s after the start.
void shrinkPopup(Behaviour& owner, SceneObject* panel, const char* then);
// Hides the prompt at once (its pending close too), gives the panel back its own scale and runs `callback`.
void closePopup(Behaviour& prompt, SceneObject* panel, const std::function<void()>& callback);

} // namespace zeph
