#pragma once
// Animation controllers: parameters (trigger, bool, int, damped float), playback speed, root motion, and
// the current state. A graph of states says which trigger or condition leads where; a renderer poses a
// model from `currentState()` and `stateTime()`.
#include "platform/core/Engine.h"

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
    std::string from;    // empty: from any state
    std::string to;
    std::string trigger; // fired trigger that takes it (empty: none)
    std::string boolParam; // or a bool parameter that must equal boolValue
    bool boolValue = true;
};

struct AnimatorGraph {
    std::vector<AnimatorState> states; // states[0] is the entry state
    std::vector<AnimatorTransition> transitions;
    // A graph whose every state is reached from any state by the trigger of the same name.
    static std::shared_ptr<const AnimatorGraph> triggerPerState(const std::vector<std::string>& stateNames,
                                                                const std::string& entry);
};

class Animator : public BehaviourOf<Animator> {
public:
    std::shared_ptr<const AnimatorGraph> graph;
    float speed = 1.0f;
    bool applyRootMotion = false;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorGraph> g) : graph(std::move(g)) {}

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int v);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float v);
    // Moves the value toward `v` with a damping time, over `deltaTime` seconds.
    void setFloat(const std::string& name, float v, float dampTime, float deltaTime);
    float getFloat(const std::string& name) const;

    const std::string& currentState() const { return state_; }
    float stateTime() const { return stateTime_; } // seconds in the current state, scaled by speed
    float normalizedTime() const;
    // Every state entered, in order (for tests and the log).
    const std::vector<std::string>& history() const { return history_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    void step(float dt);
    void enter(const std::string& state);

    std::map<std::string, bool> triggers_;
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, float> floatVelocity_;
    std::string state_;
    float stateTime_ = 0.0f;
    std::vector<std::string> history_;
};

} // namespace zeph
