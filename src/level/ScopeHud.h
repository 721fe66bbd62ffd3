#pragma once
// What of the HUD shows, by what the player is doing. In play everything the HUD shows is seen. Inside the
// scope (while the weapon shows the scope overlay) the elements listed with hideInScope() step aside and
// those listed with showInScope() (the zoom slider) come; what is listed otherwise (the ammunition, the
// range, the fire and scope buttons, the messages) stays. While a page is open (pause, outcome, the level
// description) every listed element steps aside, so nothing of the HUD reads through it.
//
// Stepping aside fades an element out through a CanvasGroup of its own and stops its taps, so the HUD's
// own showing and hiding of it is left alone.
#include "platform/core/Engine.h"

#include <vector>

namespace zeph {

class Image;

class ScopeHud : public BehaviourOf<ScopeHud> {
public:
    enum class View { play, scope, page };

    Ref<Image> scope;                    // the overlay the weapon enables while it aims
    std::vector<Ref<SceneObject>> pages; // any of them active: a page is open

    ScopeHud() = default;

    // Call while building. A page watched is followed the moment it opens or closes, so that a control freed
    // by its closing takes a tap at once.
    void watchPage(SceneObject& page);
    // Each gives `element` the group its fading goes through.
    void hideInScope(SceneObject& element);
    void showInScope(SceneObject& element);
    void hideBehindPages(SceneObject& element);

    void start() override;
    void lateUpdate() override;
    void references(RefList& refs) override;

    // What the player is looking at now.
    View view() const;
    // Brings every listed element in line with view().
    void refresh();

private:
    void apply(View view);

    std::vector<Ref<SceneObject>> pages_;
    std::vector<Ref<SceneObject>> hidden_; // seen in play only
    std::vector<Ref<SceneObject>> shown_;  // seen in the scope only
    std::vector<Ref<SceneObject>> behind_; // seen but under a page
    View view_ = View::play;
    bool applied_ = false;
};

// On a page the HUD's view watches: tells the view when the page opens or closes.
class ScopeHudPage : public BehaviourOf<ScopeHudPage> {
public:
    Ref<ScopeHud> view;

    ScopeHudPage() = default;

    void onEnable() override;
    void onDisable() override;
    void references(RefList& refs) override;
};

} // namespace zeph
