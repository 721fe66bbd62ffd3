/*
 * Plays haptic types as rumble on one game controller. open() starts SDL's controller support and
 * picks the controller; the object then owns both until its destructor gives them back. play()
 * looks up the strengths and length in rumbleOf and sends them.
 */
#include "platform/desktop/SdlRumbleBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <string>

namespace zeph {

SdlRumbleBackend::Rumble SdlRumbleBackend::rumbleOf(HapticType type) {
    switch (type) {
    case HapticType::selection:
        return {0, 12000, 15};
    case HapticType::lightImpact:
        return {0, 20000, 25};
    case HapticType::softImpact:
        return {12000, 8000, 35};
    case HapticType::mediumImpact:
        return {24000, 24000, 40};
    case HapticType::heavyImpact:
        return {52000, 40000, 60};
    case HapticType::rigidImpact:
        return {30000, 52000, 30};
    case HapticType::success:
        return {16000, 36000, 120};
    case HapticType::warning:
        return {36000, 24000, 160};
    case HapticType::failure:
        return {52000, 20000, 220};
    }
    // Reached only by a value without a case: zero strengths, so no rumble.
    return {};
}

std::unique_ptr<SdlRumbleBackend> SdlRumbleBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("[Haptics] no controller support: ") + SDL_GetError());
        return nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Joysticks SDL has no controller mapping for are passed over, and a controller that fails
        // to open leaves the search going.
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            const char* name = SDL_GameControllerName(c);
            Log::info(std::string("[Haptics] pulses rumble the controller ") + (name ? name : "(unnamed)"));
            return std::unique_ptr<SdlRumbleBackend>(new SdlRumbleBackend(c));
        }
    }
    // No object exists here whose destructor would undo the start of controller support.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return nullptr;
}

SdlRumbleBackend::~SdlRumbleBackend() {
    // The controller has to be closed while SDL's controller support still runs.
    SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleBackend::play(HapticType type) {
    Log::info("[Haptics] " + std::string(toString(type)));
    const Rumble r = rumbleOf(type);
    // A controller without motors, or one unplugged since, refuses; the pulse is then only logged.
    SDL_GameControllerRumble(controller_, r.low, r.high, r.milliseconds);
}

} // namespace zeph
