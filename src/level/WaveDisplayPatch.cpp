/*
 * Runs the wave banner as one routine: EnableNow fills in the parts left unset, makes picture and
 * text transparent and starts show(), which brings the panel in, holds it and takes it out. The
 * steps are timed by waits, and the panel is fetched again after each one, since it may be gone by
 * then.
 */
#include "level/WaveDisplayPatch.h"

#include "level/LevelsController.h"
#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"

namespace zeph {

namespace {
// Canvas units the banner travels from the left and to the right of its place.
constexpr float slideDistance = 1000.0f;
} // namespace

WaveDisplayPatch::WaveDisplayPatch() {
    bind("EnableNow", &WaveDisplayPatch::EnableNow);
}

void WaveDisplayPatch::references(RefList& refs) {
    refs.remap(patch, image, waveTxt);
}

void WaveDisplayPatch::EnableNow() {
    findParts();
    // Zero seconds: the alpha must be 0 already when show() fades it to 1.
    fade(0.0f, 0.0f);
    startRoutine(show());
}

void WaveDisplayPatch::findParts() {
    SceneObject* p = patch.get();
    if (!p) return;
    if (!image) image = p->get<Image>();
    if (!waveTxt) waveTxt = p->getInChildren<Text>(true);
}

void WaveDisplayPatch::fade(float alpha, float seconds) {
    // Game time: the banner holds still while the game is paused.
    if (Image* i = image.get()) i->crossFadeAlpha(alpha, seconds, false);
    if (Text* t = waveTxt.get()) t->crossFadeAlpha(alpha, seconds, false);
}

Routine WaveDisplayPatch::show() {
    co_await wait(1.0f);
    if (SceneObject* p = patch.get()) {
        fade(1.0f, _time);
        p->setActive(true);
        // The id counts from 0, so id 2 reads "Wave 3"; without a level controller the banner
        // reads "Wave 1".
        const int wave = LevelsController::_instance ? LevelsController::_instance->currentWaveID : 0;
        if (Text* t = waveTxt.get()) t->text = "Wave " + std::to_string(wave + 1);
        Vec3 from = p->transform().localPosition();
        from.x = -slideDistance;
        Tween::moveFrom(*p, from, _time, Space::self).ease(Ease::easeInQuad);
    }
    // Counted from the start of the slide in: with _time at 0.5 the banner rests for 1.5 s.
    co_await wait(2.0f);
    if (SceneObject* p = patch.get()) {
        Vec3 to = p->transform().localPosition();
        to.x = slideDistance;
        Tween::move(*p, to, _time, Space::self).ease(Ease::easeOutQuad);
        fade(0.0f, _time);
    }
    co_await wait(2.0f * _time);
    if (SceneObject* p = patch.get()) {
        p->setActive(false);
        // The slide out left x at 1000; the next run takes its y and z from this position.
        p->transform().setLocalPosition({0.0f, p->transform().localPosition().y, 0.0f});
    }
}

} // namespace zeph
