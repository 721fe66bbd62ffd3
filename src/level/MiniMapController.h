#pragma once
// The minimap: only the icon list and icon removal so far; registering, map camera and placing come later.
#include "level/MapObject.h"
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class MiniMapController : public BehaviourOf<MiniMapController> {
public:
    // Shared by all scenes; entries of destroyed objects read as empty.
    static inline std::vector<MapObject> mapObjects;

    MiniMapController() = default;

    // Destroys the icons of every entry of `owner` and drops those entries.
    static void RemoveMapObject(const SceneObject& owner);
};

} // namespace zeph
