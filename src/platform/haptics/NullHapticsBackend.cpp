/*
 * Logs each pulse and tallies it per type, so a caller can read one count or their sum and clear
 * them all.
 */
#include "platform/haptics/NullHapticsBackend.h"

#include "platform/core/Log.h"

#include <numeric>
#include <string>

namespace zeph {

void NullHapticsBackend::play(HapticType type) {
    Log::info("[Haptics] " + std::string(toString(type)));
    auto i = static_cast<std::size_t>(type);
    // A type past the array's end is logged but not counted.
    if (i < counts_.size()) ++counts_[i];
}

int NullHapticsBackend::count(HapticType type) const {
    auto i = static_cast<std::size_t>(type);
    return i < counts_.size() ? counts_[i] : 0;
}

int NullHapticsBackend::total() const {
    return std::accumulate(counts_.begin(), counts_.end(), 0);
}

void NullHapticsBackend::reset() {
    counts_.fill(0);
}

} // namespace zeph
