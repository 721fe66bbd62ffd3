/*
 * Chooses a shape for a sprite name by searching the lower-cased name for known words. lookup
 * tries the words in a fixed order and returns at the first hit, so the order of the tests decides
 * names that hold several of them. The variant returned beside the shape picks a direction, a
 * level or a style.
 */
#include "platform/gles/SpriteLibrary.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zeph {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool has(const std::string& name, std::string_view word) {
    return name.find(word) != std::string::npos;
}

bool endsWith(const std::string& name, std::string_view word) {
    return name.size() >= word.size() && name.compare(name.size() - word.size(), word.size(), word) == 0;
}

} // namespace

SpriteLibrary::Sprite SpriteLibrary::lookup(std::string_view spriteName) {
    using S = Shape;
    std::string name = lower(spriteName);
    if (name.empty()) return {S::plain};
    // The more particular words first: "ScopeOverlay" is no panel, "InfraredHelpArrow" no icon.
    if (has(name, "scope")) return {S::scope};
    if (has(name, "crosshair")) return {S::crosshair};
    if (has(name, "blood")) {
        char last = name.back();
        // Only the last character counts: a name ending in 2 gives level 2, one ending in d or 7
        // gives 1.
        float level = last >= '1' && last <= '3' ? static_cast<float>(last - '0') : 1.0f;
        return {S::blood, level};
    }
    if (has(name, "arrow")) {
        float direction = has(name, "left") ? 1.0f : has(name, "up") ? 2.0f : has(name, "down") ? 3.0f : 0.0f;
        return {S::arrow, direction};
    }
    if (has(name, "ring")) return {S::ring};
    if (endsWith(name, "btn") || has(name, "joystick") || has(name, "knob")) return {S::circle, 1.0f};
    if (has(name, "mapicon")) return {S::circle, 2.0f};
    if (has(name, "circle") || has(name, "dot")) return {S::circle};
    if (has(name, "icon")) return {S::icon};
    if (has(name, "pause")) return {S::button, 1.0f};
    // "ok" counts only at the end, since words like "smoke" hold it too.
    if (has(name, "button") || has(name, "close") || endsWith(name, "ok")) return {S::button};
    if (has(name, "patch") || has(name, "banner")) return {S::banner};
    // Tested before "bar", so "HealthBar" becomes health and not a panel.
    if (has(name, "health")) return {S::health};
    for (std::string_view word : {"panel", "toast", "loading", "fill", "bar", "background"})
        if (has(name, word)) return {S::panel};
    return {S::plain};
}

} // namespace zeph
