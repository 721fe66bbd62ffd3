#pragma once
// The mapping from a template's objects and behaviours to their copies, made while a template is copied;
// each copied behaviour's reference list (RefList.h) is then walked to point references into the
// template at the copy.
#include "platform/core/Trackable.h"

#include <unordered_map>

namespace zeph {

class Behaviour;

class CopyMap {
public:
    void add(const Trackable* original, Trackable* copy) { map_[original] = copy; }

    template <class T> T* copyOf(const T* original) const {
        return static_cast<T*>(counterpart(static_cast<const Trackable*>(original)));
    }
    // The copy of `original`, or nullptr when it was not part of the template.
    Trackable* counterpart(const Trackable* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

    // Walks the reference list of `copy`, a fresh copy: references to template parts now point at their
    // copies, references elsewhere stay, and those the list clears are emptied.
    void remapReferencesOf(Behaviour& copy) const;

private:
    std::unordered_map<const Trackable*, Trackable*> map_;
};

} // namespace zeph
