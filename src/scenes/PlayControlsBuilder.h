#pragma once
// The play controls of a level's HUD on the HUD canvas (1280x720 layout): fire, scope, jump and crouch on
// the right, the side-step arrows on the left where the stick sits in levels that walk with it. They live
// under the HUD's Allcontrols panel (hidden until play starts) and call the HUD's handlers: the fire and
// jump buttons and the arrows on press and release, scope and crouch on a click.
#include "platform/core/Engine.h"

namespace zeph {

class UIcontrol;

struct PlayControls {
    SceneObject* panel = nullptr;  // the HUD's Allcontrols, moved onto the canvas
    SceneObject* fire = nullptr;   // "Shootbtn"
    SceneObject* scope = nullptr;  // "Zoombtn"
    SceneObject* jump = nullptr;   // "Jumpbtn"
    SceneObject* crouch = nullptr; // "Crouchbtn"
    SceneObject* arrows = nullptr; // the HUD's arrowsObj with "LeftArrow" and "RightArrow"
};

// Puts the HUD's Allcontrols and arrow panels (made by addWeaponHud and the level's HUD) on `canvas` and
// fills them; also gives the HUD its one-shot sound source and clips.
PlayControls addPlayControls(Engine& engine, UIcontrol& hud, SceneObject& canvas);

} // namespace zeph
