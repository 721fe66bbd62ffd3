/*
 * Fills the HUD's control panel with touch controls and wires each to a UIcontrol method. The
 * control panel and the arrow panel are taken from the HUD if it has them and created otherwise,
 * then moved into place, so the result does not depend on who made them. Each control is a disc
 * with a smaller pictogram as its child; the disc object also carries the Button or PointerTrigger
 * that receives the taps.
 */
#include "scenes/PlayControlsBuilder.h"

#include "level/UIcontrol.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerTrigger.h"
#include "scenes/UiLayout.h"

#include <string>

namespace zeph {

namespace {

using Handler = void (UIcontrol::*)();

// A round control of `size` canvas units whose centre is `centre` from the anchor corner, showing the
// pictogram `icon` ("<name>Icon", taking no taps) over its see-through disc (the sprite of its name unless
// `disc` names another).
SceneObject& control(UiLayout& layout, const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 centre,
                     float size, const std::string& icon, const std::string& disc = {}) {
    SceneObject& o = layout.element(name, parent, UiPlace::anchored(anchor, centre, Vec2(size)));
    o.add<Image>(disc.empty() ? name : disc).color = {1.0f, 1.0f, 1.0f, 0.6f};
    layout.image(name + "Icon", o, UiPlace::anchored(Vec2(0.5f), Vec2(0.0f), Vec2(size * 0.5f)), icon);
    return o;
}

// The handlers run on the HUD while it lives; a press after it went does nothing.
void pressAndRelease(SceneObject& o, UIcontrol& hud, Handler press, Handler release) {
    // Used where the HUD must know when the finger lifts as well as when it lands; a Button
    // reports only the finished click.
    auto& trigger = o.add<PointerTrigger>();
    trigger.pointerDown.addListener([f = UiLayout::call(hud, press)](const PointerEvent&) { f(); });
    trigger.pointerUp.addListener([f = UiLayout::call(hud, release)](const PointerEvent&) { f(); });
}

void click(SceneObject& o, UIcontrol& hud, Handler handler) {
    o.add<Button>().onClick.addListener(UiLayout::call(hud, handler));
}

std::shared_ptr<const AudioClip> clip(const char* name, float seconds) {
    return AudioClip::make(name, seconds);
}

} // namespace

PlayControls addPlayControls(Engine& engine, UIcontrol& hud, SceneObject& canvas) {
    PlayControls c;
    if (!hud.Allcontrols) hud.Allcontrols = &engine.createObject("Allcontrols", &hud.object());
    c.panel = hud.Allcontrols.get();
    // The panel may have been made under the HUD object, so it is moved to the canvas and then
    // stretched over it; the corner anchors of the controls below are measured from this full-size
    // panel.
    c.panel->setParent(&canvas, false);
    UiLayout::place(*c.panel, UiPlace::fill());

    UiLayout layout(engine);
    const Vec2 bottomRight(1.0f, 0.0f), bottomLeft(0.0f, 0.0f);
    // Centres are offsets from the bottom-right corner. Fire, 170 across at 145, covers 60 to 230
    // units from both edges; scope, 120 across at a height of 330, begins at 270 and so clears it
    // by 40. Check these spans when resizing a control.
    c.fire = &control(layout, "Shootbtn", *c.panel, bottomRight, {-145.0f, 145.0f}, 170.0f, "IconFire");
    pressAndRelease(*c.fire, hud, &UIcontrol::Shootnow, &UIcontrol::Stopshootnow);
    c.scope = &control(layout, "Zoombtn", *c.panel, bottomRight, {-145.0f, 330.0f}, 120.0f, "IconScope");
    click(*c.scope, hud, &UIcontrol::CheckZoomstatus);
    c.jump = &control(layout, "Jumpbtn", *c.panel, bottomRight, {-315.0f, 105.0f}, 110.0f, "IconJump");
    pressAndRelease(*c.jump, hud, &UIcontrol::CheckJumpfunc, &UIcontrol::DisableJumpe);
    c.crouch = &control(layout, "Crouchbtn", *c.panel, bottomRight, {-315.0f, 235.0f}, 110.0f, "IconCrouch");
    click(*c.crouch, hud, &UIcontrol::CheckCrouchStatus);

    // The arrows replace the stick in levels that side-step; the HUD shows one or the other.
    if (!hud.arrowsObj) hud.arrowsObj = &engine.createObject("Arrows", c.panel);
    c.arrows = hud.arrowsObj.get();
    c.arrows->setParent(c.panel, false);
    UiLayout::place(*c.arrows, UiPlace::fill());
    // Left covers 60 to 190 units from the left edge and right covers 230 to 360, leaving a gap of
    // 40.
    SceneObject& left = control(layout, "LeftArrow", *c.arrows, bottomLeft, {125.0f, 125.0f}, 130.0f,
                                "IconLeft", "SideStepControl");
    pressAndRelease(left, hud, &UIcontrol::MoveLeftDown, &UIcontrol::MoveLeftUp);
    SceneObject& right = control(layout, "RightArrow", *c.arrows, bottomLeft, {295.0f, 125.0f}, 130.0f,
                                 "IconRight", "SideStepControl");
    pressAndRelease(right, hud, &UIcontrol::MoveRightDown, &UIcontrol::MoveRightUp);

    hud.Othersoundsource = &hud.object().add<AudioSource>();
    // Position in this list matters: the null holds index 4 so that Crouch stays at 5 and StandUp
    // at 6.
    hud.Othersoundclips = {clip("ScopeOff", 0.3f),
                           clip("ScopeOn", 0.3f),
                           clip("LevelComplete", 2.5f),
                           clip("LevelFail", 2.5f),
                           nullptr,
                           clip("Crouch", 0.4f),
                           clip("StandUp", 0.4f)};
    return c;
}

} // namespace zeph
