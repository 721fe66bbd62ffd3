#pragma once
// The mapping from a template's objects and behaviours to their copies, handed to each copied behaviour
// so that references into the template can be pointed at the copy.
#include "platform/core/Trackable.h"

#include <unordered_map>

namespace zeph {

class CopyMap {
public:
    void add(const Trackable* original, Trackable* copy) { map_[original] = copy; }

    // Points `ref` at the copy of its target when the target was part of the template.
    template <class T> void remap(Ref<T>& ref) const {
        T* target = ref.get();
        if (!target) return;
        auto it = map_.find(static_cast<const Trackable*>(target));
        if (it != map_.end()) ref.reset(static_cast<T*>(it->second));
    }
    template <class T> T* copyOf(const T* original) const {
        auto it = map_.find(static_cast<const Trackable*>(original));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Trackable*, Trackable*> map_;
};

} // namespace zeph
