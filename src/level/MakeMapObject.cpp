/*
 * Ties an object's minimap icon to its enabled state through MiniMapController's static registry.
 */
#include "level/MakeMapObject.h"

#include "level/MiniMapController.h"
#include "platform/core/RefList.h"

namespace zeph {

void MakeMapObject::onEnable() {
    if (SceneObject* i = image.get()) MiniMapController::RegisterMapObject(object(), *i);
}

void MakeMapObject::onDisable() {
    MiniMapController::RemoveMapObject(object());
}

void MakeMapObject::onDestroy() {
    // Harmless after onDisable(): removal matches by owner and then finds nothing.
    MiniMapController::RemoveMapObject(object());
}

void MakeMapObject::references(RefList& refs) {
    refs.remap(image);
}

} // namespace zeph
