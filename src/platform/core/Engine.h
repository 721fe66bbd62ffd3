#pragma once
// The engine: owns the scene objects, the scenes of the build list, the clock, the deferred work and the
// platform systems, and runs the frame loop. One engine exists at a time; Engine::get() reaches it.
//
// A frame, top to bottom (frame()):
//   0. pending starts run
//   1. input is read (systems)
//   2. physics: while the scaled accumulator holds a fixed step of 0.02 s: fixedUpdate of every
//      behaviour, then the systems' fixed step (the physics world steps and delivers trigger events)
//   3. update of every behaviour, then the systems' frame step (navigation agents move, animators run)
//   4. due delayed calls and timed routines; then tweens (systems)
//   5. lateUpdate of every behaviour
//   6. render (systems)
//   7. objects destroyed during the frame go; a requested scene load happens
#include "platform/core/DelayedCalls.h"
#include "platform/core/EngineContext.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zeph {

struct SceneEntry {
    std::string name;
    std::function<void(Engine&)> build;
};

// Progress of an asynchronous scene load.
struct SceneLoad {
    bool isDone = false;
    float progress = 0.0f;
};

class Engine {
public:
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& get();
    static bool exists();

    // ---- clock ----
    double time() const { return time_; }         // game seconds since start
    double realTime() const { return realTime_; } // real seconds since start
    float deltaTime() const;                      // game seconds of this frame (0.02 in fixedUpdate)
    float unscaledDeltaTime() const { return realDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    long frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixed_; }

    // ---- objects ----
    // A new object, active, as a root of the current scene or a child of `parent`.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // A copy of a template object and its descendants at a world pose.
    SceneObject& copyOf(const SceneObject& original, const Vec3& position, const Quat& rotation,
                        SceneObject* parent = nullptr);
    SceneObject& copyOf(const SceneObject& original, SceneObject* parent = nullptr);
    // Destroys the object and its descendants at the end of the frame.
    void destroy(SceneObject& object);
    // Keeps a root object and its descendants across scene loads.
    void keepAcrossLoads(SceneObject& object);
    const std::vector<SceneObject*>& roots() const { return rootList_; }
    // The first active object with this name, or the object at names joined with "/" from a root.
    SceneObject* find(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Every behaviour of type T on active objects.
    template <class T> std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots())
            r->collect<T>(out, includeInactive);
        return out;
    }
    template <class T> T* findFirst(bool includeInactive = false) const {
        for (auto* r : roots())
            if (auto* t = r->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // While a build is open, lifecycle callbacks wait: objects can be made and filled first.
    // Builds nest; the outermost end runs awake and onEnable for what became active.
    void beginBuild();
    void endBuild();

    // ---- scenes ----
    void setBuildList(std::vector<SceneEntry> scenes);
    const std::vector<SceneEntry>& buildList() const { return scenes_; }
    // Loads at the end of this frame (or at once when no frame is running).
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    // Loads at the end of the next frame; the handle reports when it is done.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    int sceneIndex() const { return sceneIndex_; }
    std::string sceneName() const;
    int sceneIndexOf(std::string_view name) const;

    // ---- systems ----
    template <class S> S& system() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>();
        S& ref = *s;
        systemOrder_.push_back(s.get());
        systems_.emplace(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S> S* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // ---- the loop ----
    void frame(float realDt);
    // Runs frames of `realDt` until `seconds` of real time have passed.
    void runFor(float seconds, float realDt = 1.0f / 60.0f);
    void runFrames(int frames, float realDt = 1.0f / 60.0f);

    DelayedCalls& delayedCalls() { return calls_; }
    // The services this engine owns besides its systems (preference store, audio listener, device,
    // haptics); fresh with each engine.
    EngineContext& context() { return context_; }
    std::size_t objectCount() const { return objects_.size(); }
    std::size_t routineCount() const { return routines_.size(); }

    // Runs a callback of a behaviour; an exception is logged with the class and object and swallowed.
    template <class F> void guarded(Behaviour& b, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            reportException(b, what, e.what());
        } catch (...) {
            reportException(b, what, "unknown exception");
        }
    }

private:
    friend class SceneObject;
    friend class Behaviour;

    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* owner;
        std::uint64_t id;
    };

    template <class F> void forEachSystem(F&& f);
    void reportException(Behaviour& b, const char* what, const char* message);
    void refreshLifecycle(SceneObject& object);
    void goLive(SceneObject& object);
    void goDead(SceneObject& object);
    void behaviourLive(Behaviour& b);
    void behaviourDead(Behaviour& b);
    void awaken(Behaviour& b);
    void touched(SceneObject& object);
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runCallsAndRoutines();
    void runLateUpdates();
    void finishFrame();
    void destroyNow(SceneObject& object);
    void applySceneLoad(int index);
    void startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(Behaviour& owner);
    void stopRoutinesIn(std::vector<RoutineEntry>& list, Behaviour& owner);
    bool routineReady(const RoutineEntry& e) const;
    void mergeAdded();

    // First, so that it ends last: callbacks that run while the engine ends still reach its services.
    EngineContext context_;

    // Clock.
    double time_ = 0.0;
    double realTime_ = 0.0;
    float delta_ = 0.0f;
    float realDelta_ = 0.0f;
    float timeScale_ = 1.0f;
    double accumulator_ = 0.0;
    long frameCount_ = 0;
    bool inFixed_ = false;
    bool inFrame_ = false;
    bool tearingDown_ = false; // a scene unload or the engine's end is walking the objects

    // Objects and behaviours.
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> rootList_;
    std::vector<Behaviour*> live_;      // behaviours that take part in the frame phases
    std::vector<Behaviour*> liveAdded_; // enabled this frame; join from the next one
    std::vector<Behaviour*> pendingStart_;
    std::vector<SceneObject*> pendingDestroy_;
    int buildDepth_ = 0;
    std::vector<SceneObject*> builtObjects_;
    bool liveDirty_ = false;          // a behaviour left the frame phases
    bool objectsDirty_ = false;       // an object was destroyed
    std::size_t disabledInLists_ = 0; // behaviours disabled since the lists were last compacted

    // Deferred work.
    DelayedCalls calls_;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> routinesAdded_;
    std::uint64_t lastRoutineId_ = 0;
    std::uint64_t runningRoutine_ = 0; // id of the routine being resumed, 0 when none
    bool runningStopped_ = false;      // it was stopped while it ran

    // Scenes.
    std::vector<SceneEntry> scenes_;
    int sceneIndex_ = -1;
    int pendingScene_ = -1;
    int pendingAsyncScene_ = -1;
    std::shared_ptr<SceneLoad> pendingAsync_;
    bool asyncWaitedFrame_ = false;

    // Systems, in order of first use.
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;
};

// Short read-outs of the engine clock, for game code.
class Time {
public:
    static double time() { return Engine::get().time(); }
    static double realTime() { return Engine::get().realTime(); }
    static float deltaTime() { return Engine::get().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::get().unscaledDeltaTime(); }
    static float timeScale() { return Engine::get().timeScale(); }
    static void setTimeScale(float s) { Engine::get().setTimeScale(s); }
    static long frameCount() { return Engine::get().frameCount(); }
};

} // namespace zeph
