#pragma once
// On each level button: the theme of its level, which names the scene the level plays in.
#include "platform/core/Engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace zeph {

enum class LevelTheme { forest = 0, snow = 1, desert = 2 };

class SelectLevelType : public BehaviourOf<SelectLevelType> {
public:
    LevelTheme theme = LevelTheme::forest;

    SelectLevelType() = default;
    explicit SelectLevelType(LevelTheme t) : theme(t) {}

    // "Ingame_Forest", "Ingame_Snow" or "Ingame_Desert".
    static const char* sceneOf(LevelTheme theme);
    // The theme of a level data's theme name ("forest", "snow", "desert"); empty for any other.
    static std::optional<LevelTheme> themeNamed(std::string_view name);
};

} // namespace zeph
