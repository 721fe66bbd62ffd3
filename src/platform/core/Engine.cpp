/*
 * Runs the game loop and owns the scene objects, systems, coroutines, delayed calls and posted
 * completions. frame() sets the clocks, runs its phases in a fixed order, then carries out scene
 * loads and quit hooks. Changes asked for by callbacks are queued: lifecycleHold_ delays waking
 * and disabling, structureHold_ and inFrame_ delay destroys and loads, and settleNow() works the
 * queues off once the holds are gone. Destruction has two stages: destroyNow() runs the callbacks
 * and unlinks, and releaseDestroyed() frees the memory after the lists have dropped their raw
 * pointers.
 */
#include "platform/core/Engine.h"

#include "platform/core/CopyMap.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

#include <algorithm>
#include <cassert>

namespace zeph {

namespace {
Engine* current = nullptr;
}

// Every system's hook, each guarded. Systems made while walking (first use inside a hook) are walked at
// the end of the walk, then take their declared place.
template <class F> void Engine::forEachSystem(const char* hook, F&& f) {
    // Walks can nest, so this is a depth. Only the outermost walk merges systemsAdded_, because an
    // insert into systemOrder_ would shift the indices an outer loop is still using.
    ++systemWalks_;
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) {
        EngineSystem& s = *systemOrder_[i].system;
        guarded(systemOrder_[i].name, hook, nullptr, [&] { f(s); });
    }
    for (std::size_t i = 0; i < systemsAdded_.size(); ++i) {
        EngineSystem& s = *systemsAdded_[i].system;
        guarded(systemsAdded_[i].name, hook, nullptr, [&] { f(s); });
    }
    if (--systemWalks_ > 0) return;
    for (auto& e : systemsAdded_) {
        auto at = std::upper_bound(systemOrder_.begin(), systemOrder_.end(), e.order,
                                   [](SystemOrder o, const SystemEntry& x) { return o < x.order; });
        systemOrder_.insert(at, std::move(e));
    }
    systemsAdded_.clear();
}

void Engine::addSystem(std::type_index type, std::unique_ptr<EngineSystem> system, SystemOrder order) {
    EngineSystem& s = *system;
    // Made before the move below, which leaves `system` null. The raw pointer stays good because
    // the map then owns the same heap object.
    SystemEntry entry{system.get(), order, readableTypeName(typeid(s))};
    systems_.emplace(type, std::move(system));
    if (systemWalks_ > 0) {
        systemsAdded_.push_back(std::move(entry));
        return;
    }
    // After every system of the same or an earlier place: equals keep their order of first use.
    auto at = std::upper_bound(systemOrder_.begin(), systemOrder_.end(), order,
                               [](SystemOrder o, const SystemEntry& x) { return o < x.order; });
    // With places 10, 20, 20, 30 in the list, a new 20 goes in just before the 30.
    systemOrder_.insert(at, std::move(entry));
}

std::vector<const EngineSystem*> Engine::systemsInOrder() const {
    std::vector<const EngineSystem*> out;
    for (auto& e : systemOrder_)
        out.push_back(e.system);
    for (auto& e : systemsAdded_)
        out.push_back(e.system);
    return out;
}

// Lifecycle callbacks hold activation back while they run: what they switch on or off follows when the
// outermost returns.
template <class F> void Engine::lifecycleCall(Behaviour& b, const char* what, F&& f) {
    Hold hold(*this, &Engine::lifecycleHold_);
    guarded(b, what, f);
}

Engine::Engine() {
    assert(!current && "one engine at a time");
    current = this;
    live_.reserve(1024);
    pendingStart_.reserve(256);
    starting_.reserve(256);
}

Engine::~Engine() {
    // Nothing wakes any more, and nothing posted from now on is run.
    ++lifecycleHold_;
    tearingDown_ = true;
    completions_->close();
    forEachSystem("sceneUnloading", [&](EngineSystem& s) { s.sceneUnloading(); });
    // Destroy every object, kept ones too, with their callbacks. Objects that callbacks destroy on the way
    // are queued, so nothing in the walk is freed under it.
    auto roots = rootList_;
    for (auto* r : roots)
        destroyNow(*r);
    // Each pass takes the current queue, and its onDestroy callbacks may fill it again, hence the
    // loop.
    while (!pendingDestroy_.empty())
        destroyPending();
    pendingLifecycle_.clear();
    running_.clear();
    routines_.clear();
    routinesAdded_.clear();
    calls_.clear();
    objects_.clear();
    systems_.clear();
    // Reset last, so that get() still works for callbacks and for the destructors of objects and
    // systems above.
    current = nullptr;
}

