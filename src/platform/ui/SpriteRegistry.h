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
    // What the interface can draw; each takes the image colour (as a tint where the shape has colours of
    // its own).
    enum class Shape {
        plain,     // the whole rectangle
        panel,     // a rectangle with slightly rounded corners
        button,    // a rounded, shaded button with a light rim; variant 1 shows a pause sign
        circle,    // a disc; variant 1 is a see-through touch control with a solid rim, 2 a map marker
        ring,      // an annulus (timer and charge rings)
        crosshair, // four lines around a gap and a centre dot
        scope,     // black with a clear circle in a rim, a reticle with a light edge and posts
        blood,     // splatter reaching in from the edges; variant 1..3 is how far
        arrow,     // variant 0 right, 1 left, 2 up, 3 down
        icon,      // a warning sign
        banner,    // a dark red ribbon with gold rims, for white text over it
        health,    // a red bar
        symbol,    // a pictogram with a dark outline, one per variant (see Symbol)
        frame, // an opaque dark panel in a gold rim; variant 1 is the rim alone, a border for what lies under
        picture, // the sprite's own picture
    };
    // The pictograms of Shape::symbol. White ones take the image colour; the coin and the heart bring their
    // own colours, which the image colour tints.
    enum class Symbol {
        bullet = 0,     // a cartridge standing up
        sight = 1,      // a ring with a cross
        jumpUp = 2,     // two chevrons rising from a ground line
        crouchDown = 3, // two chevrons sinking to a ground line
        eye = 4,
        pause = 5, // two bars
        coin = 6,  // a gold coin
        heart = 7, // a red heart
        chevronRight = 8,
        chevronLeft = 9,
        pointer = 10, // a navigation arrowhead pointing up
        home = 11,    // a house
        play = 12,    // a triangle pointing right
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
    // Registers (or replaces) sprite `id` as pictogram `symbol`.
    void add(const std::string& id, Symbol symbol) { add(id, Shape::symbol, static_cast<int>(symbol)); }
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
