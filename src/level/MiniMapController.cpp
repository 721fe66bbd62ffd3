#include "level/MiniMapController.h"

namespace zeph {

void MiniMapController::RemoveMapObject(const SceneObject& owner) {
    std::erase_if(mapObjects, [&owner](MapObject& m) {
        if (m.owner.get() != &owner) return false;
        if (SceneObject* icon = m.icon.get()) icon->engine().destroy(*icon);
        return true;
    });
}

} // namespace zeph
