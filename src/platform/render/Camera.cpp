#include "platform/render/Camera.h"

namespace zeph {

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    for (auto* o : Engine::get().findAllWithTag("MainCamera"))
        if (o->activeInHierarchy())
            if (auto* c = o->get<Camera>()) return c;
    return nullptr;
}

} // namespace zeph
