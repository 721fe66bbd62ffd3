#pragma once
// The interface toolkit's frame work: layout and pointer events.
//
// The toolkit is behaviours on scene objects: a Canvas at the root of each interface, a RectTransform on
// every element, graphics (Image, Text) that a renderer draws, controls (Button, Slider) and CanvasGroups
// that fade or lock whole branches. Nothing here draws; the objects keep what a renderer needs (screen
// corners, colours, effective alpha, fill, tint, drawOrder()).
//
// The EventSystem is the engine system made by the first canvas. In phase 1, after Input has read the
// frame, it lines up every element's layout and then turns each touch into pointer events:
// - Hit tests take every active, enabled graphic with raycastTarget on under an enabled canvas, skipping
//   those under a canvas group that does not block raycasts; the topmost is the one drawn last: on the
//   canvas of higher sortOrder (of equal orders, the one later in the hierarchy), then later in its
//   canvas' hierarchy (children over parents, later siblings over earlier ones). Non-interactable
//   controls are hit like any other.
// - A finger that goes down sends onPointerDown to the first object, from the topmost element hit up
//   through its ancestors, that has a PointerDownHandler; that element becomes the press target (with no
//   such handler, the click target does). The drag target and click target are found the same way when
//   the finger goes down.
// - While the finger moves, onDrag goes to its drag target, wherever the finger is now.
// - When it lifts, onPointerUp goes to its press target, then onPointerClick to its click target if the
//   finger lifted over that same target. A cancelled finger gets onPointerUp and no click.
// - Handlers are behaviours of the target object that are active and enabled; every one of them on the
//   object gets the event. Exceptions are logged with the class and object, and the frame goes on.
// - Pressing selects the Selectable hit (the first one up the hierarchy) when it is interactable, and
//   clears the selection otherwise.
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Trackable.h"
#include "platform/input/Touch.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RaycastResult.h"

#include <vector>

namespace zeph {

class Canvas;
class Graphic;
class RectTransform;
class SceneObject;

class EventSystem : public EngineSystem {
public:
    static constexpr SystemOrder order = SystemOrder::events;
    // Makes the input system first, so that input is read before pointer events are sent each frame.
    EventSystem();

    // The engine's event system, made on first use.
    static EventSystem& get();

    // Every hit-test graphic under the screen point, topmost first.
    std::vector<RaycastResult> raycastAll(Vec2 screenPoint);
    // Every graphic that would be drawn (active, enabled, under an enabled canvas), back to front.
    std::vector<Graphic*> drawOrder();

    // The last pressed interactable control, or one set here; nullptr when none.
    SceneObject* currentSelected() const { return selected_.get(); }
    void setSelected(SceneObject* object) { selected_.reset(object); }

    // Brings every canvas and element in line with the current screen size and layout.
    void layoutAll();
    // The enabled root canvases, bottom first: by sortOrder, then in hierarchy order.
    // The list is rebuilt on every call.
    const std::vector<Canvas*>& rootCanvases();

    // Canvases report themselves while enabled, so that the frame's work walks interfaces only.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    void readInput() override;

private:
    struct Entry {
        Graphic* graphic;
        Canvas* canvas;
        int depth;
    };
    struct Pointer {
        int fingerId;
        Vec2 pressPosition;
        Ref<SceneObject> press;
        Ref<SceneObject> drag;
        Ref<SceneObject> click;
    };

    std::vector<Entry> graphicsInOrder(bool forHitTest);
    void pressed(const Touch& touch);
    void moved(const Touch& touch);
    void lifted(const Touch& touch, bool canClick);
    Pointer* pointer(int fingerId);
    SceneObject* topmostAt(Vec2 screenPoint);
    PointerEvent eventFor(const Touch& touch, const Pointer& p) const;

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Pointer> pointers_;
    Ref<SceneObject> selected_;
    // Reused every frame, so that a frame allocates nothing.
    std::vector<Canvas*> rootCanvases_;
    std::vector<RectTransform*> rectScratch_;
    std::vector<Touch> touchScratch_;
    std::vector<Pointer> staleScratch_;
};

} // namespace zeph
