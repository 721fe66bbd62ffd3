#pragma once
// The scope's magnification. Every gun's scope magnifies by its own figure (the shop's zoom figure), which
// the level gives it as its aim field of view; while the player aims, the zoom slider raises that by up to
// `sliderGain` times, from the slider's foot to its top. Out of the scope nothing changes.
//
// Magnification is taken against the hip view: a scope of m× shows what the hip field of view f shows
// in a field of view of 2·atan(tan(f/2)/m).
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class genericShooter;
class ZoomScript;

class ScopeZoom : public BehaviourOf<ScopeZoom> {
public:
    static constexpr float sliderGain = 2.0f; // the slider at its top doubles a scope's magnification

    Ref<ZoomScript> slider;
    Ref<SceneObject> knob; // the slider's visible knob, moved along its track with the slider's handle

    ScopeZoom() = default;

    void update() override;
    void references(RefList& refs) override;

    // Field of view (degrees) that magnifies the view of `normalFov` by `magnification` (at least 1).
    static float fieldOfViewFor(float normalFov, float magnification);
    // How much a view of `fov` magnifies one of `normalFov`.
    static float magnificationOf(float normalFov, float fov);
    // Where the slider stands, 0 at its foot to 1 at its top.
    static float sliderShare(const ZoomScript& slider);
    // The gun the player holds, if any.
    static genericShooter* activeGun();

private:
    float baseFieldOfView(genericShooter& gun);
    void placeKnob();

    // Each gun's aim field of view as the level built it, the slider at its foot: baseFovs_[i] is that of
    // baseGuns_[i].
    std::vector<Ref<genericShooter>> baseGuns_;
    std::vector<float> baseFovs_;
};

} // namespace zeph
