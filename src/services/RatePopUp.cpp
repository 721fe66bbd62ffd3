/*
 * Drives the star-rating prompt and defines the entrance and exit helpers that the share prompt
 * uses too. Enabling the prompt plays the entrance with the stars hidden, and a star click then
 * chooses which button shows. RateYes and RateClose both go through shrinkPopup, which queues
 * CloseMe by name, so the constructor has to bind that name. CloseMe ends in closePopup, which
 * hides the prompt and runs the callback.
 */
#include "services/RatePopUp.h"

#include "cloud/CloudController.h"
#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/AdManagerConfig.h"

#include <algorithm>

namespace zeph {

void growPopup(SceneObject* background, SceneObject* panel) {
    if (background)
        if (Graphic* g = background->get<Graphic>()) {
            g->color.a = 0.0f;
            // The tween holds a Ref rather than the raw pointer, so a step that comes after the
            // graphic has gone writes nothing.
            Tween::value(*background, 0.0f, 1.0f, 0.5f, [ref = Ref<Graphic>(g)](float a) {
                if (Graphic* live = ref.get()) live->color.a = a;
            });
        }
    if (panel) {
        panel->transform().setLocalScale(Vec3(1.0f));
        Tween::scaleFrom(*panel, Vec3(0.0f), 1.0f).ease(Ease::easeOutBack);
    }
}

void shrinkPopup(Behaviour& owner, SceneObject* panel, const char* then) {
    if (panel) Tween::scale(*panel, Vec3(0.0f), 0.2f).ease(Ease::linear);
    owner.callLater(then, 0.3f);
}

void closePopup(Behaviour& prompt, SceneObject* panel, const std::function<void()>& callback) {
    // A close still queued by shrinkPopup would otherwise run the callback a second time.
    prompt.cancelCalls("CloseMe");
    prompt.object().setActive(false);
    if (panel) {
        Tween::cancel(*panel);
        panel->transform().setLocalScale(Vec3(1.0f));
    }
    // Last, so a callback that shows the prompt again is not undone by the steps above.
    if (callback) callback();
}

RatePopUp::RatePopUp() {
    bind("CloseMe", &RatePopUp::CloseMe);
}

void RatePopUp::onEnable() {
    // `config` has to be set before the first enabling, since the text is not filled again later.
    if (!shownBefore_) {
        shownBefore_ = true;
        if (Text* t = rateDescription.get()) t->text = (config ? config->rateData.description : "") + " ";
        if (SceneObject* b = tapToContinueBtn.get()) b->setActive(false);
        if (SceneObject* b = rateBtn.get()) b->setActive(false);
    }
    growPopup(Bg.get(), popup.get());
    for (auto& star : stars)
        if (SceneObject* s = star.get()) s->setActive(false);
}

void RatePopUp::StarClicked(int index) {
    const bool rate = index >= 4;
    if (SceneObject* b = rate ? tapToContinueBtn.get() : rateBtn.get()) b->setActive(false);
    if (SceneObject* b = rate ? rateBtn.get() : tapToContinueBtn.get()) b->setActive(true);
    // With five stars, 7 lights all five and -2 lights none.
    const int shown = std::clamp(index, 0, static_cast<int>(stars.size()));
    for (int i = 0; i < shown; ++i)
        if (SceneObject* s = stars[i].get()) s->setActive(true);
}

void RatePopUp::RateYes() {
    if (rateApp) rateApp();
    RateClose();
    CloudController::logButtonClick("RateYes_RatePopUp");
}

void RatePopUp::RateClose() {
    shrinkPopup(*this, popup.get(), "CloseMe");
}

void RatePopUp::CloseMe() {
    closePopup(*this, popup.get(), onCloseRateCallback);
}

void RatePopUp::references(RefList& refs) {
    refs.remap(Bg, popup, tapToContinueBtn, rateBtn, rateDescription, stars);
}

} // namespace zeph