Engine& Engine::get() {
    assert(current && "no engine");
    return *current;
}

bool Engine::exists() {
    return current != nullptr;
}

float Engine::deltaTime() const {
    // During fixedUpdate() and the systems' fixedStep() this is the fixed step, so code that
    // multiplies by deltaTime() is right in either kind of update.
    return inFixed_ ? fixedDeltaTime : delta_;
}

void Engine::setTimeScale(float scale) {
    // A negative scale counts as 0, a pause; time_ must not run backwards, since waits and delayed
    // calls compare against it.
    timeScale_ = scale < 0.0f ? 0.0f : scale;
}

void Engine::reportException(Behaviour& b, const char* what, const char* message) {
    reportException(b.className(), what, b.owner_, message);
}

void Engine::reportException(std::string_view who, const char* what, const SceneObject* on,
                             const char* message) {
    // Gives, for instance, "exception in Door.update on Gate: message"; the "on" part is left out
    // when there is no object.
    std::string line = "exception in " + std::string(who) + "." + what;
    if (on) line += " on " + on->name;
    Log::error(line + ": " + message);
}

std::size_t Engine::objectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->isDestroyed(); }));
}

// ---- objects ----

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    // The list holds unique_ptrs, so references to objects survive its growth.
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
        // A child takes its parent's scene index, so what is created under a kept object (-1) is
        // marked as kept too. A root belongs to the current scene.
        o.sceneIndex_ = parent->sceneIndex_;
        parent->children_.push_back(&o);
    } else {
        o.sceneIndex_ = sceneIndex_;
        rootList_.push_back(&o);
    }
    touched(o);
    return o;
}

namespace {
void copyTree(Engine& e, const SceneObject& from, SceneObject* parent, CopyMap& map,
              std::vector<Behaviour*>& copied) {
    // Copies parents before children and records every pair in the map. References are not touched
    // yet: one may point at a part further on in the tree that has no copy at this moment.
    SceneObject& to = e.createObject(from.name, parent);
    map.add(&from, &to);
    to.tag = from.tag;
    to.layer = from.layer;
    to.setActive(from.activeSelf());
    to.transform().setLocalPosition(from.transform().localPosition());
    to.transform().setLocalRotation(from.transform().localRotation());
    to.transform().setLocalScale(from.transform().localScale());
    for (auto& b : from.behaviours()) {
        auto c = b->clone();
        map.add(b.get(), c.get());
        copied.push_back(c.get());
        to.attachCopy(std::move(c));
    }
    for (auto* child : from.children())
        copyTree(e, *child, &to, map, copied);
}
} // namespace

SceneObject& Engine::copyOf(const SceneObject& original, const Vec3& position, const Quat& rotation,
                            SceneObject* parent) {
    // The build holds the lifecycle until the whole copy is placed, its references are remapped
    // and onCopied() has run. Without it, awake() could run on a half-made copy that still refers
    // to the template.
    beginBuild();
    CopyMap map;
    std::vector<Behaviour*> copied;
    copyTree(*this, original, parent, map, copied);
    SceneObject& root = *map.copyOf(&original);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    for (auto* b : copied)
        guarded(*b, "onCopied", [&] {
            // Remapped first, so that onCopied() already sees the behaviour's own copied parts. An
            // earlier copy's onCopied() may still meet later copies that have not been remapped.
            map.remapReferencesOf(*b);
            b->onCopied();
        });
    endBuild();
    return root;
}

SceneObject& Engine::copyOf(const SceneObject& original, SceneObject* parent) {
    return copyOf(original, original.transform().position(), original.transform().rotation(), parent);
}

void Engine::destroy(SceneObject& object) {
    // Makes a repeated destroy harmless: an object enters the queue once.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroy_.push_back(&object);
    if (deferring()) return;
    // Outside every callback, build and frame: at once, memory and all.
    {
        Hold hold(*this, &Engine::lifecycleHold_);
        while (!pendingDestroy_.empty())
            destroyPending();
    }
    releaseDestroyed();
}

