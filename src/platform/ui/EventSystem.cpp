/*
 * Turns touches into handler calls and keeps the list of canvases that drawing and hit tests walk.
 * Each frame readInput() lays everything out, then passes touches to pressed(), moved() and
 * lifted(), which share one Pointer record per finger: its targets are fixed at the press and used
 * until the lift erases it. Records hold their targets by Ref, so an object destroyed in between
 * simply gets no call. Hit tests and drawOrder() go through the same walk, graphicsInOrder(), so
 * what is hit first is what is drawn on top.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerClickHandler.h"
#include "platform/ui/PointerDownHandler.h"
#include "platform/ui/PointerUpHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace zeph {

namespace {

// The object, from `from` up through its ancestors, that has an active and enabled handler of kind H.
template <class H> SceneObject* handlerFor(SceneObject* from) {
    // A switched-off handler does not end the search: the next ancestor with an active one is
    // taken instead.
    for (SceneObject* o = from; o; o = o->parent())
        for (const auto& b : o->behaviours())
            if (dynamic_cast<H*>(b.get()) && b->isActiveAndEnabled()) return o;
    return nullptr;
}

// Calls every active and enabled handler of kind H on the object, each guarded.
template <class H, class F> void deliver(SceneObject* target, const char* what, F&& call) {
    if (!target || target->isDestroyed()) return;
    // Collected before the first call, because a handler may add, remove or destroy behaviours
    // while the object's own list would be walked. The Refs show which of them are still there.
    std::vector<Ref<Behaviour>> handlers;
    for (const auto& b : target->behaviours())
        if (dynamic_cast<H*>(b.get()) && b->isActiveAndEnabled()) handlers.emplace_back(b.get());
    Engine& engine = Engine::get();
    for (auto& ref : handlers) {
        Behaviour* b = ref.get();
        if (!b || !b->isActiveAndEnabled()) continue; // an earlier handler switched it off
        H* h = dynamic_cast<H*>(b);
        engine.guarded(*b, what, [&] { call(*h); });
    }
}

// Takes the nearest active control even when it is not interactable, so pressing a locked control
// inside another one clears the selection rather than selecting the outer one.
Selectable* selectableFor(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->parent())
        for (const auto& b : o->behaviours())
            if (auto* s = dynamic_cast<Selectable*>(b.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

} // namespace

EventSystem::EventSystem() {
    Engine::get().system<Input>();
}

EventSystem& EventSystem::get() {
    return Engine::get().system<EventSystem>();
}

void EventSystem::addCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps one entry, so its elements are not walked twice.
    for (const auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void EventSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

namespace {

int depthOf(const SceneObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent())
        ++d;
    return d;
}

// Whether `a` comes before `b` in a depth-first walk of the hierarchy (roots in the engine's order). Walks
// up from both instead of building paths, so that the per-frame ordering allocates nothing.
bool beforeInHierarchy(const SceneObject* a, const SceneObject* b, const std::vector<SceneObject*>& roots) {
    // Both are first brought to the same depth: with a at depth 3 and b at depth 1, x climbs two
    // steps and y none.
    int da = depthOf(a), db = depthOf(b);
    const SceneObject* x = a;
    const SceneObject* y = b;
    for (; da > db; --da)
        x = x->parent();
    for (; db > da; --db)
        y = y->parent();
    // Also covers a == b, which gives false as std::sort requires.
    if (x == y) return depthOf(a) < depthOf(b); // an ancestor comes first
    // Climbs in step until x and y are siblings. Two roots both have a null parent, so the loop
    // ends there too and the engine's root list decides.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    const auto& siblings = x->parent() ? x->parent()->children() : roots;
    return std::find(siblings.begin(), siblings.end(), x) < std::find(siblings.begin(), siblings.end(), y);
}

} // namespace

// The result refers to a member that the next call refills, so don't hold it across calls.
const std::vector<Canvas*>& EventSystem::rootCanvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    rootCanvases_.clear();
    for (const auto& ref : canvases_) {
        Canvas* c = ref.get();
        // Nested canvases are left out because the walk from their root reaches them as ordinary
        // elements.
        if (!c->isActiveAndEnabled() || c->object().isDestroyed() || !c->isRootCanvas()) continue;
        rootCanvases_.push_back(c);
    }
    const auto& roots = Engine::get().roots();
    std::sort(rootCanvases_.begin(), rootCanvases_.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return beforeInHierarchy(&a->object(), &b->object(), roots);
    });
    return rootCanvases_;
}

void EventSystem::layoutAll() {
    for (Canvas* c : rootCanvases()) {
        // The canvas goes first: its scale and rect must fit the current screen before the
        // elements under it are laid out.
        c->refresh();
        c->object().getAllInChildren(rectScratch_);
        for (auto* rt : rectScratch_)
            rt->layoutSelf();
    }
}

std::vector<EventSystem::Entry> EventSystem::graphicsInOrder(bool forHitTest) {
    std::vector<Entry> out;
    // Runs on across canvases, so a higher depth means later in the whole list. Only graphics that
    // pass the filters are counted, so depths from a hit test can differ from positions in
    // drawOrder().
    int depth = 0;
    auto visit = [&](auto&& self, SceneObject* o, Canvas* root) -> void {
        if (!o->activeSelf() || o->isDestroyed()) return;
        if (Canvas* c = o->get<Canvas>(); c && !c->enabled()) return; // a disabled canvas hides its branch
        for (const auto& b : o->behaviours()) {
            auto* g = dynamic_cast<Graphic*>(b.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            // Skips this graphic only; its children are still visited and may be hit.
            if (forHitTest && (!g->raycastTarget || !CanvasGroup::blocksRaycastsAt(*o))) continue;
            out.push_back({g, root, depth++});
        }
        for (auto* child : o->children())
            self(self, child, root);
    };
    for (Canvas* c : rootCanvases())
        visit(visit, &c->object(), c);
    return out;
}

std::vector<Graphic*> EventSystem::drawOrder() {
    layoutAll();
    std::vector<Graphic*> out;
    for (const Entry& e : graphicsInOrder(false))
        out.push_back(e.graphic);
    return out;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screenPoint) {
    layoutAll();
    std::vector<RaycastResult> hits;
    auto entries = graphicsInOrder(true);
    // Entries are back to front, so walking them in reverse puts the topmost hit first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        RectTransform* rt = it->graphic->rectTransform();
        if (!rt || !RectTransform::rectangleContainsScreenPoint(*rt, screenPoint, nullptr)) continue;
        hits.push_back(
            {&it->graphic->object(), it->graphic, it->canvas, it->canvas->sortOrder, it->depth, screenPoint});
    }
    return hits;
}

SceneObject* EventSystem::topmostAt(Vec2 screenPoint) {
    auto hits = raycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().object;
}

EventSystem::Pointer* EventSystem::pointer(int fingerId) {
    for (auto& p : pointers_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

// Only the press position comes from the record; the rest is this frame's touch.
PointerEvent EventSystem::eventFor(const Touch& touch, const Pointer& p) const {
    PointerEvent e;
    e.fingerId = touch.fingerId;
    e.position = touch.position;
    e.delta = touch.deltaPosition;
    e.pressPosition = p.pressPosition;
    return e;
}

void EventSystem::readInput() {
    layoutAll();
    // Handlers may feed input; walk this frame's touches as they were.
    touchScratch_ = Input::touches();
    const auto& touches = touchScratch_;
    for (const Touch& t : touches) {
        switch (t.phase) {
        case TouchPhase::began:
            pressed(t);
            break;
        case TouchPhase::moved:
            moved(t);
            break;
        case TouchPhase::stationary:
            break;
        case TouchPhase::ended:
            lifted(t, true);
            break;
        case TouchPhase::cancelled:
            lifted(t, false);
            break;
        }
    }
    // A finger that vanished without ending (the backend was replaced) lets go without a click.
    auto& stale = staleScratch_;
    // Copied out first, because lifted() erases from pointers_ and would upset a walk over it.
    stale.clear();
    for (const auto& p : pointers_)
        if (std::none_of(touches.begin(), touches.end(),
                         [&](const Touch& t) { return t.fingerId == p.fingerId; }))
            stale.push_back(p);
    for (const auto& p : stale)
        lifted({p.fingerId, TouchPhase::cancelled, p.pressPosition, Vec2(0.0f)}, false);
}

void EventSystem::pressed(const Touch& touch) {
    // A finger that goes down again without a lift first closes its old press, with no click. This
    // keeps one record per finger, which pointer() relies on.
    if (pointer(touch.fingerId))
        lifted({touch.fingerId, TouchPhase::cancelled, touch.position, Vec2(0.0f)}, false);
    SceneObject* hit = topmostAt(touch.position);
    SceneObject* down = handlerFor<PointerDownHandler>(hit);
    SceneObject* click = handlerFor<PointerClickHandler>(hit);
    // Falling back to the click target lets an element without a down handler still get
    // onPointerUp.
    Pointer p{touch.fingerId, touch.position, down ? down : click, handlerFor<DragHandler>(hit), click};
    pointers_.push_back(p);

    Selectable* s = selectableFor(hit);
    // Set before the down handlers run, so a handler that calls setSelected() has the last word.
    setSelected(s && s->isInteractable() ? &s->object() : nullptr);

    PointerEvent e = eventFor(touch, p);
    deliver<PointerDownHandler>(down, "onPointerDown", [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void EventSystem::moved(const Touch& touch) {
    Pointer* p = pointer(touch.fingerId);
    // A finger with no recorded press has no drag target.
    if (!p) return;
    PointerEvent e = eventFor(touch, *p);
    deliver<DragHandler>(p->drag.get(), "onDrag", [&](DragHandler& h) { h.onDrag(e); });
}

void EventSystem::lifted(const Touch& touch, bool canClick) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs, so the release works on its own data whatever
    // handlers do to pointers_.
    Pointer p = *it;
    pointers_.erase(it);
    PointerEvent e = eventFor(touch, p);
    // What is under the finger is decided before the release handlers run, so a handler that slides its
    // element away does not cancel its own click (one that deactivates it does: it gets no more events).
    SceneObject* clickTarget = p.click.get();
    // Compares click targets, not graphics: a press on a button's label and a lift on its
    // background still click, as both lead up to the same button.
    bool clicks =
        canClick && clickTarget && handlerFor<PointerClickHandler>(topmostAt(touch.position)) == clickTarget;
    deliver<PointerUpHandler>(p.press.get(), "onPointerUp", [&](PointerUpHandler& h) { h.onPointerUp(e); });
    if (clicks)
        deliver<PointerClickHandler>(clickTarget, "onPointerClick",
                                     [&](PointerClickHandler& h) { h.onPointerClick(e); });
}

} // namespace zeph
