#pragma once
// The kinds of one-shot haptic pulse a phone plays: short impacts of five strengths and the three
// notification patterns, plus the tick of a selection change.
#include <string_view>

namespace zeph {

enum class HapticType {
    selection,
    success,
    warning,
    failure,
    lightImpact,
    mediumImpact,
    heavyImpact,
    rigidImpact,
    softImpact,
};

// The name as written above ("heavyImpact").
std::string_view toString(HapticType type);

} // namespace zeph
