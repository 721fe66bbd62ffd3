#pragma once
// A platform service that takes part in the frame loop (physics world, navigation, animation, input,
// tweens, rendering). Each hook is called at its place in the frame; all are optional.
namespace zeph {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Phase 1: read input.
    virtual void readInput() {}
    // Phase 2, once per fixed step, after every behaviour's fixedUpdate (seconds of game time).
    virtual void fixedStep(float /*dt*/) {}
    // Phase 3, after every behaviour's update (seconds of game time, this frame).
    virtual void frameStep(float /*dt*/) {}
    // Phase 4, after delayed calls and routines (tweens advance here).
    virtual void afterCalls(float /*dt*/, float /*realDt*/) {}
    // Phase 6.
    virtual void render() {}
    // A scene has been built and its objects activated.
    virtual void sceneLoaded() {}
    // The scene's objects are about to be destroyed.
    virtual void sceneUnloading() {}
};

} // namespace zeph
