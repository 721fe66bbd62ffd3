#pragma once
// Keeps a box out of sight while the text it shows is empty: a countdown panel in a level that counts
// nothing shows no empty frame. The box is shown again as soon as something writes the text.
#include "platform/core/Engine.h"

namespace zeph {

class Text;

class HideWhileBlank : public BehaviourOf<HideWhileBlank> {
public:
    Ref<Text> text;
    Ref<SceneObject> box; // shown while `text` has something to say

    HideWhileBlank() = default;

    void lateUpdate() override;
    void references(RefList& refs) override;
};

} // namespace zeph
