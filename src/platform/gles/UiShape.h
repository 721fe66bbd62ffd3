#pragma once
// The interface shader's shapes; the numbers are shared with the shader source in UiRenderer.cpp. Beside
// the sprites' shapes the shader draws a texture's colours (a camera's picture) and the font's glyphs.
#include "platform/ui/SpriteRegistry.h"

namespace zeph {

enum class UiShape {
    plain = 0,
    texture = 1, // a texture's colours times the image colour
    glyph = 2,   // a glyph of the font atlas, its coverage as alpha
    panel = 3,
    button = 4,
    circle = 5,
    ring = 6,
    crosshair = 7,
    scope = 8,
    blood = 9,
    arrow = 10,
    icon = 11,
    banner = 12,
    health = 13,
    symbol = 14,
    frame = 15,
};

// The shader's shape that draws a sprite of `shape`.
constexpr UiShape uiShapeOf(SpriteRegistry::Shape shape) {
    using S = SpriteRegistry::Shape;
    switch (shape) {
    case S::plain:
        return UiShape::plain;
    case S::panel:
        return UiShape::panel;
    case S::button:
        return UiShape::button;
    case S::circle:
        return UiShape::circle;
    case S::ring:
        return UiShape::ring;
    case S::crosshair:
        return UiShape::crosshair;
    case S::scope:
        return UiShape::scope;
    case S::blood:
        return UiShape::blood;
    case S::arrow:
        return UiShape::arrow;
    case S::icon:
        return UiShape::icon;
    case S::banner:
        return UiShape::banner;
    case S::health:
        return UiShape::health;
    case S::symbol:
        return UiShape::symbol;
    case S::frame:
        return UiShape::frame;
    case S::picture:
        return UiShape::texture;
    }
    return UiShape::plain;
}

} // namespace zeph
