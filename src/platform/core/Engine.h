#pragma once
// The engine: owns the scene objects, the scenes of the build list, the clock, the deferred work and the
// platform systems, and runs the frame loop. One engine exists at a time; Engine::get() reaches it.
//
// A frame, top to bottom (frame()):
//   0. pending starts run
//   1. input: the systems read input (pointer events go to interface elements)
//   2. completions: work posted for behaviours by other threads and earlier frames runs (post(), poster())
//   3. physics: while the scaled accumulator holds a fixed step of 0.02 s: fixedUpdate of every
//      behaviour, then the systems' fixed step (the physics world steps and delivers trigger events)
//   4. update of every behaviour, then the systems' frame step (navigation agents move, animators run)
//   5. due delayed calls and timed routines; then tweens (systems)
//   6. lateUpdate of every behaviour
//   7. render (systems)
//   8. objects destroyed during the frame go; a requested scene load happens
// Within each phase the systems run in the order EngineSystem.h declares (SystemOrder).
//
// One deferral rule. While the engine is inside a callback (any code it calls through guarded(): lifecycle
// callbacks, frame updates, delayed calls, named requests, trigger events, tween callbacks, system hooks,
// completions) or a build (beginBuild/endBuild, copyOf, a scene load), structural changes wait:
//   - destroy() marks the object at once (isDestroyed() is true, it never wakes) and destroys it when the
//     outermost callback or build returns, or at the end of the frame when a frame is running;
//   - loadScene() loads when the outermost callback or build returns, or at the end of the frame;
//   - setActive() (and setEnabled()) changes activeSelf and activeInHierarchy at once; the lifecycle it
//     causes (awake, onEnable, onDisable, routines stopping) waits while the engine is inside a build or a
//     lifecycle callback (awake, onEnable, onDisable, onDestroy) and runs when the outermost of those
//     returns. In the frame's other callbacks (update, delayed calls, triggers...) it runs at once, as the
//     game expects: a panel switched on in update is awake on the next line. Those phases walk lists that
//     tolerate it.
// The memory of an object destroyed this way stays until the end of the next frame, so a reference just
// returned by add<T>() or copyOf() can still be read (it reports isDestroyed()) even when the new
// behaviour's own awake destroyed it. Outside every callback, build and frame, destroy() and loadScene()
// act at once, memory and all, as does the scene load at the end of a frame.
#include "platform/core/Completions.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/EngineContext.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

#include <cstdint>
#include <exception>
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
    // Destroys the object and its descendants: at the end of the frame, or when the outermost callback or
    // build returns (see the top).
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
    // Builds nest; the outermost end runs awake and onEnable for what became active, then what the
    // callbacks asked for (see the top).
    void beginBuild();
    void endBuild();

    // ---- scenes ----
    void setBuildList(std::vector<SceneEntry> scenes);
    const std::vector<SceneEntry>& buildList() const { return scenes_; }
    // Loads at the end of this frame, or when the outermost callback or build returns, or at once.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    // Loads at the end of the next frame; the handle reports when it is done.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    int sceneIndex() const { return sceneIndex_; }
    std::string sceneName() const;
    int sceneIndexOf(std::string_view name) const;

    // ---- systems ----
    // The engine's system of type S, made on first use and placed by its declared order (SystemOrder).
    template <class S> S& system() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>();
        S& ref = *s;
        addSystem(std::type_index(typeid(S)), std::move(s), orderOf<S>());
        return ref;
    }
    template <class S> S* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    template <class S> static constexpr SystemOrder orderOf() {
        if constexpr (requires { S::order; })
            return S::order;
        else
            return SystemOrder::unlisted;
    }
    // The systems in the order they run.
    std::vector<const EngineSystem*> systemsInOrder() const;

    // ---- completions ----
    // A poster through which any thread hands work for `owner` back to the main thread (made on the main
    // thread; see Completions.h). The work runs in the completions phase of a frame, guarded, and is
    // dropped when the owner has gone by then.
    Completions::Poster poster(const Trackable& owner);
    // The same, posted from the main thread (a system, a callback) for a later frame.
    void post(const Trackable& owner, std::function<void()> completion);
    std::size_t pendingCompletions() const { return completions_->pendingCount(); }

    // ---- the loop ----
    void frame(float realDt);
    // Runs frames of `realDt` until `seconds` of real time have passed.
    void runFor(float seconds, float realDt = 1.0f / 60.0f);
    void runFrames(int frames, float realDt = 1.0f / 60.0f);

    // ---- quitting ----
    // Asks the game to end. It takes effect after the current frame (at once outside a frame): the quit
    // hooks run, in the order they were added, and hasQuit() turns true; the runner then stops calling
    // frame(). Asking again changes nothing.
    void requestQuit();
    bool quitRequested() const { return quitRequested_; }
    bool hasQuit() const { return hasQuit_; }
    // Work that must happen before the game ends, such as flushing the stores. Returns an id for
    // removeQuitHook(); a hook added while the hooks run is not run.
    int addQuitHook(std::string name, std::function<void()> hook);
    void removeQuitHook(int id);

    DelayedCalls& delayedCalls() { return calls_; }
    // The services this engine owns besides its systems (preference store, audio listener, device,
    // haptics); fresh with each engine.
    EngineContext& context() { return context_; }
    // Objects that have not been destroyed.
    std::size_t objectCount() const;
    std::size_t routineCount() const { return routines_.size(); }

    // The one guard around code the engine calls back: behaviours' callbacks, delayed calls, named requests,
    // trigger events, tween callbacks, system hooks and completions. An exception is logged with the class
    // and the object and goes no further; the frame goes on. Returns false when one was caught. While it
    // runs, destroys and scene loads wait (see the top).
    template <class F> bool guarded(Behaviour& b, const char* what, F&& f) {
        return runGuarded(f, [&](const char* message) { reportException(b, what, message); });
    }
    // The same for code that is not a behaviour's: `who` names it (a system's class, "Tween"), `on` the
    // object it works on, if any.
    template <class F> bool guarded(std::string_view who, const char* what, const SceneObject* on, F&& f) {
        return runGuarded(f, [&](const char* message) { reportException(who, what, on, message); });
    }