void Engine::keepAcrossLoads(SceneObject& object) {
    // The whole tree is marked, from the root down, because applySceneLoad() decides by the root's
    // index alone whether a tree goes.
    SceneObject& r = object.root();
    std::vector<SceneObject*> stack{&r};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->sceneIndex_ = -1;
        for (auto* c : o->children_)
            stack.push_back(c);
    }
}

namespace {
SceneObject* findActive(SceneObject* o, std::string_view name) {
    // An inactive object hides its whole subtree from the search. Otherwise the order is depth
    // first, a parent before its children.
    if (!o->activeSelf()) return nullptr;
    if (o->name == name) return o;
    for (auto* c : o->children())
        if (auto* f = findActive(c, name)) return f;
    return nullptr;
}
void collectTagged(SceneObject* o, std::string_view tag, std::vector<SceneObject*>& out, bool firstOnly) {
    // With firstOnly, the walk unwinds as soon as one match is in `out`.
    if (!o->activeSelf() || (firstOnly && !out.empty())) return;
    if (o->tag == tag) out.push_back(o);
    for (auto* c : o->children())
        collectTagged(c, tag, out, firstOnly);
}
} // namespace

SceneObject* Engine::find(std::string_view path) const {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto* r : rootList_)
            if (!r->isDestroyed())
                if (auto* f = findActive(r, path)) return f;
        return nullptr;
    }
    // "Canvas/Panel/Title" looks for a root named "Canvas" and asks it for "Panel/Title". If that
    // fails, the next root of the same name is tried. A name without a slash is searched at every
    // depth instead.
    std::string_view first = path.substr(0, slash);
    for (auto* r : rootList_)
        if (r->name == first && !r->isDestroyed())
            if (auto* f = r->find(path.substr(slash + 1))) return f;
    return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto* r : rootList_) {
        collectTagged(r, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto* r : rootList_)
        collectTagged(r, tag, out, false);
    return out;
}

void Engine::beginBuild() {
    // Builds nest, and each must be closed by endBuild(): an unmatched one leaves lifecycleHold_
    // above zero, and nothing would wake again.
    ++buildDepth_;
    ++lifecycleHold_;
}

void Engine::endBuild() {
    assert(buildDepth_ > 0);
    --buildDepth_;
    --lifecycleHold_;
    settle();
}

void Engine::touched(SceneObject& object) {
    // While held, only the object is noted, not the change. Its flags are read when the queue is
    // flushed, so several changes collapse into their final state.
    if (lifecycleHold_ > 0) {
        pendingLifecycle_.push_back(&object);
        return;
    }
    Hold hold(*this, &Engine::lifecycleHold_);
    refreshLifecycle(object);
}

// What waits, in order: the lifecycle of activation changes first (it may ask for more), then, outside
// frames and callbacks, destroys and scene loads, until nothing is left.
void Engine::settleNow() {
    flushLifecycle();
    // Set while the loop runs; applySceneLoad() also reads it to know that a callback's caller may
    // still be on the stack.
    if (settling_) return; // the loop below picks up what nested callbacks ask for
    settling_ = true;
    while (lifecycleHold_ == 0 && structureHold_ == 0 && !inFrame_ && !tearingDown_) {
        if (!pendingDestroy_.empty()) {
            ++lifecycleHold_;
            destroyPending();
            --lifecycleHold_;
        } else if (pendingScene_ >= 0) {
            // The request is cleared before the load starts, so a load asked for by the new
            // scene's callbacks is kept and handled in the next round.
            applySceneLoad(std::exchange(pendingScene_, -1));
        } else {
            break;
        }
        flushLifecycle();
    }
    settling_ = false;
}

// Objects whose activation changed while the lifecycle was held go live or dead now; what their callbacks
// switch on or off is taken in the next round.
void Engine::flushLifecycle() {
    while (lifecycleHold_ == 0 && !pendingLifecycle_.empty()) {
        ++lifecycleHold_;
        // Swapped with a kept list, so that neither list gives up its capacity.
        lifecycleBatch_.clear();
        // An object may appear twice in the batch. The second visit finds its state already
        // matching and calls nothing.
        lifecycleBatch_.swap(pendingLifecycle_);
        for (auto* o : lifecycleBatch_)
            if (o->isAlive()) refreshLifecycle(*o);
        lifecycleBatch_.clear();
        --lifecycleHold_;
    }
}

