#include "platform/core/Engine.h"

#include "platform/core/CopyMap.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cassert>

namespace zeph {

namespace {
Engine* current = nullptr;
}

// Systems made while walking (first use inside a hook) join at the end and are walked too.
template <class F> void Engine::forEachSystem(F&& f) {
    for (std::size_t i = 0; i < systemOrder_.size(); ++i)
        f(*systemOrder_[i]);
}

Engine::Engine() {
    assert(!current && "one engine at a time");
    current = this;
    live_.reserve(1024);
    pendingStart_.reserve(256);
}

Engine::~Engine() {
    forEachSystem([&](EngineSystem& s) { s.sceneUnloading(); });
    // Destroy every object, kept ones too, with their callbacks. Objects that callbacks destroy on the way
    // are queued, so nothing in the walk is freed under it.
    tearingDown_ = true;
    auto roots = rootList_;
    for (auto* r : roots)
        destroyNow(*r);
    finishFrame();
    routines_.clear();
    routinesAdded_.clear();
    calls_.clear();
    objects_.clear();
    systems_.clear();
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
    return inFixed_ ? fixedDeltaTime : delta_;
}

void Engine::setTimeScale(float scale) {
    timeScale_ = scale < 0.0f ? 0.0f : scale;
}

void Engine::reportException(Behaviour& b, const char* what, const char* message) {
    Log::error("exception in " + b.className() + "." + what + " on " + b.object().name + ": " + message);
}

// ---- objects ----

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) {
        o.parent_ = parent;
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
    beginBuild();
    CopyMap map;
    std::vector<Behaviour*> copied;
    copyTree(*this, original, parent, map, copied);
    SceneObject& root = *map.copyOf(&original);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    for (auto* b : copied)
        guarded(*b, "onCopied", [&] {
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
    if (object.destroyPending_) return;
    if (!inFrame_ && !tearingDown_) {
        destroyNow(object);
        finishFrame();
        return;
    }
    object.destroyPending_ = true;
    pendingDestroy_.push_back(&object);
}

void Engine::keepAcrossLoads(SceneObject& object) {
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
    if (!o->activeSelf()) return nullptr;
    if (o->name == name) return o;
    for (auto* c : o->children())
        if (auto* f = findActive(c, name)) return f;
    return nullptr;
}
void collectTagged(SceneObject* o, std::string_view tag, std::vector<SceneObject*>& out, bool firstOnly) {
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
    ++buildDepth_;
}

void Engine::endBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    std::vector<SceneObject*> built;
    built.swap(builtObjects_);
    for (auto* o : built)
        if (o->isAlive()) refreshLifecycle(*o);
}

void Engine::touched(SceneObject& object) {
    if (buildDepth_ > 0)
        builtObjects_.push_back(&object);
    else
        refreshLifecycle(object);
}

// ---- lifecycle ----

void Engine::refreshLifecycle(SceneObject& o) {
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
        if (!b.awoken_) awaken(b);
        if (b.enabled_ && !b.live_ && o.live_) behaviourLive(b);
    }
    auto children = o.children_;
    for (auto* c : children)
        if (o.live_ && c->parent_ == &o) goLive(*c);
}

void Engine::goDead(SceneObject& o) {
    if (!o.live_) return;
    o.live_ = false;
    for (auto& b : o.behaviours_) {
        if (b->live_) behaviourDead(*b);
        stopRoutines(*b);
    }
    auto children = o.children_;
    for (auto* c : children)
        if (c->parent_ == &o) goDead(*c);
}

void Engine::awaken(Behaviour& b) {
    b.awoken_ = true;
    guarded(b, "awake", [&] { b.awake(); });
}

void Engine::behaviourLive(Behaviour& b) {
    b.live_ = true;
    if (!b.listed_) {
        b.listed_ = true;
        liveAdded_.push_back(&b);
    }
    if (!b.started_) pendingStart_.push_back(&b);
    guarded(b, "onEnable", [&] { b.onEnable(); });
}

void Engine::behaviourDead(Behaviour& b) {
    b.live_ = false;
    liveDirty_ = true;
    ++disabledInLists_;
    guarded(b, "onDisable", [&] { b.onDisable(); });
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
    std::vector<Behaviour*> starting;
    starting.swap(pendingStart_);
    for (auto* b : starting) {
        if (b->started_ || !b->live_ || b->destroyed_) continue;
        b->started_ = true;
        guarded(*b, "start", [&] { b->start(); });
    }
}

void Engine::runFixedSteps() {
    accumulator_ += delta_;
    while (accumulator_ + 1e-9 >= fixedDeltaTime) {
        accumulator_ -= fixedDeltaTime;
        inFixed_ = true;
        const std::size_t n = live_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = live_[i];
            if (b->live_) guarded(*b, "fixedUpdate", [&] { b->fixedUpdate(); });
        }
        forEachSystem([&](EngineSystem& s) { s.fixedStep(fixedDeltaTime); });
        inFixed_ = false;
    }
}

