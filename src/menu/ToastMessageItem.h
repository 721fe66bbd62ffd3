#pragma once
// One pooled toast: slides up into its resting place, shows its text for two seconds of real time and
// hides itself again, which hands it back to the manager's pool (ToastManager.h).
#include "platform/core/Engine.h"
#include "platform/tween/TweenHandle.h"

#include <string>

namespace zeph {

class Text;

class ToastMessageItem : public BehaviourOf<ToastMessageItem> {
public:
    static constexpr float moveFromPos = -300.0f; // world y the slide starts from (screen pixels)
    static constexpr float moveTime = 0.5f;       // seconds of the slide
    static constexpr float moveDelay = 0.0f;      // seconds before the slide
    static constexpr float showTime = 2.0f;       // real seconds from showing to hiding, slide included

    Ref<Text> toastText; // the label

    ToastMessageItem() = default;
    // Copies the settings; a copy starts with no slide or wait of its own.
    ToastMessageItem(const ToastMessageItem& other);

    void references(RefList& refs) override;

    // Slides the item in with `message` and starts the wait that hides it. The caller shows the object.
    void showToast(const std::string& message);
    // Starts the 2 s real-time wait after which the item goes back to its place, hidden.
    void Disable();
    // Busy: waiting to hide.
    bool isShowing() const { return timer_.isActive(); }

private:
    void returnToPool();

    TweenHandle slide_;
    TweenHandle timer_;
};

} // namespace zeph