// ---- lifecycle ----

void Engine::refreshLifecycle(SceneObject& o) {
    // goLive() is called even for an object that is already live: that is how a behaviour switched
    // on or off during a hold gets its onEnable() or onDisable().
    bool desired = !o.destroyPending_ && o.activeInHierarchy();
    if (desired)
        goLive(o);
    else if (o.live_)
        goDead(o);
}

void Engine::goLive(SceneObject& o) {
    if (!o.activeSelf_ || o.destroyPending_) return;
    o.live_ = true;
    // Callbacks may add behaviours or children; walk what is there now, then look again.
    for (std::size_t i = 0; i < o.behaviours_.size(); ++i) {
        Behaviour& b = *o.behaviours_[i];
        if (!o.live_) return; // a callback deactivated the object
        // awake() runs for disabled behaviours as well, once. enabled_ is read again afterwards,
        // so a behaviour that switches itself off in awake() gets no onEnable().
        if (!b.awoken_) awaken(b);
        if (b.enabled_ && !b.live_ && o.live_)
            behaviourLive(b);
        else if (!b.enabled_ && b.live_)
            behaviourDead(b); // switched off while the lifecycle was held
    }
    // The recursion shares one vector as a stack, each level owning the slice from first to end.
    // With three children at the top the slice is 0 to 3; a first child with two of its own uses 3
    // to 5 and shrinks the vector back to 3. Access is by index because deeper levels may
    // reallocate it.
    const std::size_t first = walkStack_.size();
    walkStack_.insert(walkStack_.end(), o.children_.begin(), o.children_.end());
    const std::size_t end = walkStack_.size();
    for (std::size_t i = first; i < end; ++i) {
        SceneObject* c = walkStack_[i];
        // Checked again for each child, since a sibling's callback may have moved it to another
        // parent or ended this object's live state.
        if (o.live_ && c->parent_ == &o) goLive(*c);
    }
    walkStack_.resize(first);
}

void Engine::goDead(SceneObject& o) {
    if (!o.live_) return;
    o.live_ = false;
    for (auto& b : o.behaviours_) {
        if (b->live_) behaviourDead(*b);
        // Done for disabled behaviours too. Routines end when the object goes dead, not when the
        // behaviour alone is switched off: behaviourDead() leaves them running.
        stopRoutines(*b);
    }
    const std::size_t first = walkStack_.size();
    walkStack_.insert(walkStack_.end(), o.children_.begin(), o.children_.end());
    const std::size_t end = walkStack_.size();
    for (std::size_t i = first; i < end; ++i) {
        SceneObject* c = walkStack_[i];
        if (c->parent_ == &o) goDead(*c);
    }
    walkStack_.resize(first);
}

void Engine::awaken(Behaviour& b) {
    // Set before the call, so awake() cannot run twice, even if it throws or touches the object
    // again. destroyNow() uses the flag to call onDestroy() only where awake() was called.
    b.awoken_ = true;
    lifecycleCall(b, "awake", [&] { b.awake(); });
}

// A behaviour of a live object was switched on or off: like an activation change, it waits while the
// lifecycle is held.
void Engine::enabledChanged(Behaviour& b) {
    if (lifecycleHold_ > 0) {
        // The owner is queued, and goLive() later compares enabled_ with live_. Off and on again
        // within one hold therefore causes no callback.
        pendingLifecycle_.push_back(b.owner_);
        return;
    }
    Hold hold(*this, &Engine::lifecycleHold_);
    if (b.enabled_ && !b.live_)
        behaviourLive(b);
    else if (!b.enabled_ && b.live_)
        behaviourDead(b);
}

void Engine::behaviourLive(Behaviour& b) {
    b.live_ = true;
    // listed_ prevents a second entry: a behaviour switched off and on again before the lists are
    // swept keeps its old one. New entries wait in liveAdded_ until mergeAdded() at the start of a
    // frame, so live_ does not grow under a running phase.
    if (!b.listed_) {
        b.listed_ = true;
        liveAdded_.push_back(&b);
    }
    // The list may hold the same behaviour twice after an off and on; runStarts() skips it once
    // started_ is set.
    if (!b.started_) pendingStart_.push_back(&b);
    lifecycleCall(b, "onEnable", [&] { b.onEnable(); });
}

