/*
 * Decides whether the store's version is newer than the installed one, and runs the prompt that
 * tells the player so. Both versions become lists of whole numbers through the same parser, so one
 * loop can compare them. In the prompt, each button ends in the same closing step: the pending
 * callback runs, then the store page opens if Update was tapped, then the object is hidden.
 */
#include "services/LiveVersionControllerPopup.h"

#include "platform/core/Log.h"
#include "platform/core/RefList.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdManagerConfig.h"
#include "services/ButtonWiring.h"
#include "services/ServiceSettings.h"
#include "services/StoreLinks.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace zeph {

namespace {

// "1.10.2" -> {1, 10, 2}; nothing unless the whole text is numbers joined by single dots.
std::optional<std::vector<long>> versionParts(std::string_view text) {
    std::vector<long> parts;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        long value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || value < 0) return std::nullopt;
        parts.push_back(value);
        // Success is only possible right after a number, so "1." and "1..2" fail at the next read,
        // as does an empty text; a number too large for long fails too.
        if (next == end) return parts;
        if (*next != '.') return std::nullopt;
        p = next + 1;
    }
}

} // namespace

bool IsUpdateAvailable(const std::string& installedVersion, float liveVersion) {
    const auto installed = versionParts(installedVersion);
    if (!installed) {
        Log::warning("[Update] installed version \"" + installedVersion +
                     "\" does not parse; no update check");
        return false;
    }
    if (!std::isfinite(liveVersion) || liveVersion <= 0.0f) return false;
    char buffer[64];
    // Fixed notation keeps large values free of an exponent, which the parser would refuse. The
    // float 1.1 is written "1.1" and read as {1, 1}.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, liveVersion, std::chars_format::fixed);
    if (ec != std::errc()) return false;
    const auto live = versionParts(std::string_view(buffer, end - buffer));
    if (!live) return false;
    const std::size_t n = std::max(installed->size(), live->size());
    for (std::size_t i = 0; i < n; ++i) {
        // Missing parts count as 0, so "1.1.0" equals 1.1, while "1.0.5" against 1.1 is decided at
        // the second part, 0 < 1.
        const long a = i < installed->size() ? (*installed)[i] : 0;
        const long b = i < live->size() ? (*live)[i] : 0;
        if (a != b) return a < b;
    }
    return false;
}

void LiveVersionControllerPopup::Open(const AdManagerConfig& config, std::function<void()> close) {
    closeCallback = std::move(close);
    if (Text* t = descriptionText.get()) t->text = config.liveVersionData.description;
    rewire(updateButton, *this, &LiveVersionControllerPopup::updateTapped);
    rewire(cancelButton, *this, &LiveVersionControllerPopup::cancelTapped);
}

void LiveVersionControllerPopup::close(bool update) {
    // Taken out first: a second tap in the same frame, or a callback that reopens the prompt, must not run
    // the chain twice.
    std::function<void()> callback = std::move(closeCallback);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly for the
    // test in the next call.
    closeCallback = nullptr;
    if (callback) callback();
    if (update) {
        if (openGameLink)
            openGameLink();
        else
            StoreLinks::open(StoreLinks::gameLink());
    }
    object().setActive(false);
}

void LiveVersionControllerPopup::references(RefList& refs) {
    refs.remap(descriptionText, updateButton, cancelButton);
}

} // namespace zeph
