/*
 * Works out from the main camera where across the view an animal is, as a fraction, and sets its
 * icon at that point of the row, measured from the row's centre.
 */
#include "level/AlertStrip.h"

#include "animals/AnimalController.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace zeph {

float AlertStrip::across(const Camera& camera, const Vec3& target) {
    const Vec3 seen = camera.worldToViewportPoint(target);
    if (seen.z > 0.0f) return std::clamp(seen.x, 0.0f, 1.0f);
    // Behind the camera the projection mirrors: the side is the one of the camera's right axis.
    const Transform& t = camera.transform();
    return glm::dot(target - t.position(), t.right()) < 0.0f ? 0.0f : 1.0f;
}

void AlertStrip::lateUpdate() {
    const Camera* camera = Camera::main();
    const RectTransform* row = object().get<RectTransform>();
    if (!camera || !row) return;
    const float width = row->rect().width;
    for (AnimalController* animal : object().engine().findAll<AnimalController>()) {
        SceneObject* icon = animal->alertImg.get();
        // Only active icons that are direct children of this row are moved, since x is in the
        // row's space.
        if (!icon || !icon->activeSelf() || icon->parent() != &object()) continue;
        const RectTransform* box = icon->get<RectTransform>();
        const float half = box ? 0.5f * box->rect().width : 0.0f;
        const float t = across(*camera, animal->transform().position());
        // The icon's own width is taken off so it stays inside: a 400 wide row and a 40 wide icon
        // give x from -180 to 180. A row narrower than its icon centres it.
        const float x = (t - 0.5f) * std::max(0.0f, width - 2.0f * half);
        icon->transform().setLocalPosition({x, 0.0f, 0.0f});
    }
}

} // namespace zeph