void Engine::behaviourDead(Behaviour& b) {
    b.live_ = false;
    // The entry stays in live_, where the phases skip it by live_ being false on the behaviour.
    // Erasing here would shift the indices of a phase in progress; releaseDestroyed() sweeps
    // later.
    liveDirty_ = true;
    ++disabledInLists_;
    lifecycleCall(b, "onDisable", [&] { b.onDisable(); });
}

void Engine::mergeAdded() {
    for (auto* b : liveAdded_) {
        if (b->live_)
            live_.push_back(b);
        else
            b->listed_ = false;
    }
    liveAdded_.clear();
}

void Engine::runStarts() {
    if (pendingStart_.empty()) return;
    // Swapped with a kept list, so that neither list gives up its capacity. Starts made by these starts
    // wait in pendingStart_ for the next frame.
    starting_.clear();
    starting_.swap(pendingStart_);
    for (auto* b : starting_) {
        // A behaviour that is off now loses its place in this batch but not its start: started_ is
        // still false, so behaviourLive() queues it again.
        if (b->started_ || !b->live_ || b->destroyed_) continue;
        b->started_ = true;
        guarded(*b, "start", [&] { b->start(); });
    }
    starting_.clear();
}

void Engine::runFixedSteps() {
    // The remainder carries over. A delta of 0.05 with a step of 0.02 runs two steps and leaves
    // 0.01 for the next frame. The 1e-9 keeps a rounding error from pushing a due step into the
    // next frame.
    accumulator_ += delta_;
    while (accumulator_ + 1e-9 >= fixedDeltaTime) {
        accumulator_ -= fixedDeltaTime;
        inFixed_ = true;
        const std::size_t n = live_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = live_[i];
            if (b->live_) guarded(*b, "fixedUpdate", [&] { b->fixedUpdate(); });
        }
        forEachSystem("fixedStep", [&](EngineSystem& s) { s.fixedStep(fixedDeltaTime); });
        inFixed_ = false;
    }
}

void Engine::runUpdates() {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = live_[i];
        if (b->live_) guarded(*b, "update", [&] { b->update(); });
    }
    // Systems step after all the updates, so they work with what the behaviours have set this
    // frame.
    forEachSystem("frameStep", [&](EngineSystem& s) { s.frameStep(delta_); });
}

void Engine::runLateUpdates() {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = live_[i];
        if (b->live_) guarded(*b, "lateUpdate", [&] { b->lateUpdate(); });
    }
}

// ---- routines ----

void Engine::startRoutine(Behaviour& owner, Routine routine) {
    // From here the engine owns the coroutine frame, and every path must either destroy it or
    // leave it in a list.
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.owner_ || !owner.owner_->live_) {
        Log::warning("routine not started: " + owner.className() + " on " +
                     (owner.owner_ ? owner.owner_->name : std::string("?")) + " is inactive");
        h.destroy();
        return;
    }
    // The entry is found again by this id after the resume, because routines started meanwhile may
    // have reallocated routinesAdded_.
    std::uint64_t id = ++lastRoutineId_;
    routinesAdded_.push_back({h, &owner, id});
    // A routine may start another from inside its own resume, so the outer one's state is saved
    // and put back.
    std::uint64_t outer = runningRoutine_;
    bool outerStopped = runningStopped_;
    runningRoutine_ = id;
    runningStopped_ = false;
    // The first stretch runs at once, inside the caller, up to the first suspension.
    h.resume();
    bool stopped = runningStopped_;
    runningRoutine_ = outer;
    runningStopped_ = outerStopped;
    if (h.done() || stopped) {
        auto it = std::find_if(routinesAdded_.begin(), routinesAdded_.end(),
                               [id](const RoutineEntry& e) { return e.id == id; });
        if (it != routinesAdded_.end()) {
            it->handle.destroy();
            routinesAdded_.erase(it);
        }
    }
}

