// What the desktop's window gives the device: the clipboard a share writes to, and controller rumble.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/SdlRumbleBackend.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/device/Device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zeph {
namespace {

// Checks three things the device layer gets from SDL: a shared text reaches the window's
// clipboard, no rumble backend opens without a controller, and stronger impacts give stronger
// rumble. The clipboard test needs an open window, because the writer it hands to Device puts the
// text on SDL's clipboard through that window. Tests that depend on the machine skip themselves
// when it doesn't fit.
TEST(WindowDevice, ASharedTextGoesOnTheWindowsClipboard) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindow window;
    if (!window.open({})) GTEST_SKIP() << "no window here: " << window.error();
    Log::setEcho(false);
    Engine engine;
    Device::setClipboardWriter([&window](const std::string& text) { return window.setClipboardText(text); });
    Device::share("https://store.example.com/x", "Zephrallo  -PLAY");
    // Checked before asking SDL, and in both cases: Device reports the shared text even when the
    // driver refuses it. Only the second argument of share counts here, not the link.
    EXPECT_EQ(Device::clipboardText(), "Zephrallo  -PLAY");
    // A driver without a clipboard of its own refuses, and that is said; one with a clipboard holds the text.
    if (SDL_HasClipboardText()) {
        char* held = SDL_GetClipboardText();
        EXPECT_STREQ(held, "Zephrallo  -PLAY");
        // SDL returns an allocated copy that the caller must release with SDL_free.
        SDL_free(held);
    } else {
        EXPECT_TRUE(Log::contains("[SdlWindow] the clipboard took no text"));
    }
}

TEST(WindowDevice, WithoutAControllerThereIsNoRumbleBackend) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        const int sticks = SDL_NumJoysticks();
        // Balances the successful start above, so the open below begins without this test's hold
        // on the joystick subsystem.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (sticks > 0) GTEST_SKIP() << "this machine has a controller";
    }
    EXPECT_EQ(SdlRumbleBackend::open(), nullptr);
}

TEST(WindowDevice, HeavierPulsesRumbleHarder) {
    using R = SdlRumbleBackend;
    // Strength is the sum of both parts, so either one may drop between two impacts as long as the
    // total rises.
    auto strength = [](HapticType t) { return R::rumbleOf(t).low + R::rumbleOf(t).high; };
    EXPECT_LT(strength(HapticType::lightImpact), strength(HapticType::mediumImpact));
    EXPECT_LT(strength(HapticType::mediumImpact), strength(HapticType::heavyImpact));
    for (HapticType t : {HapticType::selection, HapticType::success, HapticType::warning, HapticType::failure,
                         HapticType::lightImpact, HapticType::mediumImpact, HapticType::heavyImpact,
                         HapticType::rigidImpact, HapticType::softImpact})
        EXPECT_GT(R::rumbleOf(t).milliseconds, 0u) << toString(t);
}

} // namespace
} // namespace zeph
