/*
 * Translates between level themes, scene names and the theme names of level data through fixed,
 * case-sensitive tables.
 */
#include "menu/SelectLevelType.h"

namespace zeph {

const char* SelectLevelType::sceneOf(LevelTheme theme) {
    switch (theme) {
    case LevelTheme::snow:
        return "Ingame_Snow";
    case LevelTheme::desert:
        return "Ingame_Desert";
    case LevelTheme::forest:
        break;
    }
    // Forest breaks out to here, so a value outside the enum gets a scene too.
    return "Ingame_Forest";
}

std::optional<LevelTheme> SelectLevelType::themeNamed(std::string_view name) {
    if (name == "forest") return LevelTheme::forest;
    if (name == "snow") return LevelTheme::snow;
    if (name == "desert") return LevelTheme::desert;
    return std::nullopt;
}

} // namespace zeph
