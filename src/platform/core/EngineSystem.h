#pragma once
// A platform service that takes part in the frame loop (physics world, navigation, animation, input,
// tweens, rendering). Each hook is called at its place in the frame; all are optional.
namespace zeph {

// The order the systems run in within every phase, declared once, here. A system class names its place:
//     static constexpr SystemOrder order = SystemOrder::physics;
// and the engine keeps its systems sorted by it, whatever order they are first used in. A system that
// names none runs after the listed ones, in order of first use.
enum class SystemOrder : int {
    input = 100,          // the devices are read first
    web = 150,            // finished web transfers are collected (read-input phase), answered in completions
    navigation = 200,     // agents move (frame step) before animators run; the bake at a scene load
    physics = 300,        // the world steps and delivers trigger events
    audio = 400,          // the mixer follows the listener (read-input phase, after the devices)
    animation = 500,      // animators run after the agents have moved
    events = 600,         // pointer events to interface elements, after the devices were read
    renderSettings = 700, // the scene's fog and sky, reset after the navigation mesh at an unload
    tweens = 800,
    unlisted = 1000,
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Phase 1: read input.
    virtual void readInput() {}
    // Phase 3, once per fixed step, after every behaviour's fixedUpdate (seconds of game time).
    virtual void fixedStep(float /*dt*/) {}
    // Phase 4, after every behaviour's update (seconds of game time, this frame).
    virtual void frameStep(float /*dt*/) {}
    // Phase 5, after delayed calls and routines (tweens advance here).
    virtual void afterCalls(float /*dt*/, float /*realDt*/) {}
    // Phase 7.
    virtual void render() {}
    // A scene has been built and its objects activated.
    virtual void sceneLoaded() {}
    // The scene's objects are about to be destroyed.
    virtual void sceneUnloading() {}
};

} // namespace zeph