void Engine::runUpdates() {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = live_[i];
        if (b->live_) guarded(*b, "update", [&] { b->update(); });
    }
    forEachSystem([&](EngineSystem& s) { s.frameStep(delta_); });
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
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.owner_ || !owner.owner_->live_) {
        Log::warning("routine not started: " + owner.className() + " on " +
                     (owner.owner_ ? owner.owner_->name : std::string("?")) + " is inactive");
        h.destroy();
        return;
    }
    std::uint64_t id = ++lastRoutineId_;
    routinesAdded_.push_back({h, &owner, id});
    std::uint64_t outer = runningRoutine_;
    bool outerStopped = runningStopped_;
    runningRoutine_ = id;
    runningStopped_ = false;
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
        if (e.id == runningRoutine_) {
            runningStopped_ = true; // destroyed once it suspends
            continue;
        }
        e.handle.destroy();
        e.handle = {};
    }
}

void Engine::stopRoutines(Behaviour& owner) {
    stopRoutinesIn(routines_, owner);
    stopRoutinesIn(routinesAdded_, owner);
}

bool Engine::routineReady(const RoutineEntry& e) const {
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
    for (auto& e : routinesAdded_)
        if (e.handle) routines_.push_back(e);
    routinesAdded_.clear();
}

// ---- end of frame ----

void Engine::destroyNow(SceneObject& o) {
    if (!o.isAlive()) return; // already gone in this walk
    o.destroyPending_ = true;
    if (o.live_) goDead(o);
    auto children = o.children_;
    for (auto* c : children)
        destroyNow(*c);
    for (auto& b : o.behaviours_) {
        stopRoutines(*b);
        b->destroyed_ = true;
        if (b->awoken_) guarded(*b, "onDestroy", [&] { b->onDestroy(); });
        b->invalidate();
    }
    o.detachFromParent();
    o.invalidate();
    liveDirty_ = true;
    objectsDirty_ = true;
}

void Engine::finishFrame() {
    if (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> dying;
        dying.swap(pendingDestroy_);
        for (auto* o : dying)
            if (o->isAlive()) destroyNow(*o);
    }
    // Disabled behaviours wait in the lists (the phases skip them) until enough have gathered; destroyed
    // ones go before their memory does.
    if (liveDirty_ && (objectsDirty_ || disabledInLists_ * 16 > live_.size())) {
        disabledInLists_ = 0;
        auto gone = [](Behaviour* b) {
            if (b->live_ && !b->destroyed_) return false;
            b->listed_ = false;
            return true;
        };
        std::erase_if(live_, gone);
        std::erase_if(liveAdded_, gone);
        std::erase_if(pendingStart_, [](Behaviour* b) { return b->destroyed_; });
        liveDirty_ = false;
    }
    // Only after the lists above have let go of their behaviours.
    if (objectsDirty_) {
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->isAlive(); });
        objectsDirty_ = false;
    }
}

// ---- scenes ----

void Engine::setBuildList(std::vector<SceneEntry> scenes) {
    scenes_ = std::move(scenes);
}

int Engine::sceneIndexOf(std::string_view name) const {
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
    if (inFrame_)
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

void Engine::applySceneLoad(int index) {
    forEachSystem([&](EngineSystem& s) { s.sceneUnloading(); });
    tearingDown_ = true;
    auto roots = rootList_;
    for (auto* r : roots)
        if (r->isAlive() && r->sceneIndex_ != -1) destroyNow(*r);
    tearingDown_ = false;
    finishFrame();
    sceneIndex_ = index;
    beginBuild();
    scenes_[static_cast<std::size_t>(index)].build(*this);
    endBuild();
    forEachSystem([&](EngineSystem& s) { s.sceneLoaded(); });
}

// ---- the loop ----

void Engine::frame(float realDt) {
    inFrame_ = true;
    ++frameCount_;
    realDelta_ = realDt;
    realTime_ += realDt;
    delta_ = std::min(realDt * timeScale_, maximumDeltaTime);
    time_ += delta_;

    mergeAdded();
    runStarts();
    forEachSystem([&](EngineSystem& s) { s.readInput(); });
    runFixedSteps();
    runUpdates();
    runCallsAndRoutines();
    forEachSystem([&](EngineSystem& s) { s.afterCalls(delta_, realDt); });
    runLateUpdates();
    forEachSystem([&](EngineSystem& s) { s.render(); });
    finishFrame();
    inFrame_ = false;

    if (pendingScene_ >= 0) {
        int index = std::exchange(pendingScene_, -1);
        applySceneLoad(index);
    } else if (pendingAsync_) {
        if (!asyncWaitedFrame_) {
            asyncWaitedFrame_ = true;
            pendingAsync_->progress = 0.9f;
        } else {
            auto handle = std::move(pendingAsync_);
            applySceneLoad(pendingAsyncScene_);
            handle->progress = 1.0f;
            handle->isDone = true;
        }
    }
}

void Engine::runFor(float seconds, float realDt) {
    double end = realTime_ + seconds - 1e-6;
    while (realTime_ < end)
        frame(realDt);
}

void Engine::runFrames(int frames, float realDt) {
    for (int i = 0; i < frames; ++i)
        frame(realDt);
}

} // namespace zeph
