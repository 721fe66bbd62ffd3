#pragma once
// A close look at one animal: it stands on a patch of forest ground, a few metres in front of the camera and
// turned three-quarters to it, as a hunter would see it through the scope. For pictures of each species
// (`zephrallo --scene Showcase_Deer --screenshot deer.png`) and for checking their models by eye.
#include "platform/core/Engine.h"
#include "scenes/LevelData.h"

#include <string>
#include <vector>

namespace zeph {

// "Showcase_" and the species' mesh id, one per species of the catalogue's kinds: "Showcase_Deer",
// "Showcase_Moose", "Showcase_Boar", "Showcase_Wolf", "Showcase_Bear", "Showcase_Bird".
struct ShowcaseEntry {
    std::string scene;
    std::string kind; // the first kind of the catalogue that shows that species
};
std::vector<ShowcaseEntry> showcaseScenes(const GameCatalog& catalog);

// Builds the close look at an animal of `kind` (a name of the catalogue), standing in `state` (an animator
// state: "Idle", "Walk", "Eat"...).
void buildShowcaseScene(Engine& engine, const GameCatalog& catalog, const std::string& kind,
                        const std::string& state = "Idle");

} // namespace zeph
