/*
 * Forwards static calls to the object held by the current engine's context, which keeps the switch
 * and the backend.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/EngineContext.h"
#include "platform/haptics/NullHapticsBackend.h"

namespace zeph {

Haptics::Haptics() : backend_(std::make_unique<NullHapticsBackend>()) {}

Haptics& Haptics::current() {
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return EngineContext::current().get<Haptics>([] { return std::unique_ptr<Haptics>(new Haptics); });
}

void Haptics::play(HapticType type) {
    Haptics& h = current();
    if (!h.enabled_) return;
    h.backend_->play(type);
}

void Haptics::setEnabled(bool enabled) {
    current().enabled_ = enabled;
}

bool Haptics::enabled() {
    return current().enabled_;
}

HapticsBackend& Haptics::setBackend(std::unique_ptr<HapticsBackend> backend) {
    Haptics& h = current();
    // Null is replaced here, so play() can dereference backend_ unchecked; the old backend is
    // destroyed, which ends references handed out earlier.
    h.backend_ = backend ? std::move(backend) : std::make_unique<NullHapticsBackend>();
    return *h.backend_;
}

HapticsBackend& Haptics::backend() {
    return *current().backend_;
}

} // namespace zeph
