#pragma once
// A text label on an interface element.
#include "platform/ui/Graphic.h"

#include <string>

namespace zeph {

class Text : public BehaviourOf<Text, Graphic> {
public:
    // Where the lines sit in the element's rectangle.
    enum class Alignment {
        upperLeft,
        upperCenter,
        upperRight,
        middleLeft,
        middleCenter,
        middleRight,
        lowerLeft,
        lowerCenter,
        lowerRight
    };

    std::string text;
    int fontSize = 14; // canvas units
    std::string font;  // empty: the game's default font
    Alignment alignment = Alignment::upperLeft;

    Text() = default;
    explicit Text(std::string content) : text(std::move(content)) {}
};

} // namespace zeph
