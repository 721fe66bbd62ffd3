/*
 * Turns touch drags into camera rotation in stages: touches feed the rotationX and rotationY
 * accumulators, FinalRotWithLerp trails behind them, and applyRotation writes the result to the
 * transform. The static field-of-view target ties zoom to looking, because it scales both the drag
 * gain and the pitch limits. The zoom methods change only that target, and SetFieldOfView moves
 * the camera there over later frames. Ignorevalue carries the stick finger's index from frame to
 * frame.
 */
#include "player/CameraControllesAssaults.h"

#include "level/Tutorial.h"
#include "menu/Checkslidervalue.h"
#include "platform/core/RefList.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "player/ZoomScript.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace zeph {

void CameraControllesAssaults::awake() {
    myScript = this;
}

void CameraControllesAssaults::start() {
    applyRotation(rotationX, rotationY);
    // These two are static and outlive the object, so values left by an earlier camera are reset
    // here.
    _targetFieldOfView = 60.0f;
    speed = 20.0f;
    _targetCamera = object().get<Camera>();
    Input::get().setMultiTouchEnabled(true);
    _Eventsystemref = &EventSystem::get();
    _pointereventdata = PointerEvent{};
    _Tutorialref = Tutorial::Obj;
}

void CameraControllesAssaults::onDestroy() {
    // Cleared only while it still points here, so a camera that has registered itself since keeps
    // its entry.
    if (myScript == this) myScript = nullptr;
}

void CameraControllesAssaults::references(RefList& refs) {
    refs.remap(_targetCamera, _Raycaster, _Tutorialref);
}

void CameraControllesAssaults::onCopied() {
    Ignorevalue = -1;
}

int CameraControllesAssaults::sensitivityGain(int level) const {
    // The saved level comes from a slider and a preference key; a level off the table reads its nearest end
    // rather than memory past it.
    return Sensitivityvalues[static_cast<std::size_t>(std::clamp(level, 0, sensitivityLevels - 1))];
}

void CameraControllesAssaults::lateUpdate() {
    if (Time::timeScale() == 0.0f || Ignorenow) return;
    SetFieldOfView();

    if (Input::touchCount() > 0) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch touch = Input::touch(i);
            const bool down = touch.phase == TouchPhase::began || touch.phase == TouchPhase::stationary ||
                              touch.phase == TouchPhase::moved;
            // Tested while the finger is held as well as when it lands, so a drag that slides onto
            // the stick stops turning the view. Sliding off again does not give the finger back.
            if (down && overJoystick(touch.position)) Ignorevalue = i;

            if (i != Ignorevalue) {
                screenSize = static_cast<float>(std::max(Input::screenWidth(), Input::screenHeight()));
                touchDeltaPosition = touch.deltaPosition;
                touchDeltaPercentage = touchDeltaPosition / screenSize;
                // With a target of 60, one finger and level 3 (gain 600), k is 1.5 * 0.87 * 600,
                // about 783, so a drag over a tenth of the longer screen side turns about 78
                // degrees. At a target of 40 the same drag turns about 52, which keeps aiming
                // finer when zoomed.
                const float k = (_targetFieldOfView / 40.0f) *
                                (static_cast<float>(Input::touchCount()) / 1.15f) *
                                static_cast<float>(sensitivityGain(Checkslidervalue::Sensitivityvalue));
                rotationX += touchDeltaPercentage.x * k;
                rotationY += touchDeltaPercentage.y * k;
            }
            // Released after the look step, so the stick finger's last delta does not turn the
            // view.
            if (i == Ignorevalue &&
                (touch.phase == TouchPhase::ended || touch.phase == TouchPhase::cancelled))
                Ignorevalue = -1;

            // The limits shift with zoom: a target of 60 gives -58.5 to 63, a target of 40 gives
            // -59 to 62.
            const float lower = _minYAngle + _targetFieldOfView / 40.0f;
            const float upper = _maxYAngle + _targetFieldOfView / 20.0f;
            if (rotationY < lower)
                rotationY = lower;
            else if (rotationY > upper)
                rotationY = upper;

            if (_Tutorialref && _Tutorialref->count == 0) {
                if (touch.phase == TouchPhase::began) {
                    Firstposition = touch.deltaPosition;
                } else if (touch.phase == TouchPhase::moved) {
                    // Compares per-frame deltas, not positions: a touch that began with (0, 0) and
                    // now moves by (8, 7) scores about 10.6 and passes. Setting count to 1 keeps
                    // this step from firing again.
                    checkmagnitude = touch.deltaPosition - Firstposition;
                    if (glm::length(checkmagnitude) > 10.0f) {
                        _Tutorialref->count = 1;
                        _Tutorialref->Enabletexts(1);
                    }
                }
            }
        }
    }

    const float t = static_cast<float>(Time::time());
    extraXVal = std::sin(t) / 100.0f;
    extraYVal = std::cos(t) / 100.0f;

    // The clamp keeps a long frame from overshooting. At 0.02 s a is 0.04, so a 50 degree gap
    // closes by 2 degrees.
    const float a = std::clamp(2.0f * Time::deltaTime(), 0.0f, 1.0f);
    FinalRotWithLerp.x += (rotationX - FinalRotWithLerp.x) * a;
    FinalRotWithLerp.y += (rotationY - FinalRotWithLerp.y) * a;
    applyRotation(FinalRotWithLerp.x, FinalRotWithLerp.y);
}

void CameraControllesAssaults::SetFieldOfView() {
    Camera* camera = _targetCamera.get();
    if (!camera || camera->fieldOfView == _targetFieldOfView) return;
    float& f = camera->fieldOfView;
    // The one-degree band ends the approach with an exact assignment, which the equality test
    // above relies on. Going from 60 to 40 at 20 degrees per second takes about 0.95 s before the
    // snap.
    if (f > _targetFieldOfView + 1.0f)
        f -= Time::deltaTime() * speed;
    else if (f < _targetFieldOfView - 1.0f)
        f += Time::deltaTime() * speed;
    else
        f = _targetFieldOfView;
}

void CameraControllesAssaults::ZoomCamera() {
    if (zoomMode) {
        zoomMode = false;
        _targetFieldOfView = 40.0f;
    } else {
        zoomMode = true;
        ExtraZoom();
    }
}

void CameraControllesAssaults::ExtraZoom() {
    const int zoom = ZoomScript::myScript ? ZoomScript::myScript->ZoomValue : 0;
    // A slider value of 25 gives a target of 35; without a ZoomScript the target is the full
    // _targetZoomVal.
    _targetFieldOfView = static_cast<float>(_targetZoomVal - zoom);
}

bool CameraControllesAssaults::overJoystick(Vec2 screenPoint) {
    if (!_Eventsystemref) return false;
    _pointereventdata.position = screenPoint;
    Canvas* only = _Raycaster.get();
    for (const RaycastResult& hit : _Eventsystemref->raycastAll(_pointereventdata.position)) {
        if (only && hit.canvas != only) continue;
        // The stick is recognised by its object name, so a HUD object renamed without "Joystick"
        // would turn the view when dragged.
        if (hit.object && hit.object->name.find("Joystick") != std::string::npos) return true;
    }
    return false;
}

void CameraControllesAssaults::applyRotation(float yaw, float pitch) {
    // The breathing offsets are added only here, never to the accumulators, so they cannot build
    // up over time.
    transform().setLocalEulerAngles({extraXVal - pitch, yaw + extraYVal, 0.0f});
}

} // namespace zeph
