#pragma once
// The keys a desktop player uses. Names (for scripts and logs) are lower case: "a".."z", "0".."9",
// "up", "down", "left", "right", "space", "escape", "return", "left shift", "left ctrl".
#include <optional>
#include <string_view>

namespace zeph {

// clang-format off
enum class KeyCode {
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    alpha0, alpha1, alpha2, alpha3, alpha4, alpha5, alpha6, alpha7, alpha8, alpha9,
    upArrow, downArrow, leftArrow, rightArrow,
    space, escape, returnKey, leftShift, leftCtrl,
};
// clang-format on

inline constexpr int keyCodeCount = static_cast<int>(KeyCode::leftCtrl) + 1;

// The key's script name ("a", "7", "left shift").
std::string_view keyName(KeyCode key);
// The key of a script name; case, spaces and underscores are ignored ("Left_Shift", "leftshift"),
// and "uparrow", "enter", "esc", "back" (the device's back key), "ctrl", "shift" are accepted too. Empty for
// an unknown name.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

} // namespace zeph
