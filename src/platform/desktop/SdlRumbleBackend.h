#pragma once
// Haptic pulses on a desktop: a short rumble of the first game controller SDL finds. Made only when a
// controller is there (open() answers nullptr otherwise, and the game keeps the null backend). Each pulse
// still writes the "[Haptics] <type>" log line the null backend writes.
#include "platform/haptics/HapticsBackend.h"

#include <cstdint>
#include <memory>

struct _SDL_GameController;

namespace zeph {

class SdlRumbleBackend : public HapticsBackend {
public:
    // One pulse: the strengths of the two motors (0..65535) and how long it lasts.
    struct Rumble {
        std::uint16_t low = 0;  // the heavy, slow motor
        std::uint16_t high = 0; // the light, fast one
        std::uint32_t milliseconds = 0;
    };
    static Rumble rumbleOf(HapticType type);

    // Starts SDL's controller support and opens the first game controller; nullptr when there is none.
    static std::unique_ptr<SdlRumbleBackend> open();
    ~SdlRumbleBackend() override;
    SdlRumbleBackend(const SdlRumbleBackend&) = delete;
    SdlRumbleBackend& operator=(const SdlRumbleBackend&) = delete;

    void play(HapticType type) override;

private:
    explicit SdlRumbleBackend(_SDL_GameController* controller) : controller_(controller) {}

    _SDL_GameController* controller_;
};

} // namespace zeph
