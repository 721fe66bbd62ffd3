/*
 * Stores texture recipes by name and hands out pointers to them, so making the picture is left to
 * the caller.
 */
#include "platform/render/TextureRegistry.h"

namespace zeph {

void TextureRegistry::add(const std::string& name, Build build) {
    recipes_[name] = std::move(build);
}

const TextureRegistry::Build* TextureRegistry::find(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

} // namespace zeph
