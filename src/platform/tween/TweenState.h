#pragma once
// One tween as the tween system keeps it: what it drives, how, and how far it has come.
// Made by the Tween API; game code holds a TweenHandle, not this.
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trackable.h"
#include "platform/core/Transform.h"
#include "platform/tween/Easing.h"

#include <cstdint>
#include <functional>

namespace zeph {

// 0 is no tween.
using TweenId = std::uint64_t;

enum class TweenKind { move, scale, punchScale, rotate, value };

// once: runs one leg and completes. pingPong: there and back again; repeat: from the start again each time.
enum class TweenLoop { once, pingPong, repeat };

struct TweenState {
    // ---- settings ----
    TweenId id = 0;
    TweenKind kind = TweenKind::value;
    Ref<SceneObject> target;    // the object moved, or the owner of a value tween
    Space space = Space::world; // move and rotate; scale is always local
    Ease ease = Ease::linear;
    float delay = 0.0f;    // seconds before it begins
    float duration = 0.0f; // seconds of one leg
    bool ignoreTimeScale = false;
    TweenLoop loop = TweenLoop::once;
    int cycles = 0;         // loops: how many times there (and back); 0 or less is for ever
    Vec3 from{0.0f};        // move, scale, rotate (Euler degrees); value in x
    Vec3 to{0.0f};          // the same; the amount of a punch; the factor of a scale-by until it begins
    bool fromGiven = false; // both ends were fixed when it was started (move-from, scale-from)
    bool relative = false;  // scale-by: `to` is a factor of the scale it begins at
    int vibrato = 4;
    float elasticity = 1.0f;
    std::function<void(float)> onUpdate; // value tweens: the current value, each step
    std::function<void()> onComplete;

    // ---- progress ----
    long startFrame = 0;  // the frame it was started in; it advances from the next one
    double waited = 0.0;  // seconds of the delay passed
    double elapsed = 0.0; // seconds into the current leg
    long legs = 0;        // legs finished
    bool begun = false;
    bool forward = true;
    bool ended = false;
};

} // namespace zeph
