/*
 * Keeps the scene hierarchy consistent, searches it by name and holds each object's behaviours.
 * Re-parenting moves an object between the child lists of its parents, with the engine's root list
 * standing in when there is no parent. Changes to activation, parent or behaviours are reported to
 * the engine through touched() once the new state is in place.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace zeph {

SceneObject::SceneObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(&engine), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->touched(*this);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // Walking up from the new parent also catches an object made its own parent; a cycle would
    // make the upward walks endless.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            Log::error("cannot make " + name + " a child of its own descendant " + newParent->name);
            return;
        }
    // Read before detaching, since the world pose is worked out through the old parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    detachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        sceneIndex_ = newParent->sceneIndex_;
    } else {
        engine_->rootList_.push_back(this);
    }
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1.0f);
        // World scale 2 under a parent of scale 4 gives local 0.5; a zero parent scale keeps the
        // world value rather than dividing by zero.
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    engine_->touched(*this);
}

// Leaves the object in neither list, so a caller that keeps it must add it to one, as setParent
// does.
void SceneObject::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : engine_->rootList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    parent_ = nullptr;
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Each step takes the first child with that name and does not go back to try a namesake. An empty
// path returns this object.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

SceneObject* SceneObject::findDescendant(std::string_view n) const {
    for (auto* c : children_) {
        if (c->name == n) return c;
        if (auto* d = c->findDescendant(n)) return d;
    }
    return nullptr;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

void SceneObject::attach(std::unique_ptr<Behaviour> b) {
    b->owner_ = this;
    behaviours_.push_back(std::move(b));
    engine_->touched(*this);
}

void SceneObject::attachCopy(std::unique_ptr<Behaviour> b) {
    attach(std::move(b));
}

bool SceneObject::send(std::string_view request) {
    bool any = false;
    // Handlers may add behaviours; walk the ones present now.
    std::size_t n = behaviours_.size();
    // Indexing stays valid if a handler's addition reallocates the vector, which would break
    // iterators.
    for (std::size_t i = 0; i < n; ++i)
        if (behaviours_[i]->invoke(request)) any = true;
    return any;
}

} // namespace zeph
