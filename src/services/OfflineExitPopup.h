#pragma once
// The exit prompt without a picture: Yes quits, No hides it. The game's time runs on behind it.
#include "platform/core/Engine.h"

namespace zeph {

class Button;
class Text;

class OfflineExitPopup : public BehaviourOf<OfflineExitPopup> {
public:
    static constexpr const char* description = "Are you sure yo want to exit ?";

    Ref<Button> yesButton;
    Ref<Button> noButton;
    Ref<Text> descriptionText;

    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;
};

} // namespace zeph
