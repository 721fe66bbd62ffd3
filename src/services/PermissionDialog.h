#pragma once
// The game's own Allow / Deny / Don't ask dialog for runtime permissions: while it exists the device asks
// through it. One question at a time; the answer is given once.
#include "platform/core/Engine.h"

#include <functional>
#include <string>

namespace zeph {

class Button;
class Text;
enum class PermissionAnswer;

class PermissionDialog : public BehaviourOf<PermissionDialog> {
public:
    Ref<SceneObject> panel; // shown while a question is open
    Ref<Text> questionText;
    Ref<Button> allowButton;
    Ref<Button> denyButton;
    Ref<Button> dontAskButton;

    void awake() override;
    void onDestroy() override;
    void references(RefList& refs) override;

    // Shows the dialog for `permission`; `answer` gets the player's choice.
    void Ask(const std::string& permission, std::function<void(PermissionAnswer)> answer);

private:
    void answer(PermissionAnswer a);

    std::function<void(PermissionAnswer)> answer_;
};

} // namespace zeph
