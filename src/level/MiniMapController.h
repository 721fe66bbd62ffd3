#pragma once
// The minimap panel in the HUD corner. Registered objects (animals with a MakeMapObject) each get an icon;
// every frame the icons are placed on the panel where the map camera sees their owners, held on the
// panel's edge when the owner is out of the camera's view.
#include "level/MapObject.h"
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class Camera;

class MiniMapController : public BehaviourOf<MiniMapController> {
public:
    static constexpr float playerDelay = 1.0f; // seconds after start
    static constexpr float iconScale = 0.75f;

    // Shared by all scenes; entries of destroyed objects read as empty.
    static inline std::vector<MapObject> mapObjects;

    Ref<SceneObject> playerPos; // the player body, taken 1 s after start
    Ref<Camera> mapCamera;      // the top-down camera, found when enabled (kept when none is found)
    Ref<SceneObject> truckIcon;
    Ref<SceneObject> setP;
    Ref<SceneObject> canvas;

    MiniMapController();
    MiniMapController(const MiniMapController& other);

    void references(RefList& refs) override;
    void onEnable() override;
    void start() override;
    void update() override;
    void FindPlayer();

    // Copies `image` (made active) as the icon of `owner` and adds the entry. The copy goes under the
    // template's parent, or under `owner` when the template has none; the panel moves it under itself on
    // its next frame.
    static void RegisterMapObject(SceneObject& owner, const SceneObject& image);
    // Destroys the icons of every entry of `owner` and drops those entries.
    static void RemoveMapObject(const SceneObject& owner);

private:
    void place(SceneObject& icon, const SceneObject& owner);
};

} // namespace zeph
