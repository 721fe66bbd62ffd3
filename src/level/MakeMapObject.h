#pragma once
// Puts its object on the minimap while it is enabled: registers an icon copied from `image` and removes
// it again when disabled or destroyed.
#include "platform/core/Engine.h"

namespace zeph {

class MakeMapObject : public BehaviourOf<MakeMapObject> {
public:
    Ref<SceneObject> image; // the icon template for this object

    MakeMapObject() = default;

    void references(RefList& refs) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

} // namespace zeph
