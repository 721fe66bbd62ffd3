#pragma once
// The interface's sprites, by id. There is no art on disk: the game registers a shape under each sprite id
// it sets on its images (Image::sprite) when it starts, and the interface renderer draws that shape at the
// image's pixel size, so edges stay sharp at any screen size. The renderer never looks at what a sprite is
// called; an empty or unregistered id draws a plain rectangle in the image colour.
#include <string>
#include <unordered_map>

namespace zeph {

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
    };
    struct Sprite {
        Shape shape = Shape::plain;
        int variant = 0;

        bool operator==(const Sprite&) const = default;
    };

    // Registers (or replaces) the look of sprite `id`.
    void add(const std::string& id, Shape shape, int variant = 0);
    // The look registered under `id`; nullptr for an empty or unknown id.
    const Sprite* find(const std::string& id) const;
    // What an image showing `id` draws: its registered look, else a plain rectangle.
    Sprite lookup(const std::string& id) const;

private:
    std::unordered_map<std::string, Sprite> sprites_;
};

} // namespace zeph
