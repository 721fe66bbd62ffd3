#pragma once
// The root of an interface: a screen overlay whose layout is made for a reference resolution and scaled
// to the screen. The scale blends the width and height ratios in log space by matchWidthOrHeight
// (0 follows the width, 1 the height, 0.5 both equally), so a 1280x720 layout keeps its proportions on
// any phone. In canvas units the screen is screen size / scaleFactor().
//
// A canvas places its own object: its pivot sits at the screen centre and its scale is scaleFactor(),
// so world positions under it are screen pixels. Keep a canvas at a root, or under plain objects with no
// offset, rotation or scale. A canvas under another canvas is laid out as an ordinary element and takes
// part in the outer canvas' order; its own sortOrder is not used.
//
// A disabled canvas hides its elements and takes no pointer events.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace zeph {

class Canvas : public BehaviourOf<Canvas> {
public:
    Vec2 referenceResolution{1280.0f, 720.0f}; // pixels
    float matchWidthOrHeight = 0.5f;           // 0..1
    // Canvases with a higher order are drawn over, and hit before, lower ones; among equal orders the
    // one later in the hierarchy (a later root object, a later sibling) is on top.
    int sortOrder = 0;

    Canvas() = default;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas' size in canvas units.
    Vec2 size() const;
    // No canvas above this one.
    bool isRootCanvas() const;
    // The outermost canvas on the object or its ancestors, or nullptr.
    static Canvas* rootOf(const SceneObject& object);

    // Places the object on the screen for the current screen size (done before every layout read-out).
    void refresh();

    // Gives the object a RectTransform if it has none and makes sure the event system runs.
    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace zeph
