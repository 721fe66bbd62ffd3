#include "level/MiniMapController.h"

#include "level/FollowPlayerCam.h"
#include "level/Minimap.h"
#include "platform/core/RefList.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "player/playercontroller.h"

#include <algorithm>

namespace zeph {

MiniMapController::MiniMapController() {
    bind("FindPlayer", &MiniMapController::FindPlayer);
}

MiniMapController::MiniMapController(const MiniMapController& other)
    : BehaviourOf(other), playerPos(other.playerPos), mapCamera(other.mapCamera), truckIcon(other.truckIcon),
      setP(other.setP), canvas(other.canvas) {
    bind("FindPlayer", &MiniMapController::FindPlayer);
}

void MiniMapController::onEnable() {
    Engine& engine = object().engine();
    Camera* found = nullptr;
    if (FollowPlayerCam* f = FollowPlayerCam::_instance) found = f->object().get<Camera>();
    if (!found)
        for (Minimap* m : engine.findAll<Minimap>())
            if ((found = m->object().get<Camera>())) break;
    if (found) mapCamera = found;
}

void MiniMapController::start() {
    callLater("FindPlayer", playerDelay);
}

void MiniMapController::FindPlayer() {
    if (playercontroller* body = playercontroller::Obj) playerPos = &body->object();
}

void MiniMapController::update() {
    if (!playerPos || !mapCamera) return;
    // Entries whose owner went without removing itself would keep a stray icon: drop them here.
    std::erase_if(mapObjects, [](MapObject& m) {
        if (m.owner) return false;
        if (SceneObject* icon = m.icon.get()) icon->engine().destroy(*icon);
        return true;
    });
    for (MapObject& m : mapObjects)
        if (SceneObject* icon = m.icon.get()) place(*icon, *m.owner);
}

void MiniMapController::place(SceneObject& icon, const SceneObject& owner) {
    const Vec3 p = mapCamera->worldToViewportPoint(owner.transform().position());
    if (icon.parent() != &object()) icon.setParent(&object(), false);

    const RectTransform* panel = object().get<RectTransform>();
    if (!panel) return;
    const auto corners = panel->worldCorners();
    const Vec3& c0 = corners[0]; // lower left
    const Vec3& c1 = corners[1]; // upper left
    const Vec3& c2 = corners[2]; // upper right
    const Rect r = panel->rect();
    const float x = std::clamp(p.x * r.width + c0.x, c0.x, c2.x);
    const float y = std::clamp(p.y * r.height + c0.y, c0.y, c1.y);

    // x and y are points of the panel in world space: the icon is placed there, on the panel's plane.
    Vec3 local = object().transform().inverseTransformPoint({x, y, c0.z});
    local.z = 0.0f;
    icon.transform().setLocalPosition(local);
    icon.transform().setLocalScale(Vec3(iconScale));
}

void MiniMapController::RegisterMapObject(SceneObject& owner, const SceneObject& image) {
    // Never a root of its own: a root icon could be destroyed by its owner's removal while the scene's
    // roots are being torn down. A template without a parent lends the owner as the icon's first home.
    SceneObject* home = image.parent() ? image.parent() : &owner;
    SceneObject& icon = owner.engine().copyOf(image, home);
    icon.setActive(true);
    mapObjects.push_back({&icon, &owner});
}

void MiniMapController::RemoveMapObject(const SceneObject& owner) {
    std::erase_if(mapObjects, [&owner](MapObject& m) {
        if (m.owner.get() != &owner) return false;
        if (SceneObject* icon = m.icon.get()) icon->engine().destroy(*icon);
        return true;
    });
}

void MiniMapController::references(RefList& refs) {
    refs.remap(playerPos, mapCamera, truckIcon, setP, canvas);
}

} // namespace zeph
