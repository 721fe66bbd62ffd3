#include "platform/ui/SpriteRegistry.h"

namespace zeph {

void SpriteRegistry::add(const std::string& id, Shape shape, int variant) {
    sprites_[id] = Sprite{shape, variant};
}

const SpriteRegistry::Sprite* SpriteRegistry::find(const std::string& id) const {
    if (id.empty()) return nullptr;
    const auto it = sprites_.find(id);
    return it == sprites_.end() ? nullptr : &it->second;
}

SpriteRegistry::Sprite SpriteRegistry::lookup(const std::string& id) const {
    const Sprite* sprite = find(id);
    return sprite ? *sprite : Sprite{};
}

} // namespace zeph