void Engine::stopRoutinesIn(std::vector<RoutineEntry>& list, Behaviour& owner) {
    for (auto& e : list) {
        if (e.owner != &owner || !e.handle) continue;
        // A coroutine may not be destroyed while it is executing, so the running one is only
        // flagged; whoever resumed it destroys it afterwards.
        if (e.id == runningRoutine_) {
            runningStopped_ = true; // destroyed once it suspends
            continue;
        }
        e.handle.destroy();
        // Emptied, not erased, since runCallsAndRoutines() may be walking this list by index. It
        // removes the empty entries when its walk is over.
        e.handle = {};
    }
}

void Engine::stopRoutines(Behaviour& owner) {
    stopRoutinesIn(routines_, owner);
    stopRoutinesIn(routinesAdded_, owner);
}

bool Engine::routineReady(const RoutineEntry& e) const {
    // Game waits stand still while the time scale is 0; real-time waits go on. A nextFrame wait
    // with w.frame 7 is ready from frame 8. An empty condition counts as fulfilled.
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
    case WaitKind::gameSeconds:
        return time_ >= w.until - 1e-9;
    case WaitKind::realSeconds:
        return realTime_ >= w.until - 1e-9;
    case WaitKind::nextFrame:
        return frameCount_ > w.frame;
    case WaitKind::condition:
        return !w.condition || w.condition();
    case WaitKind::none:
        return true;
    }
    return true;
}

void Engine::runCallsAndRoutines() {
    // Delayed calls come before routines, so a routine resumed in this frame sees what they
    // changed.
    calls_.runDue(time_);
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        if (!routineReady(e)) continue;
        runningRoutine_ = e.id;
        runningStopped_ = false;
        Routine::Handle h = e.handle;
        h.resume();
        runningRoutine_ = 0;
        if (h.done() || runningStopped_) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    // Routines started at any point since the last merge join only now, so their second stretch
    // comes in the next frame at the earliest, even if their wait is already over.
    for (auto& e : routinesAdded_)
        if (e.handle) routines_.push_back(e);
    routinesAdded_.clear();
}

// ---- completions ----

Completions::Poster Engine::poster(const Trackable& owner) {
    return completions_->posterFor(owner);
}

void Engine::post(const Trackable& owner, std::function<void()> completion) {
    completions_->posterFor(owner).post(std::move(completion));
}

// What was posted before this phase began; what these completions post waits for the next frame.
void Engine::runCompletions() {
    completions_->takeAll(running_);
    for (auto& c : running_)
        runCompletion(c);
    running_.clear();
}

void Engine::runCompletion(Completions::Entry& c) {
    // This test must come before any use of c.owner, a raw pointer that may dangle once the token
    // has expired.
    if (c.token.expired()) return; // the owner has gone: dropped without a word
    const Trackable* owner = c.owner;
    if (auto* b = dynamic_cast<const Behaviour*>(owner)) {
        // A destroyed owner can still be in memory, so a valid pointer is not enough. A merely
        // disabled behaviour does get its completion.
        if (b->destroyed_ || !b->owner_ || b->owner_->isDestroyed()) return;
        guarded(const_cast<Behaviour&>(*b), "completion", c.run);
    } else if (auto* o = dynamic_cast<const SceneObject*>(owner)) {
        if (o->isDestroyed()) return;
        guarded("SceneObject", "completion", o, c.run);
    } else {
        guarded("Trackable", "completion", nullptr, c.run);
    }
}

// ---- end of frame ----

void Engine::destroyNow(SceneObject& o) {
    if (!o.isAlive()) return; // already gone in this walk
    o.destroyPending_ = true;
    // The order for a tree: onDisable() from the top down, then the children's destruction, then
    // this object's own onDestroy() calls.
    if (o.live_) goDead(o);
    // A copy, because each child detaches itself from its parent as it goes.
    auto children = o.children_;
    for (auto* c : children)
        destroyNow(*c);
    for (auto& b : o.behaviours_) {
        stopRoutines(*b);
        b->destroyed_ = true;
        if (b->awoken_) lifecycleCall(*b, "onDestroy", [&] { b->onDestroy(); });
        b->invalidate();
    }
    o.detachFromParent();
    o.invalidate();
    // Both flags are set together, so the next releaseDestroyed() clears the behaviour lists
    // before it frees the objects.
    liveDirty_ = true;
    objectsDirty_ = true;
}

