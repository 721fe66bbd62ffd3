#pragma once
// Tweens: a scene object's position, scale or rotation, or a plain float, carried from one value to another
// over a number of seconds along an easing curve (Easing.h). Game code starts them here and chains the
// settings on the handle it gets back (TweenHandle.h):
//     Tween::move(helpPanel, {1000.0f, 0.0f, 0.0f}, 0.3f, Space::self).ease(Ease::easeInBack).delay(2.3f);
//     Tween::scaleBy(button, {1.1f, 1.1f, 1.0f}, 0.2f).ease(Ease::spring).loopPingPong();
//
// - Time: a tween waits its delay, then runs for its duration, both in game time (scaled: it stands still
//   at time scale 0) unless ignoreTimeScale() puts it on real time. It advances once a frame, in phase 4
//   (after delayed calls and routines), from the frame after the one it was started in.
// - Ends: a "to" tween (move, scale, scaleBy, rotate, punchScale) takes its start value when it begins,
//   after its delay, so tweens queued one after another chain smoothly. A "from" tween (moveFrom,
//   scaleFrom) takes the current value as its end and puts the object at its start value at once, so the
//   object waits there through the delay. At its end a tween lands exactly on its end value.
// - Space: move and rotate work on world values or, with Space::self, on values local to the parent;
//   scale is always the local scale. Rotations are Euler angles in degrees; each angle turns the short way.
// - Interface elements: a RectTransform places its element by the Transform's local position and scale
//   (see RectTransform.h), so a local move or a scale tween moves and scales interface elements too: a
//   local x of -1000 is 1000 canvas units left of the element's anchored place. Under a canvas world
//   positions are screen pixels.
// - Ending early: cancel(object) or cancel(id) stops tweens where they are, with no complete callback. A
//   tween whose object (or owner, for a value tween) is destroyed ends quietly the same way. Tweens run on
//   while their object is inactive; a component that wants them stopped on hiding cancels them.
// - Several tweens may drive the same object; each writes its own value every frame, the later started last.
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenHandle.h"

#include <functional>

namespace zeph {

class Tween {
public:
    // To a position (world, or local with Space::self).
    static TweenHandle move(SceneObject& object, const Vec3& to, float seconds, Space space = Space::world);
    // From a position to where the object is now.
    static TweenHandle moveFrom(SceneObject& object, const Vec3& from, float seconds,
                                Space space = Space::world);
    // To a local scale.
    static TweenHandle scale(SceneObject& object, const Vec3& to, float seconds);
    // From a local scale to the current one.
    static TweenHandle scaleFrom(SceneObject& object, const Vec3& from, float seconds);
    // To the scale it begins at times `factor`, per axis.
    static TweenHandle scaleBy(SceneObject& object, const Vec3& factor, float seconds);
    // A punch: the scale swings out by up to `amount` and oscillates back to where it was, `vibrato`
    // times, swinging past the start by `elasticity` (0..1) of each swing. Ends at the scale it began at.
    static TweenHandle punchScale(SceneObject& object, const Vec3& amount, float seconds, int vibrato = 4,
                                  float elasticity = 1.0f);
    // To Euler angles in degrees (world, or local with Space::self).
    static TweenHandle rotate(SceneObject& object, const Vec3& eulerDegrees, float seconds,
                              Space space = Space::world);
    // A float from `from` to `to`: `onUpdate` gets the value at each step once it has begun (the last step
    // gives `to`). The tween belongs to `owner` and ends with it.
    static TweenHandle value(SceneObject& owner, float from, float to, float seconds,
                             std::function<void(float)> onUpdate);

    static void cancel(const SceneObject& object);
    static void cancel(TweenId id);
    // A tween that has not ended (including one in its delay) drives this object.
    static bool isTweening(const SceneObject& object);
};

} // namespace zeph