private:
    friend class SceneObject;
    friend class Behaviour;

    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* owner;
        std::uint64_t id;
    };

    struct SystemEntry {
        EngineSystem* system;
        SystemOrder order;
        std::string name;
    };
    // Holds back what one of the counters below guards while it lives (lifecycleHold_: the lifecycle of
    // activation changes, and with it destroys and scene loads; structureHold_: destroys and scene loads),
    // and applies what waits when it goes.
    class Hold {
    public:
        Hold(Engine& e, int Engine::*counter) : e_(e), counter_(counter) { ++(e_.*counter_); }
        ~Hold() {
            --(e_.*counter_);
            if (std::uncaught_exceptions() == 0) e_.settle();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Engine& e_;
        int Engine::*counter_;
    };

    template <class F, class R> bool runGuarded(F& f, R&& report) {
        ++structureHold_;
        bool ok = true;
        try {
            f();
        } catch (const std::exception& e) {
            ok = false;
            report(e.what());
        } catch (...) {
            ok = false;
            report("unknown exception");
        }
        --structureHold_;
        settle();
        return ok;
    }
    // Applies what waits, as far as the holds allow; cheap when nothing does.
    void settle() {
        if (lifecycleHold_ > 0) return;
        if (!pendingLifecycle_.empty() ||
            (structureHold_ == 0 && !inFrame_ && (!pendingDestroy_.empty() || pendingScene_ >= 0)))
            settleNow();
    }
    void settleNow();
    void flushLifecycle();
    bool deferring() const { return inFrame_ || tearingDown_ || lifecycleHold_ > 0 || structureHold_ > 0; }
    template <class F> void lifecycleCall(Behaviour& b, const char* what, F&& f);
    void addSystem(std::type_index type, std::unique_ptr<EngineSystem> system, SystemOrder order);
    template <class F> void forEachSystem(const char* hook, F&& f);
    void reportException(Behaviour& b, const char* what, const char* message);
    void reportException(std::string_view who, const char* what, const SceneObject* on, const char* message);
    void runCompletions();
    void runCompletion(Completions::Entry& c);
    void refreshLifecycle(SceneObject& object);
    void goLive(SceneObject& object);
    void goDead(SceneObject& object);
    void behaviourLive(Behaviour& b);
    void behaviourDead(Behaviour& b);
    void awaken(Behaviour& b);
    void enabledChanged(Behaviour& b);
    void touched(SceneObject& object);
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runCallsAndRoutines();
    void runLateUpdates();
    void finishFrame();
    void destroyPending();
    void releaseDestroyed();
    void destroyNow(SceneObject& object);
    void applySceneLoad(int index);
    void startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(Behaviour& owner);
    void stopRoutinesIn(std::vector<RoutineEntry>& list, Behaviour& owner);
    bool routineReady(const RoutineEntry& e) const;
    void mergeAdded();
    void runQuitHooks();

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
    std::vector<Behaviour*> starting_; // the starts of this frame, being run
    std::vector<SceneObject*> pendingDestroy_;
    int buildDepth_ = 0;
    // The deferral rule: lifecycleHold_ counts builds, lifecycle walks and lifecycle callbacks (activation
    // waits in pendingLifecycle_, destroys and loads wait too); structureHold_ counts guarded callbacks
    // and scene loads (destroys and loads wait).
    int lifecycleHold_ = 0;
    int structureHold_ = 0;
    bool settling_ = false;
    std::vector<SceneObject*> pendingLifecycle_;
    std::vector<SceneObject*> lifecycleBatch_; // the round of pendingLifecycle_ being applied
    // The children each lifecycle walk visits, as they were when it reached them: a callback may add or
    // remove children. Nested walks stack theirs above; kept between frames so a walk allocates nothing.
    std::vector<SceneObject*> walkStack_;
    bool liveDirty_ = false;          // a behaviour left the frame phases
    bool objectsDirty_ = false;       // an object was destroyed
    std::size_t disabledInLists_ = 0; // behaviours disabled since the lists were last compacted

    // Deferred work.
    DelayedCalls calls_;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> routinesAdded_;
    std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
    std::vector<Completions::Entry> running_; // the completions of this frame, being run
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

    // Systems, in their declared order; those made while the systems are walked wait in systemsAdded_
    // (and are walked at the end of that walk) until it is over.
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<SystemEntry> systemOrder_;
    std::vector<SystemEntry> systemsAdded_;
    int systemWalks_ = 0;

    // Quitting.
    struct QuitHook {
        int id;
        std::string name;
        std::function<void()> run;
    };
    std::vector<QuitHook> quitHooks_;
    int lastQuitHook_ = 0;
    bool quitRequested_ = false;
    bool hasQuit_ = false;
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
