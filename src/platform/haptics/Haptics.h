#pragma once
// One-shot haptic pulses for game code: Haptics::play(HapticType::heavyImpact). Main thread only.
// Pulses go to the backend (the null one until another is set) while haptics are enabled; when they are
// disabled a pulse is dropped without a trace. The switch and the backend belong to the current engine's
// context: a new engine starts enabled, on a fresh null backend.
#include "platform/haptics/HapticType.h"
#include "platform/haptics/HapticsBackend.h"

#include <memory>

namespace zeph {

class Haptics {
public:
    static void play(HapticType type);

    static void setEnabled(bool enabled);
    static bool enabled();

    // Haptics owns the backend; nullptr puts a fresh null backend in place.
    static HapticsBackend& setBackend(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend& backend();

private:
    Haptics();
    // The haptics of the current engine, made on first use.
    static Haptics& current();

    bool enabled_ = true;
    std::unique_ptr<HapticsBackend> backend_;
};

} // namespace zeph
