/*
 * Checks how haptic pulses travel from the static Haptics front to whichever backend is set.
 * Backend, enabled flag and log are shared by the whole process, so the fixture puts them in a
 * known state before each test and restores the first two afterwards. Most tests read the result
 * twice, from the counters of the null backend and from the lines it logs. One test sets a
 * recording backend instead, to show that pulses arrive there in order and that the log lines come
 * from the null backend.
 */
#include "platform/haptics/Haptics.h"
#include "platform/haptics/NullHapticsBackend.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zeph;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        Log::setEcho(false);
        // The engine member is built before this body runs, so anything logged while it starts is
        // wiped too and cannot disturb the counts.
        Log::clear();
        Haptics::setEnabled(true);
        // Passing null puts a NullHapticsBackend in place and returns a reference to it, which the
        // unchecked cast relies on. The pointer is borrowed: a test that changes the backend has
        // to fetch a new one.
        counter = &static_cast<NullHapticsBackend&>(Haptics::setBackend(nullptr));
    }
    ~HapticsTest() override {
        Haptics::setEnabled(true);
        Haptics::setBackend(nullptr);
    }

    Engine engine;
    NullHapticsBackend* counter = nullptr;
};

TEST_F(HapticsTest, TheNullBackendLogsAndCountsEachPulseByType) {
    Haptics::play(HapticType::heavyImpact);
    Haptics::play(HapticType::heavyImpact);
    Haptics::play(HapticType::softImpact);
    Haptics::play(HapticType::success);
    EXPECT_EQ(Log::count("[Haptics] heavyImpact"), 2);
    EXPECT_EQ(Log::count("[Haptics] softImpact"), 1);
    EXPECT_EQ(Log::count("[Haptics] success"), 1);
    EXPECT_EQ(counter->count(HapticType::heavyImpact), 2);
    EXPECT_EQ(counter->count(HapticType::softImpact), 1);
    EXPECT_EQ(counter->count(HapticType::success), 1);
    EXPECT_EQ(counter->count(HapticType::mediumImpact), 0);
    EXPECT_EQ(counter->total(), 4);
    counter->reset();
    EXPECT_EQ(counter->total(), 0);
}

TEST_F(HapticsTest, EveryTypeHasItsOwnName) {
    const HapticType all[] = {HapticType::selection,   HapticType::success,     HapticType::warning,
                              HapticType::failure,     HapticType::lightImpact, HapticType::mediumImpact,
                              HapticType::heavyImpact, HapticType::rigidImpact, HapticType::softImpact};
    for (HapticType t : all) {
        // Log lines pile up over the loop, so two types sharing a name would give a count of 2 at
        // the second one.
        SCOPED_TRACE(std::string(toString(t)));
        Haptics::play(t);
        EXPECT_EQ(counter->count(t), 1);
        EXPECT_EQ(Log::count("[Haptics] " + std::string(toString(t))), 1);
        EXPECT_NE(toString(t), "unknown");
    }
    // One pulse for each entry of the list above; a new type needs an entry there and a higher
    // total here.
    EXPECT_EQ(counter->total(), 9);
}

TEST_F(HapticsTest, DisabledHapticsPlayNothing) {
    Haptics::setEnabled(false);
    EXPECT_FALSE(Haptics::enabled());
    Haptics::play(HapticType::heavyImpact);
    EXPECT_EQ(counter->total(), 0);
    EXPECT_FALSE(Log::contains("[Haptics]"));
    Haptics::setEnabled(true);
    Haptics::play(HapticType::heavyImpact);
    // The total is 1 and not 2: a pulse played while disabled is dropped, not kept for later.
    EXPECT_EQ(counter->total(), 1);
}

TEST_F(HapticsTest, PulsesGoToTheBackendThatIsSet) {
    struct Recorder : HapticsBackend {
        // The list lives in the test, because setBackend takes ownership of the recorder and the
        // test keeps no pointer to it.
        std::vector<HapticType>* played;
        explicit Recorder(std::vector<HapticType>* p) : played(p) {}
        void play(HapticType type) override { played->push_back(type); }
    };
    std::vector<HapticType> played;
    Haptics::setBackend(std::make_unique<Recorder>(&played));
    Haptics::play(HapticType::mediumImpact);
    Haptics::play(HapticType::success);
    EXPECT_EQ(played, (std::vector<HapticType>{HapticType::mediumImpact, HapticType::success}));
    EXPECT_FALSE(Log::contains("[Haptics]")) << "a real backend does not log";

    // The checked cast proves what the fixture's constructor assumes, that null brings back the
    // null backend.
    auto* fresh = dynamic_cast<NullHapticsBackend*>(&Haptics::setBackend(nullptr));
    ASSERT_NE(fresh, nullptr);
    Haptics::play(HapticType::warning);
    EXPECT_EQ(fresh->count(HapticType::warning), 1);
}

} // namespace
