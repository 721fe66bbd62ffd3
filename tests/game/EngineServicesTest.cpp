// The preference store, the audio listener, the device and haptics belong to the engine that runs: what
// one engine changed is gone when the next one starts.
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/NullHapticsBackend.h"
#include "platform/storage/PreferenceStore.h"
#include "storage/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zeph::test {
namespace {

// Checks that services reached through static calls are back at their defaults when one engine has
// ended and another has begun. Each case is a pair of functions: the first changes a service while
// one engine lives, the second states what must hold under the next. The environment variable that
// decides the default data folder is redirected for the whole test and put back at the end.
class Silent : public HapticsBackend {
public:
    void play(HapticType) override {}
};

TEST(EngineServices, TheNextEngineStartsCleanWhateverTheLastOneChanged) {
    TempDir dir;
    // The default data folder, made when first asked, goes under the test's folder.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    // An empty optional means the variable was not set at all, which differs from being set to
    // nothing.
    const std::optional<std::string> keptXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    Log::setEcho(false);

    struct Case {
        const char* what;
        std::function<void()> change; // in the first engine
        std::function<void()> fresh;  // expectations in the second
    };
    // Lives outside the table because the function of the store case captures it by reference and
    // runs later, in the loop.
    const std::string saved = dir / "saved/preferences.sqlite3";
    const Case cases[] = {
        {"a value in the store", [] { PreferenceStore::global().setInt("totalCoins", 90); },
         [] { EXPECT_FALSE(PreferenceStore::global().hasKey("totalCoins")); }},
        {"a store on disk", [&] { PreferenceStore::installGlobal(std::make_unique<PreferenceStore>(saved)); },
         [] {
             // A fresh engine has a store in memory, so neither the path nor the persistence of
             // the one on disk may remain.
             EXPECT_EQ(PreferenceStore::global().path(), ":memory:");
             EXPECT_FALSE(PreferenceStore::global().isPersistent());
         }},
        {"the listener",
         [] {
             AudioListener::setVolume(0.25f);
             AudioListener::setPaused(true);
         },
         [] {
             EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
             EXPECT_FALSE(AudioListener::paused());
         }},
        {"the data folder", [&] { Device::setDataDir(dir / "elsewhere"); },
         [] { EXPECT_EQ(Device::dataDir(), Device::defaultDataDir()); }},
        {"the haptics switch and backend",
         [] {
             Haptics::setEnabled(false);
             Haptics::setBackend(std::make_unique<Silent>());
         },
         [] {
             EXPECT_TRUE(Haptics::enabled());
             // The cast fails if Silent is still installed, and it gives access to the counter.
             auto* fresh = dynamic_cast<NullHapticsBackend*>(&Haptics::backend());
             // A failed ASSERT leaves only this function, so the loop goes on and the environment
             // is still put back.
             ASSERT_TRUE(fresh);
             // A count of exactly one needs three things: the switch is on, the call reaches this
             // backend, and its counter began at zero.
             Haptics::play(HapticType::success);
             EXPECT_EQ(fresh->count(HapticType::success), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends the first engine before the second is made, so the two never
            // live side by side.
            Engine first;
            c.change();
        }
        Engine second;
        c.fresh();
    }

    // A variable that was not set before is removed again, not left behind empty.
    if (keptXdg)
        setenv("XDG_DATA_HOME", keptXdg->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace zeph::test
