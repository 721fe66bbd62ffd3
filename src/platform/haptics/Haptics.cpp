#include "platform/haptics/Haptics.h"

#include "platform/haptics/NullHapticsBackend.h"

namespace zeph {

namespace {

struct HapticsState {
    bool enabled = true;
    std::unique_ptr<HapticsBackend> backend = std::make_unique<NullHapticsBackend>();
};

HapticsState& state() {
    static HapticsState s;
    return s;
}

} // namespace

void Haptics::play(HapticType type) {
    if (!state().enabled) return;
    state().backend->play(type);
}

void Haptics::setEnabled(bool enabled) {
    state().enabled = enabled;
}

bool Haptics::enabled() {
    return state().enabled;
}

HapticsBackend& Haptics::setBackend(std::unique_ptr<HapticsBackend> backend) {
    state().backend = backend ? std::move(backend) : std::make_unique<NullHapticsBackend>();
    return *state().backend;
}

HapticsBackend& Haptics::backend() {
    return *state().backend;
}

} // namespace zeph
