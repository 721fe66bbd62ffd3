#pragma once
// The look camera, on the player's main camera: drags anywhere but on the movement stick turn the view.
//
// Each frame, after every other update (so it sees the field-of-view target the weapon published in the
// same frame), it eases the camera's field of view toward _targetFieldOfView, adds each touch's frame delta
// to the yaw and pitch accumulators scaled by the field of view, the number of fingers down and the
// sensitivity level, clamps the pitch, adds a slight breathing drift and smooths the applied angles.
// It does nothing while the game is paused (time scale 0) or while Ignorenow is set.
//
// Angles in degrees; rotationY positive looks up (the camera's x angle is its negative).
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvent.h"

#include <array>

namespace zeph {

class Camera;
class Canvas;
class EventSystem;
class Tutorial;

class CameraControllesAssaults : public BehaviourOf<CameraControllesAssaults> {
public:
    // The level's look camera; set when it is created, cleared when it goes.
    static inline CameraControllesAssaults* myScript = nullptr;
    // Field of view (vertical, degrees) the camera eases toward; 60 at start, then written every frame by the
    // active weapon.
    static inline float _targetFieldOfView = 60.0f;
    // Easing rate of the field of view, degrees per second; 20 at start.
    static inline float speed = 20.0f;

    static constexpr int sensitivityLevels = 11;

    float _minYAngle = -60.0f; // base limits of the pitch accumulator, degrees
    float _maxYAngle = 60.0f;
    Ref<Camera> _targetCamera;   // the camera whose field of view is eased; the own camera, taken at start
    float rotationX = 0.0f;      // yaw accumulator, unbounded
    float rotationY = 0.0f;      // pitch accumulator; positive looks up
    Vec3 FinalRotWithLerp{0.0f}; // smoothed (yaw, pitch, 0) actually applied
    float extraXVal = 0.0f;      // breathing offset of the pitch
    float extraYVal = 0.0f;      // breathing offset of the yaw
    bool zoomMode = false;
    int _targetZoomVal = 60; // field of view from which the zoom slider's value is subtracted
    bool Ignorenow = false;  // the camera does nothing (final-bullet sequence)
    // The HUD canvas whose elements are hit-tested at a touch; empty tests every canvas.
    Ref<Canvas> _Raycaster;
    EventSystem* _Eventsystemref = nullptr; // the engine's event system, taken at start
    PointerEvent _pointereventdata;         // reused for every HUD hit test
    Ref<Tutorial> _Tutorialref;
    // Look gain per sensitivity level 0..10.
    std::array<int, sensitivityLevels> Sensitivityvalues{200, 300, 500, 600,  700, 800,
                                                         850, 900, 950, 1000, 1050};
    float screenSize = 0.0f;         // larger of screen width and height, pixels
    Vec2 touchDeltaPosition{0.0f};   // last touch delta, pixels
    Vec2 touchDeltaPercentage{0.0f}; // the same as a fraction of screenSize
    int Ignorevalue = -1;            // index of the touch that went over the stick, -1 when none
    Vec2 Firstposition{0.0f};        // tutorial drag detection
    Vec2 checkmagnitude{0.0f};

    CameraControllesAssaults() = default;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    void references(RefList& refs) override;
    void onCopied() override;

    // Eases the camera's field of view toward the target; snaps within 1 degree.
    void SetFieldOfView();
    // Scope toggle for a HUD control: off goes to 40, on to _targetZoomVal minus the slider's zoom value.
    void ZoomCamera();
    void ExtraZoom();

    // The look gain of a sensitivity level; levels outside 0..10 read the nearest end of the table.
    int sensitivityGain(int level) const;

private:
    bool overJoystick(Vec2 screenPoint);
    void applyRotation(float yaw, float pitch);
};

} // namespace zeph
