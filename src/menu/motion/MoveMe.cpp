/*
 * Each showing cancels the old tweens, puts the elements back at their recorded rest places and
 * starts one delayed tween per element towards them. rest_ runs parallel to `button`, and
 * entrance_ holds the handles that entering() asks. The fade of the whole set is separate:
 * onEnable clears the group's alpha and update() raises it.
 */
#include "menu/motion/MoveMe.h"

#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace zeph {

void MoveMe::references(RefList& refs) {
    refs.remap(button, canvasGroup);
}

void MoveMe::onCopied() {
    // A copy has elements and tweens of its own, so the places and handles taken over from the
    // source are dropped and measured anew.
    rest_.clear();
    restTaken_ = false;
    entrance_.clear();
}

void MoveMe::awake() {
    canvasGroup = object().get<CanvasGroup>();
    takeRestPlaces();
}

void MoveMe::takeRestPlaces() {
    if (restTaken_) return;
    restTaken_ = true;
    rest_.clear();
    for (auto& ref : button) {
        Rest r;
        if (SceneObject* element = ref.get()) {
            r.position = element->transform().localPosition();
            r.scale = element->transform().localScale();
        }
        // A missing element still gets a default entry, which keeps rest_[i] matched to button[i].
        rest_.push_back(r);
    }
}

void MoveMe::onEnable() {
    if (canvasGroup) canvasGroup->alpha = 0.0f;
    for (const TweenHandle& h : entrance_)
        h.cancel();
    entrance_.clear();
    takeRestPlaces();
    // Elements added after the rest places were taken have no entry and are left out of the
    // entrance.
    for (std::size_t i = 0; i < button.size() && i < rest_.size(); ++i) {
        SceneObject* element = button[i].get();
        if (!element) continue;
        const Rest& r = rest_[i];
        element->transform().setLocalPosition(r.position);
        element->transform().setLocalScale(r.scale);
        TweenHandle h;
        if (tweenTypee == TweenType::movable) {
            // Just one coordinate is replaced: at rest (40, 10, 0) with x = -500 the slide starts
            // at (-500, 10, 0).
            Vec3 from = r.position;
            if (axis == MoveAxis::X)
                from.x = static_cast<float>(x);
            else
                from.y = static_cast<float>(y);
            h = Tween::moveFrom(*element, from, time, Space::self);
        } else {
            h = Tween::scaleFrom(*element, Vec3(0.0f, 0.0f, r.scale.z), time);
        }
        h.ease(easetype).delay(static_cast<float>(i + 1) * stagger);
        entrance_.push_back(h);
    }
}

void MoveMe::update() {
    if (!canvasGroup) return;
    // The set fades in over one second of game time and then holds.
    canvasGroup->alpha = std::min(1.0f, canvasGroup->alpha + Time::deltaTime());
}

void MoveMe::onDisable() {
    if (tweenTypee != TweenType::movable || axis != MoveAxis::X || button.empty()) return;
    if (SceneObject* first = button.front().get())
        first->transform().setLocalPosition(Vec3(0.0f, static_cast<float>(y), 0.0f));
}

bool MoveMe::entering() const {
    return std::any_of(entrance_.begin(), entrance_.end(), [](const TweenHandle& h) { return h.isActive(); });
}

} // namespace zeph
