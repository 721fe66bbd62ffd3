#include "level/MakeMapObject.h"

#include "level/MiniMapController.h"

namespace zeph {

void MakeMapObject::onEnable() {
    if (SceneObject* i = image.get()) MiniMapController::RegisterMapObject(object(), *i);
}

void MakeMapObject::onDisable() {
    MiniMapController::RemoveMapObject(object());
}

void MakeMapObject::onDestroy() {
    MiniMapController::RemoveMapObject(object());
}

} // namespace zeph