void Engine::finishFrame() {
    {
        Hold hold(*this, &Engine::lifecycleHold_);
        destroyPending();
    }
    releaseDestroyed();
}

// The objects destroyed so far; objects their callbacks destroy on the way wait for the next call.
void Engine::destroyPending() {
    if (pendingDestroy_.empty()) return;
    std::vector<SceneObject*> dying;
    // Taken out by a swap, so that callbacks can queue further destroys without disturbing the
    // loop below.
    dying.swap(pendingDestroy_);
    for (auto* o : dying)
        if (o->isAlive()) destroyNow(*o);
}

// Frees what has been destroyed, once no list of the engine points at it.
void Engine::releaseDestroyed() {
    // Disabled behaviours wait in the lists (the phases skip them) until enough have gathered; destroyed
    // ones go before their memory does.
    if (liveDirty_ && (objectsDirty_ || disabledInLists_ * 16 > live_.size())) {
        // Without destroyed objects, the sweep waits until more than one in sixteen is disabled:
        // with 160 entries, 10 switch-offs are not enough (160 > 160 fails) and 11 are (176).
        disabledInLists_ = 0;
        auto gone = [](Behaviour* b) {
            if (b->live_ && !b->destroyed_) return false;
            b->listed_ = false;
            return true;
        };
        std::erase_if(live_, gone);
        std::erase_if(liveAdded_, gone);
        // Only destroyed ones go. Disabled ones may stay, as runStarts() checks live_ itself.
        std::erase_if(pendingStart_, [](Behaviour* b) { return b->destroyed_; });
        liveDirty_ = false;
    }
    // Only after the lists above have let go of their behaviours.
    if (objectsDirty_) {
        auto dead = [](SceneObject* o) { return !o->isAlive(); };
        // These predicates read the objects, so they must run before the erase from objects_ frees
        // them.
        std::erase_if(pendingDestroy_, dead);
        std::erase_if(pendingLifecycle_, dead);
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->isAlive(); });
        objectsDirty_ = false;
    }
}

// ---- scenes ----

void Engine::setBuildList(std::vector<SceneEntry> scenes) {
    scenes_ = std::move(scenes);
}

int Engine::sceneIndexOf(std::string_view name) const {
    // With duplicate names the lowest build index wins.
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::sceneName() const {
    if (sceneIndex_ < 0 || sceneIndex_ >= static_cast<int>(scenes_.size())) return "";
    return scenes_[static_cast<std::size_t>(sceneIndex_)].name;
}

void Engine::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        Log::error("no scene at build index " + std::to_string(index));
        return;
    }
    // Only one request is kept: a later call in the same frame or callback replaces the earlier
    // one.
    if (deferring())
        pendingScene_ = index;
    else
        applySceneLoad(index);
}

void Engine::loadScene(std::string_view name) {
    int i = sceneIndexOf(name);
    if (i < 0) {
        Log::error("no scene named " + std::string(name));
        return;
    }
    loadScene(i);
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(int index) {
    // A bad index still returns a handle, never null, but no load stands behind it.
    auto handle = std::make_shared<SceneLoad>();
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        Log::error("no scene at build index " + std::to_string(index));
        return handle;
    }
    pendingAsync_ = handle;
    pendingAsyncScene_ = index;
    asyncWaitedFrame_ = false;
    return handle;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string_view name) {
    int i = sceneIndexOf(name);
    if (i < 0) {
        Log::error("no scene named " + std::string(name));
        return std::make_shared<SceneLoad>();
    }
    return loadSceneAsync(i);
}

