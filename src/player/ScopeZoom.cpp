/*
 * Rewrites the held gun's aimFOV on each update from the gun's original figure and the slider's
 * position; the gun then eases its camera toward that value while aiming. The original figure is
 * remembered per gun, since aimFOV itself is overwritten here.
 */
#include "player/ScopeZoom.h"

#include "platform/core/RefList.h"
#include "platform/ui/RectTransform.h"
#include "player/GenericShooter_Assault.h"
#include "player/ZoomScript.h"
#include "player/genericShooter.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {

float halfTan(float degrees) {
    return std::tan(glm::radians(0.5f * degrees));
}

} // namespace

float ScopeZoom::fieldOfViewFor(float normalFov, float magnification) {
    const float m = std::max(1.0f, magnification);
    // Magnification divides the tangent of the half angle, not the angle: 60 degrees at 2x gives 2
    // * atan(0.577 / 2), about 32.2 degrees.
    return 2.0f * glm::degrees(std::atan(halfTan(normalFov) / m));
}

float ScopeZoom::magnificationOf(float normalFov, float fov) {
    const float t = halfTan(fov);
    return t > 0.0f ? halfTan(normalFov) / t : 1.0f;
}

float ScopeZoom::sliderShare(const ZoomScript& slider) {
    // The same product that ZoomScript scales ZoomValue by: with Height_Max 0.8 the top is 16, so
    // a ZoomValue of 8 is a share of 0.5.
    const float top = 2.0f * 10.0f * slider.Height_Max; // the value at the top of the track
    if (top <= 0.0f) return 0.0f;
    return std::clamp(static_cast<float>(slider.ZoomValue) / top, 0.0f, 1.0f);
}

genericShooter* ScopeZoom::activeGun() {
    if (GenericShooter_Assault::myScript) return GenericShooter_Assault::myScript;
    return genericShooter::myScript;
}

float ScopeZoom::baseFieldOfView(genericShooter& gun) {
    if (baseFovs_.size() != baseGuns_.size()) baseFovs_.assign(baseGuns_.size(), 0.0f); // a copy knows none
    for (std::size_t i = 0; i < baseGuns_.size(); ++i)
        if (baseGuns_[i].get() == &gun && baseFovs_[i] > 0.0f) return baseFovs_[i];
    // First sight of this gun, before update changes its aimFOV. Reading aimFOV afresh each frame
    // would multiply the slider's gain onto its own result.
    baseGuns_.emplace_back(&gun);
    baseFovs_.push_back(gun.aimFOV);
    return gun.aimFOV;
}

void ScopeZoom::update() {
    placeKnob();
    genericShooter* gun = activeGun();
    if (!gun) return;
    const float base = baseFieldOfView(*gun);
    const float share = slider ? sliderShare(*slider) : 0.0f;
    // Share 0 keeps the gun's own magnification and share 0.5 multiplies it by 1.5.
    const float magnification = magnificationOf(gun->normalFOV, base) * (1.0f + (sliderGain - 1.0f) * share);
    gun->aimFOV = fieldOfViewFor(gun->normalFOV, magnification);
}

void ScopeZoom::placeKnob() {
    ZoomScript* s = slider.get();
    SceneObject* k = knob.get();
    if (!s || !k || !s->SliderObj) return;
    const float total = s->Height_Max - s->Height_Min;
    if (total <= 0.0f) return;
    const float t = std::clamp((s->SliderObj->transform().position().y - s->Height_Min) / total, 0.0f, 1.0f);
    if (auto* box = k->get<RectTransform>()) {
        // Equal anchors pin the knob to one point of its parent's height: limits 0.2 and 0.8 with
        // the handle at 0.35 give t = 0.25.
        box->anchorMin = {0.5f, t};
        box->anchorMax = {0.5f, t};
    }
}

void ScopeZoom::references(RefList& refs) {
    refs.remap(slider, knob);
    refs.clear(baseGuns_);
}

} // namespace zeph
