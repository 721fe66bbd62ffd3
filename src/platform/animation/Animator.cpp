#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <cmath>

namespace zeph {

std::shared_ptr<const AnimatorGraph>
AnimatorGraph::triggerPerState(const std::vector<std::string>& stateNames, const std::string& entry) {
    auto g = std::make_shared<AnimatorGraph>();
    std::string first = entry.empty() && !stateNames.empty() ? stateNames.front() : entry;
    auto addState = [&](const std::string& name) {
        AnimatorState s;
        s.name = name;
        g->states.push_back(std::move(s));
    };
    addState(first);
    for (const auto& name : stateNames)
        if (!g->state(name)) addState(name);
    for (const auto& s : g->states) {
        AnimatorTransition t;
        t.to = s.name;
        t.trigger = s.name;
        g->transitions.push_back(std::move(t));
    }
    return g;
}

const AnimatorState* AnimatorGraph::state(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

Animator::Animator(const Animator& other)
    : BehaviourOf<Animator>(other), graph(other.graph), speed(other.speed),
      applyRootMotion(other.applyRootMotion) {}

void Animator::setTrigger(const std::string& name) {
    bool& set = triggers_[name];
    if (!set) ++triggersSet_;
    set = true;
}
// A trigger once set keeps its entry, cleared rather than erased, so that setting it again in a later
// frame allocates nothing: animals fire the same few triggers all the time.
void Animator::resetTrigger(const std::string& name) {
    if (auto it = triggers_.find(name); it != triggers_.end() && it->second) {
        it->second = false;
        --triggersSet_;
    }
}
bool Animator::isTriggerSet(const std::string& name) const {
    // Most steps of most animators have no trigger set: no need to look each one up.
    if (triggersSet_ == 0) return false;
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

void Animator::setBool(const std::string& name, bool v) {
    bools_[name] = v;
}
bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setInteger(const std::string& name, int v) {
    ints_[name] = v;
}
int Animator::getInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::setFloat(const std::string& name, float v) {
    floats_[name] = v;
    floatVelocity_[name] = 0.0f;
}

void Animator::setFloat(const std::string& name, float target, float dampTime, float deltaTime) {
    float& value = floats_[name];
    float& velocity = floatVelocity_[name];
    if (dampTime <= 0.0f) {
        value = target;
        velocity = 0.0f;
        return;
    }
    if (deltaTime <= 0.0f) return;
    // A critically damped spring, integrated in closed form (with the usual polynomial for the
    // exponential), so a large step stays stable.
    const float omega = 2.0f / dampTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (velocity + omega * change) * deltaTime;
    float next = target + (change + temp) * decay;
    velocity = (velocity - omega * temp) * decay;
    const bool wasBelow = value < target;
    if ((wasBelow && next > target) || (value > target && next < target)) {
        next = target;
        velocity = 0.0f;
    }
    // The spring only nears its target; close enough is there, so the value reads exactly the target.
    if (std::fabs(next - target) <= 1e-5f * std::max(1.0f, std::fabs(target))) {
        next = target;
        velocity = 0.0f;
    }
    value = next;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

float Animator::normalizedTime() const {
    if (state_.empty()) return 0.0f;
    if (stateLength_ <= 0.0f) return 1.0f;
    float t = stateTime_ / stateLength_;
    if (!stateLoops_) return std::min(t, 1.0f);
    return t - std::floor(t);
}

void Animator::awake() {
    if (graph && graph != entered_) enterEntryState();
}

void Animator::onEnable() {
    if (!registered_) Engine::get().system<AnimationSystem>().add(*this);
}

void Animator::onDisable() {
    if (!registered_ || !Engine::exists()) return;
    if (auto* system = Engine::get().findSystem<AnimationSystem>()) system->remove(*this);
}

void Animator::enterEntryState() {
    entered_ = graph;
    // The history and the graph's triggers get their room now, so that a running animator allocates nothing
    // when it enters a state or a trigger is first set.
    history_.reserve(historyLimit);
    if (graph)
        for (const AnimatorTransition& t : graph->transitions)
            if (!t.trigger.empty()) triggers_.try_emplace(t.trigger, false);
    state_.clear();
    stateTime_ = 0.0f;
    if (graph && !graph->states.empty()) enter(graph->states.front().name);
}

void Animator::enter(const std::string& state) {
    state_ = state;
    stateTime_ = 0.0f;
    const AnimatorState* info = graph ? graph->state(state) : nullptr;
    stateLength_ = info ? info->length : 1.0f;
    stateLoops_ = info ? info->loop : true;
    if (history_.size() >= historyLimit) history_.erase(history_.begin());
    history_.push_back(state);
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    const bool byTrigger = !t.trigger.empty();
    const bool byBool = !t.boolParam.empty();
    if (!byTrigger && !byBool) return stateTime_ >= stateLength_;
    if (byTrigger && !isTriggerSet(t.trigger)) return false;
    if (byBool && getBool(t.boolParam) != t.boolValue) return false;
    // A held bool would otherwise restart its own state every step.
    if (!byTrigger && t.to == state_) return false;
    return true;
}

void Animator::step(float dt) {
    if (!graph) return;
    if (graph != entered_) enterEntryState();
    if (state_.empty()) return;

    for (const auto& t : graph->transitions) {
        if (!t.from.empty() && t.from != state_) continue;
        if (!conditionsHold(t)) continue;
        if (!t.trigger.empty()) resetTrigger(t.trigger);
        enter(t.to);
        break;
    }

    stateTime_ = std::max(0.0f, stateTime_ + dt * speed);
    if (!stateLoops_) stateTime_ = std::min(stateTime_, stateLength_);
}

} // namespace zeph
