#include "menu/ToastMessageItem.h"

#include "platform/core/RefList.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace zeph {

ToastMessageItem::ToastMessageItem(const ToastMessageItem& other)
    : BehaviourOf<ToastMessageItem>(other), toastText(other.toastText) {}

void ToastMessageItem::references(RefList& refs) {
    refs.remap(toastText);
}

void ToastMessageItem::showToast(const std::string& message) {
    // A second show of a busy item starts over rather than stacking slides and waits.
    slide_.cancel();
    timer_.cancel();
    if (auto* rect = object().get<RectTransform>()) rect->layout();
    Vec3 from = transform().position();
    from.y = moveFromPos;
    // The slide runs on real time like the wait: at time scale 0 (paused) a game-time slide would keep the
    // message below the screen for its whole life.
    slide_ = Tween::moveFrom(object(), from, moveTime, Space::world)
                 .delay(moveDelay)
                 .ease(Ease::easeInOutBack)
                 .ignoreTimeScale();
    if (Text* label = toastText.get()) label->text = message;
    Disable();
}

void ToastMessageItem::Disable() {
    timer_.cancel();
    // A real-time value tween rather than a routine: the wait must run on while the game is paused and also
    // while a parent panel is hidden, or the item would stay busy and be lost to the pool.
    timer_ = Tween::value(object(), 0.0f, 1.0f, showTime, [](float) {}).ignoreTimeScale().onComplete([this] {
        returnToPool();
    });
}

void ToastMessageItem::returnToPool() {
    slide_.cancel();
    if (auto* rect = object().get<RectTransform>()) rect->setAnchoredPosition(Vec2(0.0f));
    object().setActive(false);
}

} // namespace zeph
