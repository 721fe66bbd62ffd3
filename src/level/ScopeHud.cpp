/*
 * Picks one of three views from the watched pages and the scope overlay, then fades the listed
 * elements to match. Registration gives each element a CanvasGroup and files it in a list that
 * apply() walks. A page's enable and disable hooks refresh at once, while lateUpdate() polls for
 * everything else, such as the overlay switching on.
 */
#include "level/ScopeHud.h"

#include "platform/core/RefList.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace zeph {

namespace {

void fade(const Ref<SceneObject>& element, bool shown) {
    CanvasGroup* group = element ? element->get<CanvasGroup>() : nullptr;
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

CanvasGroup& groupOf(SceneObject& element) {
    if (auto* group = element.get<CanvasGroup>()) return *group;
    return element.add<CanvasGroup>();
}

} // namespace

void ScopeHud::watchPage(SceneObject& page) {
    pages_.emplace_back(&page);
    page.add<ScopeHudPage>().view = this;
}

void ScopeHud::hideInScope(SceneObject& element) {
    groupOf(element);
    hidden_.emplace_back(&element);
}

void ScopeHud::showInScope(SceneObject& element) {
    groupOf(element);
    shown_.emplace_back(&element);
}

void ScopeHud::hideBehindPages(SceneObject& element) {
    groupOf(element);
    behind_.emplace_back(&element);
}

// Pages are tested first, so one opened while aiming wins over the scope.
ScopeHud::View ScopeHud::view() const {
    for (const auto& page : pages_)
        if (page && page->activeInHierarchy()) return View::page;
    const Image* overlay = scope.get();
    if (overlay && overlay->enabled() && overlay->object().activeInHierarchy()) return View::scope;
    return View::play;
}

void ScopeHud::start() {
    refresh();
}

void ScopeHud::refresh() {
    apply(view());
}

void ScopeHud::lateUpdate() {
    // applied_ forces the first pass even when the view equals play, the initial value of view_.
    if (const View now = view(); !applied_ || now != view_) apply(now);
}

void ScopeHud::apply(View view) {
    view_ = view;
    applied_ = true;
    // Order matters for an element in two lists: one in hidden_ and behind_ ends up visible in the
    // scope.
    for (const auto& element : hidden_)
        fade(element, view == View::play);
    for (const auto& element : shown_)
        fade(element, view == View::scope);
    for (const auto& element : behind_)
        fade(element, view != View::page);
}

void ScopeHud::references(RefList& refs) {
    refs.remap(scope);
    refs.remap(pages_);
    refs.remap(hidden_);
    refs.remap(shown_);
    refs.remap(behind_);
}

} // namespace zeph

namespace zeph {

void ScopeHudPage::onEnable() {
    // watchPage() assigns view only after add() returns, so it can still be empty here.
    if (view) view->refresh();
}

void ScopeHudPage::onDisable() {
    if (view) view->refresh();
}

void ScopeHudPage::references(RefList& refs) {
    refs.remap(view);
}

} // namespace zeph
