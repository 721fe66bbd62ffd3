// The device's calendar: one fixed ISO text per day, a date set for the run, the system's day otherwise.
#include "platform/device/DeviceClock.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace zeph {
namespace {

// Checks both directions: a good text must survive being parsed and written again, and a bad one
// must give a reason and no day.
TEST(DeviceClockParse, TakesExactlyARealDayWrittenYearMonthDay) {
    struct Case {
        const char* text;
        const char* why; // "" when it is a date
    };
    // The leap rule is covered from both sides: 2000 divides by 400 and has a 29 February, 1900
    // divides only by 100 and has none. The later rows keep the digits plausible but break the
    // shape, by a short field, another separator, a stray space or a sign.
    const Case cases[] = {
        {"2027-01-02", ""},
        {"2028-02-29", ""},
        {"2000-02-29", ""},
        {"0001-01-01", ""},
        {"9999-12-31", ""},
        {"2027-02-29", "month 02 of 2027 has no day 29"},
        {"1900-02-29", "month 02 of 1900 has no day 29"},
        {"2027-04-31", "month 04 of 2027 has no day 31"},
        {"2027-01-00", "has no day 00"},
        {"2027-00-10", "there is no month 00"},
        {"2027-13-01", "there is no month 13"},
        {"0000-06-01", "there is no year 0000"},
        {"2027-1-02", "not a date of the form YYYY-MM-DD"},
        {"27-01-02", "not a date of the form"},
        {"2027/01/02", "not a date of the form"},
        {"02.01.2027", "not a date of the form"},
        {"1/2/2027 00:00:00", "not a date of the form"},
        {"2027-01-02 ", "not a date of the form"},
        {" 2027-01-02", "not a date of the form"},
        {"2027-01-02T00:00", "not a date of the form"},
        {"+027-01-02", "not a date of the form"},
        {"2027-0a-02", "not a date of the form"},
        {"", "not a date of the form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string why = DeviceClock::whyNotADate(c.text);
        // An empty reason marks a valid date, in the table as well as in the answer of
        // whyNotADate.
        if (*c.why == '\0') {
            EXPECT_EQ(why, "");
            auto day = DeviceClock::parseIsoDate(c.text);
            ASSERT_TRUE(day);
            EXPECT_EQ(DeviceClock::isoDate(*day), c.text) << "the text of a day is the one it was read from";
        } else {
            // Only a part of the reason is compared, so a row may give just the words that matter
            // to it.
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            EXPECT_FALSE(DeviceClock::parseIsoDate(c.text));
        }
    }
}

// A refused text must leave the earlier date standing, and the empty text is the way back to the
// system's clock.
TEST(DeviceClock, ASetDateIsTodayUntilClearedAndABadOneChangesNothing) {
    Engine engine;
    EXPECT_FALSE(DeviceClock::isSet());
    ASSERT_TRUE(DeviceClock::setToday("2027-03-09"));
    EXPECT_TRUE(DeviceClock::isSet());
    EXPECT_EQ(DeviceClock::today(), "2027-03-09");
    for (const char* bad : {"2027-02-30", "9 March 2027", "03/10/2027"}) {
        EXPECT_FALSE(DeviceClock::setToday(bad)) << bad;
        EXPECT_EQ(DeviceClock::today(), "2027-03-09") << bad;
    }
    EXPECT_TRUE(DeviceClock::setToday(""));
    EXPECT_FALSE(DeviceClock::isSet());
}

// Without a set date, today is the system's local calendar day in the same ISO text, whatever the locale.
TEST(DeviceClock, WithoutASetDateTodayIsTheLocalDayInIsoText) {
    Engine engine;
    // The time is read before and after the call. Should midnight fall between the two readings,
    // today may be either day, and both are accepted below.
    const std::time_t before = std::time(nullptr);
    const std::string today = DeviceClock::today();
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(DeviceClock::whyNotADate(today), "") << today;
    std::string candidates[2];
    int i = 0;
    for (std::time_t t : {before, after}) {
        std::tm local{};
        localtime_r(&t, &local);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &local);
        candidates[i++] = text;
    }
    EXPECT_TRUE(today == candidates[0] || today == candidates[1]) << today;
}

// The set date belongs to the engine's lifetime: ending the first engine must drop it, or one
// test's date would leak into the next.
TEST(DeviceClock, EachEngineStartsOnTheSystemClock) {
    {
        Engine engine;
        DeviceClock::setToday("1999-12-31");
    }
    Engine next;
    EXPECT_FALSE(DeviceClock::isSet());
    EXPECT_NE(DeviceClock::today(), "1999-12-31");
}

} // namespace
} // namespace zeph
