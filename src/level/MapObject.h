#pragma once
#include "platform/core/SceneObject.h"

namespace zeph {

// One icon on the minimap and the scene object it stands for. Either reads as empty once destroyed.
struct MapObject {
    Ref<SceneObject> icon;
    Ref<SceneObject> owner;
};

} // namespace zeph
