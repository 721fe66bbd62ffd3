/*
 * Keeps a map from sprite id to look and serves it by id; show() points an image at an id only
 * after the registry has accepted the picture.
 */
#include "platform/ui/SpriteRegistry.h"

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

#include <cstddef>

namespace zeph {

void SpriteRegistry::add(const std::string& id, Shape shape, int variant) {
    sprites_[id] = Sprite{shape, variant, nullptr, 0};
}

bool SpriteRegistry::addPicture(const std::string& id, std::shared_ptr<const Picture> picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    // Widened before multiplying so large sides cannot overflow int. Each pixel takes four bytes,
    // so a 2 by 3 picture must hold 24.
    const auto pixels = static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height);
    if (picture->rgba.size() != pixels * 4) return false;
    // The counter is shared by all ids, so replacing a picture under the same id still yields a
    // new version.
    sprites_[id] = Sprite{Shape::picture, 0, std::move(picture), ++lastVersion_};
    return true;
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

bool UiSprites::show(Image& image, const std::string& id, std::shared_ptr<const Picture> picture) {
    auto* sprites = image.object().engine().findSystem<UiSprites>();
    if (!sprites || !sprites->registry || !sprites->registry->addPicture(id, std::move(picture)))
        return false;
    image.sprite = id;
    return true;
}

} // namespace zeph
