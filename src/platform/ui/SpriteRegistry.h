#pragma once
// The interface's sprites, by id. There is no art on disk: the game registers a shape under each sprite id
// it sets on its images (Image::sprite) when it starts, and the interface renderer draws that shape at the
// image's pixel size, so edges stay sharp at any screen size. A sprite can also be a decoded picture (a
// downloaded promotion picture, say), which the renderer uploads once per version and draws stretched over
// the image's rectangle, tinted by its colour. The renderer never looks at what a sprite is called; an empty
// or unregistered id draws a plain rectangle in the image colour.
#include "platform/core/EngineSystem.h"
#include "platform/image/Picture.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace zeph {

class Image;

class SpriteRegistry {
public:
    // What the interface can draw; each takes the image colour.
    enum class Shape {
        plain,     // the whole rectangle
        panel,     // a rectangle with slightly rounded corners
        button,    // a rounded, shaded button with a light rim; variant 1 shows a pause sign
        circle,    // a disc; variant 1 is a see-through touch control with a solid rim, 2 a map marker
        ring,      // an annulus (timer and charge rings)
        crosshair, // four lines around a gap and a centre dot
        scope,     // black with a clear circle, a reticle and posts
        blood,     // splatter reaching in from the edges; variant 1..3 is how far
        arrow,     // variant 0 right, 1 left, 2 up, 3 down
        icon,      // a warning sign
        banner,    // a dark red ribbon with gold rims, for white text over it
        health,    // a red bar
        picture,   // the sprite's own picture
    };
    struct Sprite {
        Shape shape = Shape::plain;
        int variant = 0;
        // Set for Shape::picture only.
        std::shared_ptr<const Picture> picture;
        // Changes whenever a picture is registered under the id, so a renderer knows to upload it again.
        unsigned version = 0;

        bool operator==(const Sprite&) const = default;
    };

    // Registers (or replaces) the look of sprite `id`.
    void add(const std::string& id, Shape shape, int variant = 0);
    // Registers (or replaces) sprite `id` as `picture`. False, leaving `id` as it was, when the picture is
    // missing or its pixels do not match its size.
    bool addPicture(const std::string& id, std::shared_ptr<const Picture> picture);
    // The look registered under `id`; nullptr for an empty or unknown id.
    const Sprite* find(const std::string& id) const;
    // What an image showing `id` draws: its registered look, else a plain rectangle.
    Sprite lookup(const std::string& id) const;

private:
    std::unordered_map<std::string, Sprite> sprites_;
    unsigned lastVersion_ = 0;
};

// Where the game finds the registry of the renderer that draws its interface: the runner that made the
// renderer plugs it in; with no renderer (headless) `registry` stays null and nothing is drawn anyway.
class UiSprites : public EngineSystem {
public:
    SpriteRegistry* registry = nullptr;

    // Registers `picture` as sprite `id` with the registry of `image`'s engine and shows it on `image`.
    // False, leaving the image as it was, when there is no registry or the picture cannot be drawn.
    static bool show(Image& image, const std::string& id, std::shared_ptr<const Picture> picture);
};

} // namespace zeph