// The old scene's objects go, the new scene is built and wakes, then the systems hear of it; what its
// callbacks ask for follows.
void Engine::applySceneLoad(int index) {
    // Keeps destroys and scene loads requested during this load queued until it is finished, so
    // loads do not nest.
    Hold loading(*this, &Engine::structureHold_);
    {
        Hold hold(*this, &Engine::lifecycleHold_);
        forEachSystem("sceneUnloading", [&](EngineSystem& s) { s.sceneUnloading(); });
        tearingDown_ = true;
        auto roots = rootList_;
        for (auto* r : roots)
            if (r->isAlive() && r->sceneIndex_ != -1) destroyNow(*r);
        tearingDown_ = false;
        while (!pendingDestroy_.empty())
            destroyPending();
    }
    // Called from the frame loop or by a caller outside every callback, nothing on the stack can still
    // read the old scene's objects: their memory goes now. From a callback's return it waits for the end
    // of the next frame.
    if (!settling_) releaseDestroyed();
    // Set before the build, since createObject() stamps new roots with it.
    sceneIndex_ = index;
    // The new objects wake together at endBuild(), when the scene is complete, and before the
    // systems get sceneLoaded().
    beginBuild();
    scenes_[static_cast<std::size_t>(index)].build(*this);
    endBuild();
    forEachSystem("sceneLoaded", [&](EngineSystem& s) { s.sceneLoaded(); });
}

// ---- the loop ----

void Engine::frame(float realDt) {
    inFrame_ = true;
    ++frameCount_;
    realDelta_ = realDt;
    realTime_ += realDt;
    // Scaled first, then capped: at scale 1 with a maximum of 0.1, a hitch of 0.5 advances game
    // time by 0.1 while realTime_ gets the full 0.5. The cap also bounds the number of fixed
    // steps.
    delta_ = std::min(realDt * timeScale_, maximumDeltaTime);
    time_ += delta_;

    mergeAdded();
    runStarts();
    forEachSystem("readInput", [&](EngineSystem& s) { s.readInput(); });
    runCompletions();
    runFixedSteps();
    runUpdates();
    runCallsAndRoutines();
    forEachSystem("afterCalls", [&](EngineSystem& s) { s.afterCalls(delta_, realDt); });
    runLateUpdates();
    forEachSystem("render", [&](EngineSystem& s) { s.render(); });
    finishFrame();
    inFrame_ = false;

    // Loads wait until inFrame_ is false, when no phase is walking the lists. A plain load goes
    // before an asynchronous one, which then waits for a later frame.
    if (pendingScene_ >= 0) {
        int index = std::exchange(pendingScene_, -1);
        applySceneLoad(index);
    } else if (pendingAsync_) {
        // A request made during frame 10 shows 0.9 at the end of that frame and is loaded at the
        // end of frame 11, which gives the game one frame to show progress.
        if (!asyncWaitedFrame_) {
            asyncWaitedFrame_ = true;
            pendingAsync_->progress = 0.9f;
        } else {
            // Moved out first, so that a new asynchronous request from the loaded scene's
            // callbacks is not lost.
            auto handle = std::move(pendingAsync_);
            applySceneLoad(pendingAsyncScene_);
            handle->progress = 1.0f;
            handle->isDone = true;
        }
    }
    if (quitRequested_ && !hasQuit_) runQuitHooks();
}

void Engine::requestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    // Inside a frame the hooks wait for its end; frame() then runs them once, guarded by hasQuit_.
    if (!inFrame_) runQuitHooks();
}

int Engine::addQuitHook(std::string name, std::function<void()> hook) {
    quitHooks_.push_back({++lastQuitHook_, std::move(name), std::move(hook)});
    return lastQuitHook_;
}

void Engine::removeQuitHook(int id) {
    std::erase_if(quitHooks_, [id](const QuitHook& h) { return h.id == id; });
}

void Engine::runQuitHooks() {
    hasQuit_ = true;
    // A hook may add or remove hooks: the walk goes over the list as it was.
    auto hooks = quitHooks_;
    for (auto& h : hooks) {
        // Looked up in the current list, so a hook removed by an earlier one is skipped although
        // the copy still has it.
        bool removed = std::none_of(quitHooks_.begin(), quitHooks_.end(),
                                    [&](const QuitHook& q) { return q.id == h.id; });
        if (!removed && h.run) guarded(h.name, "quit", nullptr, h.run);
    }
}

void Engine::runFor(float seconds, float realDt) {
    // The small slack avoids an extra frame when the summed steps end just short of the target: 1
    // second at 0.25 gives four frames. realDt must be above zero, as nothing else moves realTime_
    // on.
    double end = realTime_ + seconds - 1e-6;
    while (realTime_ < end)
        frame(realDt);
}

void Engine::runFrames(int frames, float realDt) {
    for (int i = 0; i < frames; ++i)
        frame(realDt);
}

} // namespace zeph
