#pragma once
// How the bot turns the view by look drags. A drag turns the look camera's goal at once by a gain per
// pixel; the picture then eases toward that goal, closing a fixed share of the way every frame. From how
// far the picture moved in the last frame the bot tells where it is heading (the goal), and it learns the
// gain from how much that goal jumped after a drag, as a player feels out the sensitivity; scoped and
// unscoped are felt apart, the scope slowing the turn. It then drags by the difference between the goal
// and where it wants to look.
#include "platform/core/Math.h"

namespace zeph {

class BotAim {
public:
    // The share of the way to its goal the picture closes in one frame of 1/60 s.
    static constexpr float ease = 2.0f / 60.0f;
    // Degrees of turn per pixel until drags have been felt.
    static constexpr float firstGuess = 0.3f;
    static constexpr float maxStep = 80.0f; // pixels of drag in one frame

    // An angle in degrees brought into (-180, 180].
    static float wrap(float degrees);

    // Once a frame, before dragging: the view's (yaw, pitch) now, in degrees, and whether it is scoped.
    void observe(Vec2 view, bool scoped);
    // The pixels to drag this frame to send the goal to `want` (yaw, pitch).
    Vec2 dragFor(Vec2 want) const;
    // The drag of this frame that was really made, in pixels.
    void dragged(Vec2 pixels);

    Vec2 goal() const { return goal_; }
    float gain() const { return gain_[scoped_ ? 1 : 0]; }
    // Drags have been felt in the current view (scoped or not).
    bool felt() const { return felt_[scoped_ ? 1 : 0]; }
    // The picture is (nearly) where the goal is.
    bool settled(float within = 0.05f) const;
    Vec2 view() const { return view_; }

private:
    float gain_[2] = {firstGuess, firstGuess};
    bool felt_[2] = {false, false};
    bool scoped_ = false;
    bool seen_ = false;   // a view was observed before
    Vec2 view_{0.0f};     // the view last observed
    Vec2 goal_{0.0f};     // where the picture heads, with this frame's drags
    Vec2 inferred_{0.0f}; // the goal the last observation told
    bool inferredOnce_ = false;
    Vec2 lastDrag_{0.0f}; // pixels dragged since the last observation
    bool lastScoped_ = false;
};

} // namespace zeph
