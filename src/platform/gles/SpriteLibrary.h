#pragma once
// The interface's sprites. There is no art on disk: each sprite name maps to a shape that the interface
// shader draws at the image's pixel size, so edges stay sharp at any screen size. Names are matched by
// the words they contain (any case), so "PauseButton" and "StartButton" are both buttons; a name that
// matches nothing draws a plain rectangle in the image colour.
#include <string_view>

namespace zeph {

class SpriteLibrary {
public:
    // The shader's shapes; the numbers are shared with the shader source.
    enum class Shape {
        plain = 0,     // the image colour over the whole rectangle
        texture = 1,   // a texture's colours times the image colour
        glyph = 2,     // a glyph of the font atlas, its coverage as alpha
        panel = 3,     // a rectangle with slightly rounded corners
        button = 4,    // a rounded, shaded button with a light rim; variant 1 shows a pause sign
        circle = 5,    // a disc; variant 1 is a see-through touch control with a solid rim, 2 a map marker
        ring = 6,      // an annulus (timer and charge rings)
        crosshair = 7, // four lines around a gap and a centre dot
        scope = 8,     // black with a clear circle, a reticle and posts
        blood = 9,     // splatter reaching in from the edges; variant 1..3 is how far
        arrow = 10,    // variant 0 right, 1 left, 2 up, 3 down
        icon = 11,     // a warning sign
        banner = 12,   // a dark red ribbon with gold rims, for white text over it
        health = 13,   // a red bar
    };
    struct Sprite {
        Shape shape = Shape::plain;
        float variant = 0.0f;
    };

    static Sprite lookup(std::string_view name);
};

} // namespace zeph
