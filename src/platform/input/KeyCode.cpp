/*
 * Translates between key codes and script names through two constant tables. Code to name is a
 * direct index. Name to code first normalises the input, then scans the main names and after them
 * the aliases, and returns the first match.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace zeph {

namespace {

// Indexed by the KeyCode value, so the order here must follow the enum.
constexpr std::array<std::string_view, keyCodeCount> names = {
    "a",  "b",    "c",    "d",     "e",     "f",      "g",      "h",          "i",         "j", "k", "l",
    "m",  "n",    "o",    "p",     "q",     "r",      "s",      "t",          "u",         "v", "w", "x",
    "y",  "z",    "0",    "1",     "2",     "3",      "4",      "5",          "6",         "7", "8", "9",
    "up", "down", "left", "right", "space", "escape", "return", "left shift", "left ctrl",
};

struct Alias {
    std::string_view name;
    KeyCode key;
};
// These spellings must already be in the form squeeze returns, because the lookup compares them as
// they stand: "left_control" here would never match.
constexpr std::array<Alias, 10> aliases = {{
    {"uparrow", KeyCode::upArrow},
    {"downarrow", KeyCode::downArrow},
    {"leftarrow", KeyCode::leftArrow},
    {"rightarrow", KeyCode::rightArrow},
    {"enter", KeyCode::returnKey},
    {"esc", KeyCode::escape},
    {"back", KeyCode::escape}, // the device's back key
    {"shift", KeyCode::leftShift},
    {"ctrl", KeyCode::leftCtrl},
    {"leftcontrol", KeyCode::leftCtrl},
}};

std::string squeeze(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

} // namespace

std::string_view keyName(KeyCode key) {
    return names[static_cast<std::size_t>(key)];
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    const std::string wanted = squeeze(name);
    // Input such as "_ " squeezes to nothing and names no key.
    if (wanted.empty()) return std::nullopt;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (squeeze(names[i]) == wanted) return static_cast<KeyCode>(i);
    for (const auto& a : aliases)
        if (a.name == wanted) return a.key;
    return std::nullopt;
}

} // namespace zeph
