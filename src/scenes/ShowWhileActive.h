#pragma once
// Shows an object elsewhere in the scene (a HUD panel) while its own object is active in the hierarchy.
#include "platform/core/Engine.h"

namespace zeph {

class ShowWhileActive : public BehaviourOf<ShowWhileActive> {
public:
    Ref<SceneObject> shown;

    ShowWhileActive() = default;

    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;
};

} // namespace zeph
