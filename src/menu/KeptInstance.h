#pragma once
// The lookup behind the interface audio players' Instance(): the first player of type T among the scene's
// objects, else a new one on a new object of the given name.
#include "platform/core/Engine.h"

namespace zeph {

template <class T> T& findOrMakeInstance(const char* objectName) {
    Engine& engine = Engine::get();
    if (T* found = engine.findFirst<T>()) return *found;
    return engine.createObject(objectName).add<T>();
}

} // namespace zeph
