#pragma once
// The row of alert icons under the targets panel. Each animal's icon (its copy of the HUD's alert icon,
// shown while the animal is near) stands in the row where the animal is across the view, or at the row's
// left or right end when the animal is out of sight to that side, so the warning points toward it and
// never covers the aim.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace zeph {

class Camera;

class AlertStrip : public BehaviourOf<AlertStrip> {
public:
    AlertStrip() = default;

    void lateUpdate() override;

    // Where across the row (0 the left end, 1 the right end) an animal at `target` shows for `camera`.
    static float across(const Camera& camera, const Vec3& target);
};

} // namespace zeph
