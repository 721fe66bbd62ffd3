#pragma once
// Behaviours: the code attached to scene objects.
//
// Lifecycle: awake runs when the object is first active in the hierarchy; onEnable and onDisable follow
// activation (object and behaviour); start runs once, at the beginning of the frame after the behaviour
// was first enabled; onDestroy runs when the object goes (at the end of the frame it was destroyed in).
// Per frame the engine calls fixedUpdate (every 0.02 s of game time), update and lateUpdate.
//
// Derive from BehaviourOf<T> (not Behaviour) so that template copies can copy the behaviour.
// A behaviour lists the methods that can be called by name once, in its constructor:
//     bind("ShowLevelComplete", &UIcontrol::ShowLevelComplete);
// The names serve delayed calls (callLater) and named requests (SceneObject::send).
// A behaviour that holds Refs lists them all once, in references() (see RefList.h); a template copy
// points the copy's references into the template at the copy's own objects through that list.
#include "platform/core/Routine.h"
#include "platform/core/Trackable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class SceneObject;
class Transform;
class Collider;
class Engine;
class RefList;

class Behaviour : public Trackable {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy (and awake).
    bool isActiveAndEnabled() const;
    // The class name, for logs.
    std::string className() const;

    // Lifecycle callbacks; all optional.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}
    // A collider entered or left a trigger volume of this object (or this object's collider entered one).
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // Every Ref this behaviour holds, its base's too (see RefList.h). Checked builds stop on a behaviour
    // whose list misses one, as it is made or copied.
    virtual void references(RefList&) {}
    // Called on a fresh copy after its whole template was copied and its references remapped: for
    // run-time state other than references that a copy must not take over.
    virtual void onCopied() {}

    virtual std::unique_ptr<Behaviour> clone() const = 0;

    // Delayed calls by method name, in game seconds. A call scheduled twice is two calls.
    // They keep running while the object is inactive and end when the behaviour is destroyed.
    void callLater(std::string_view method, float delay);
    void callRepeating(std::string_view method, float delay, float period);
    void cancelCalls(std::string_view method);
    void cancelAllCalls();
    bool hasPendingCall(std::string_view method) const;
    // Runs a bound method now; false when the behaviour has none of that name.
    bool invoke(std::string_view method);
    bool hasMethod(std::string_view method) const { return methodIndex(method) >= 0; }

    // Starts a timed routine; it runs at once up to its first wait.
    void startRoutine(Routine routine);
    void stopAllRoutines();

protected:
    // Binding a name again (a copy constructor that binds, a subclass that overrides) replaces the method.
    template <class T> void bind(std::string_view name, void (T::*method)()) {
        auto call = [method](Behaviour& b) { (static_cast<T&>(b).*method)(); };
        if (int i = methodIndex(name); i >= 0)
            methods_[static_cast<std::size_t>(i)].call = std::move(call);
        else
            methods_.push_back({std::string(name), std::move(call)});
    }

private:
    friend class SceneObject;
    friend class Engine;
    friend class DelayedCalls;

    struct Method {
        std::string name;
        Method(std::string n, std::function<void(Behaviour&)> f) : name(std::move(n)), call(std::move(f)) {}
        std::function<void(Behaviour&)> call;
    };
    struct CallSlot {
        std::uint32_t generation = 0;
        int pending = 0;
    };

    int methodIndex(std::string_view name) const;
    CallSlot& slot(int method);

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // onEnable ran and onDisable has not
    bool started_ = false;
    bool listed_ = false;    // in the engine's list of live behaviours
    bool destroyed_ = false; // its object is being destroyed
    std::vector<Method> methods_;
    std::vector<CallSlot> slots_;
};

template <class T, class... Args> std::unique_ptr<T> makeBehaviour(Args&&... args);

// Base for concrete behaviours: supplies the copy used by template copies. `Base` lets a family share a
// base class: class BoxCollider : public BehaviourOf<BoxCollider, Collider>.
template <class T, class Base = Behaviour> class BehaviourOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Behaviour> clone() const override {
        return makeBehaviour<T>(static_cast<const T&>(*this));
    }
};

// Makes a behaviour, new or as a copy. In checked builds it is made under a census that proves its
// reference list whole (RefCensus.h), so every behaviour a scene or test builds has its list checked,
// copied or not.
template <class T, class... Args> std::unique_ptr<T> makeBehaviour(Args&&... args) {
    if constexpr (RefCensus::enabled) {
        RefCensus census;
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        census.expectWhole(*made, made.get(), sizeof(T));
        return made;
    } else {
        return std::make_unique<T>(std::forward<Args>(args)...);
    }
}

} // namespace zeph
