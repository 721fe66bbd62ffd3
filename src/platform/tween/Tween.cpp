/*
 * Turns each kind of tween into a TweenState and hands it to the TweenSystem, which returns the id
 * wrapped in the TweenHandle. No value is advanced here; the "from" tweens alone touch the object,
 * to place it at its start. What `to` means depends on the kind and flags: an end value, a factor
 * or a punch amount.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenSystem.h"

namespace zeph {

namespace {

// Fills the fields common to the kinds; the others keep TweenState's defaults until the caller
// sets them.
TweenState make(TweenKind kind, SceneObject& object, float seconds) {
    TweenState s;
    s.kind = kind;
    s.target = &object;
    s.duration = seconds;
    return s;
}

TweenHandle start(TweenState s) {
    return TweenHandle(TweenSystem::get().add(std::move(s)));
}

} // namespace

TweenHandle Tween::move(SceneObject& object, const Vec3& to, float seconds, Space space) {
    TweenState s = make(TweenKind::move, object, seconds);
    s.space = space;
    s.to = to;
    return start(std::move(s));
}

TweenHandle Tween::moveFrom(SceneObject& object, const Vec3& from, float seconds, Space space) {
    TweenState s = make(TweenKind::move, object, seconds);
    Transform& t = object.transform();
    s.space = space;
    // Marks `from` as already filled in, unlike in move(), which leaves it unset.
    s.fromGiven = true;
    s.from = from;
    if (space == Space::world) {
        // The end must be read before the object is moved: the other way round, start and end
        // would be equal. Reading and writing use the same space as the tween.
        s.to = t.position();
        t.setPosition(from);
    } else {
        s.to = t.localPosition();
        t.setLocalPosition(from);
    }
    return start(std::move(s));
}

TweenHandle Tween::scale(SceneObject& object, const Vec3& to, float seconds) {
    TweenState s = make(TweenKind::scale, object, seconds);
    s.to = to;
    return start(std::move(s));
}

TweenHandle Tween::scaleFrom(SceneObject& object, const Vec3& from, float seconds) {
    TweenState s = make(TweenKind::scale, object, seconds);
    s.fromGiven = true;
    s.from = from;
    // Read before setLocalScale() overwrites it, for the same reason as in moveFrom().
    s.to = object.transform().localScale();
    object.transform().setLocalScale(from);
    return start(std::move(s));
}

TweenHandle Tween::scaleBy(SceneObject& object, const Vec3& factor, float seconds) {
    TweenState s = make(TweenKind::scale, object, seconds);
    // Marks `to` as a factor and not a scale: 1.1 on an axis at 2 means an end of 2.2.
    s.relative = true;
    s.to = factor;
    return start(std::move(s));
}

TweenHandle Tween::punchScale(SceneObject& object, const Vec3& amount, float seconds, int vibrato,
                              float elasticity) {
    TweenState s = make(TweenKind::punchScale, object, seconds);
    s.to = amount;
    s.vibrato = vibrato;
    s.elasticity = elasticity;
    return start(std::move(s));
}

TweenHandle Tween::rotate(SceneObject& object, const Vec3& eulerDegrees, float seconds, Space space) {
    TweenState s = make(TweenKind::rotate, object, seconds);
    s.space = space;
    s.to = eulerDegrees;
    return start(std::move(s));
}

TweenHandle Tween::value(SceneObject& owner, float from, float to, float seconds,
                         std::function<void(float)> onUpdate) {
    TweenState s = make(TweenKind::value, owner, seconds);
    // A plain float travels in the x component of the vectors; y and z are not set here.
    s.from.x = from;
    s.to.x = to;
    s.onUpdate = std::move(onUpdate);
    return start(std::move(s));
}

void Tween::cancel(const SceneObject& object) {
    TweenSystem::get().cancel(object);
}

void Tween::cancel(TweenId id) {
    TweenSystem::get().cancel(id);
}

bool Tween::isTweening(const SceneObject& object) {
    return TweenSystem::get().isTweening(object);
}

} // namespace zeph
