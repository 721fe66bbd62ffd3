#pragma once
// The share prompt: Share runs the ad manager's Share (`share`) and closes at once; the close control
// closes with the shrink animation.
#include "platform/core/Engine.h"

#include <functional>

namespace zeph {

class AdManagerConfig;
class Text;

class SharePopUp : public BehaviourOf<SharePopUp> {
public:
    Ref<SceneObject> Bg;
    Ref<SceneObject> popup;
    Ref<Text> shareDescription;
    std::function<void()> onCloseRateCallback;
    std::function<void()> share;
    const AdManagerConfig* config = nullptr;

    SharePopUp();

    void onEnable() override;
    void references(RefList& refs) override;

    void Initialize(std::function<void()> callback) { onCloseRateCallback = std::move(callback); }
    void ShareYes();
    void ShareClose();
    void CloseMe();

private:
    bool shownBefore_ = false;
};

} // namespace zeph
