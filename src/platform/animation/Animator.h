#pragma once
// Animation controllers: parameters (trigger, bool, int, damped float), playback speed, root motion, and
// the current state. A graph of states says which trigger or condition leads where; a renderer poses a
// model from `currentState()` and `stateTime()`.
//
// How an animator runs. The AnimationSystem steps every enabled animator once per frame, after the
// frame updates, by the frame's game time (so time scale 0 stops it) times `speed`. A step first looks
// for a transition and then advances the state's clock:
//   - transitions are tried in the graph's order; the first one that leaves the current state (or any
//     state, when `from` is empty) and whose conditions hold is taken, at most one per step;
//   - a trigger condition holds while the trigger is set, and taking the transition consumes it. A
//     trigger is only looked at in a step, so setting it twice before a step gives one transition, and
//     a trigger no transition uses stays set until a later step consumes it or resetTrigger clears it;
//   - a bool condition holds while the bool equals `boolValue`. A transition with only a bool condition
//     does not re-enter the state it leads to, so a held bool does not restart that state every step;
//   - a transition with neither condition is taken once the current state has played its length.
// Transitions are tried at any speed, also 0: speed (and time scale) freezes the clock, not the graph.
// Entering a state sets its clock to 0; a looping state wraps, a non-looping one holds at its end.
// An animator without a graph just keeps its parameters, for code that reads them back.
#include "platform/core/Engine.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zeph {

struct AnimatorState {
    std::string name;
    float length = 1.0f; // seconds of one loop at speed 1
    bool loop = true;
};

struct AnimatorTransition {
    std::string from; // empty: from any state
    std::string to;
    std::string trigger;   // fired trigger that takes it (empty: none)
    std::string boolParam; // or a bool parameter that must equal boolValue (both must hold when both given)
    bool boolValue = true;
};

struct AnimatorGraph {
    std::vector<AnimatorState> states; // states[0] is the entry state
    std::vector<AnimatorTransition> transitions;
    // A graph whose every state is reached from any state by the trigger of the same name. Every state
    // loops with length 1 s; `entry` comes first (it is added when the list lacks it).
    static std::shared_ptr<const AnimatorGraph> triggerPerState(const std::vector<std::string>& stateNames,
                                                                const std::string& entry);
    // The state of that name, or nullptr.
    const AnimatorState* state(const std::string& name) const;
};

class Animator : public BehaviourOf<Animator> {
public:
    // The most recent entries history() keeps; older ones are dropped so a long session stays small.
    static constexpr std::size_t historyLimit = 1024;

    // Settings. Changing `graph` restarts the animator in the new graph's entry state at its next step.
    std::shared_ptr<const AnimatorGraph> graph;
    float speed = 1.0f;
    bool applyRootMotion = false;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorGraph> g) : graph(std::move(g)) {}
    // A copy of a template takes its settings and starts fresh: entry state, no parameters.
    Animator(const Animator& other);

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int v);
    int getInteger(const std::string& name) const;
    // Sets the value at once (and stops any damping in progress).
    void setFloat(const std::string& name, float v);
    // Moves the value toward `v` with a damping time, over `deltaTime` seconds: a critically damped
    // spring that reaches `v` in about `dampTime` seconds without overshooting it. A damping time of 0
    // sets the value; a deltaTime of 0 leaves it.
    void setFloat(const std::string& name, float v, float dampTime, float deltaTime);
    float getFloat(const std::string& name) const;

    // Empty until the first step (or awake) with a graph.
    const std::string& currentState() const { return state_; }
    float stateTime() const { return stateTime_; } // seconds in the current state, scaled by speed
    // Progress through the current state in [0, 1]: the fraction of the current loop of a looping
    // state, or of the whole state (1 once it has ended) for one that does not loop.
    float normalizedTime() const;
    // Every state entered, in order (for tests and the log); at most historyLimit, the latest.
    const std::vector<std::string>& history() const { return history_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    // Advances by `dt` seconds of game time (speed is applied here).
    void step(float dt);
    void enter(const std::string& state);
    void enterEntryState();
    bool conditionsHold(const AnimatorTransition& t) const;

    std::map<std::string, bool> triggers_;
    int triggersSet_ = 0; // entries of triggers_ that are true
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, float> floatVelocity_;
    std::string state_;
    float stateLength_ = 1.0f;
    bool stateLoops_ = true;
    std::shared_ptr<const AnimatorGraph> entered_; // the graph state_ belongs to
    float stateTime_ = 0.0f;
    std::vector<std::string> history_;
    bool registered_ = false; // listed in the AnimationSystem
};

} // namespace zeph
