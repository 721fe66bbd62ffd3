#pragma once
// The studio's promotions in the scenes, with the names scenarios tap (paths from the page or canvas):
//   main menu page  MoreGamesIcons (MoreGamesIcon1, MoreGamesIcon2, each with its picture
//                   MoreGamesIconImage1/2), InternalAdButton
//   menu canvas     InternalAdPanel (InternalAdBg, InternalAdCard with InternalAdImage, MotivationalText,
//                   InternalAdClose), hidden until InternalAdButton opens it
//   outcome page    GameOverAdButton
// The pictures are the game's own drawn ones (GameSprites) until the promotion document names others.
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace zeph {

class InternalAdHandler;
class SceneObject;
class UiLayout;

// One promoted game of the in-house panel: its sprite and its line.
struct PromotedGame {
    std::string sprite;
    std::string line;
};
// The panel's games, this game's own first (the panel's currentGameIndex).
const std::vector<PromotedGame>& promotedGames();

// The two more-games icons and the in-house panel's button, on the main menu page.
void addMenuPromotions(UiLayout& layout, SceneObject& page);
// The in-house panel, hidden, over the pages of `canvas`.
InternalAdHandler& addInternalAdPanel(UiLayout& layout, SceneObject& canvas);
// The outcome page's promotion button, centred at `at` from the page's top right corner.
SceneObject& addGameOverAd(UiLayout& layout, SceneObject& page, Vec2 at);
// A gold frame under a picture: the frame object, its picture child named `pictureName` inset by `rim`.
SceneObject& framedPicture(UiLayout& layout, SceneObject& frame, const std::string& pictureName,
                           const std::string& sprite, float rim);

} // namespace zeph
