#pragma once
// Scene objects: a name, a tag, a layer, activation, a place in the hierarchy, a transform and behaviours.
// The engine owns every object; code holds them by reference within a frame and by Ref across frames.
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zeph {

class Engine;

class SceneObject : public Trackable {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its ancestors.
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isDestroyed() const { return destroyPending_ || !isAlive(); }

    SceneObject* parent() const { return parent_; }
    // Re-parents; keeps the world pose unless `keepWorldPose` is false. nullptr makes it a root.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    // A direct child by name, or a descendant by names joined with "/".
    SceneObject* find(std::string_view path) const;
    // The first descendant (depth first, active or not) with this name.
    SceneObject* findDescendant(std::string_view name) const;
    SceneObject& root();
    // Build index of the scene the object belongs to; -1 when kept across loads.
    int sceneIndex() const { return sceneIndex_; }

    // Adds a behaviour. Its awake and onEnable run at once when the object is active (outside a build).
    template <class T, class... Args> T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto b = makeBehaviour<T>(std::forward<Args>(args)...);
        T& ref = *b;
        attach(std::move(b));
        return ref;
    }
    // The first behaviour of type T on this object.
    template <class T> T* get() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    // On this object or the nearest ancestor.
    template <class T> T* getInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    // On this object or the first descendant (depth first).
    template <class T> T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = get<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Every behaviour of type T on this object and its descendants, depth first.
    template <class T> std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    // The same into a list the caller keeps (cleared first), for per-frame walks that must not allocate.
    template <class T> void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        collect<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // A named request: runs the method of that name on each behaviour of this object that has one.
    // Returns whether any did.
    bool send(std::string_view request);

    // Used by template copies.
    void attachCopy(std::unique_ptr<Behaviour> b);

private:
    friend class Engine;
    friend class Behaviour;
    template <class T> void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        for (auto* c : children_)
            c->collect<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Behaviour> b);
    void detachFromParent();

    Engine* engine_;
    Transform transform_;
    bool activeSelf_ = true;
    bool live_ = false; // the lifecycle has seen it active in the hierarchy
    bool destroyPending_ = false;
    int sceneIndex_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

} // namespace zeph
