#pragma once
// The device's calendar: today's local date. A run can set the date (--date YYYY-MM-DD, a scenario's `date`
// line) so that several days can be played in one sitting; until then it follows the system clock.
//
// Dates travel as one fixed text, ISO 8601 "YYYY-MM-DD", whatever the locale or the date format the device
// is set to: the same day always gives the same text, so texts compare as days do. Each engine has its own
// clock (a new engine follows the system clock again).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zeph {

class DeviceClock {
public:
    // Today's date as "YYYY-MM-DD": the date set for the run, else the system's local calendar date.
    static std::string today();
    // Sets today's date for the rest of the run. An empty text goes back to the system clock. Anything that
    // is not a date (see whyNotADate) changes nothing and gives false.
    static bool setToday(std::string_view isoDate);
    // Whether a date was set for the run.
    static bool isSet();

    // "" when `text` is exactly "YYYY-MM-DD" naming a real day of the years 0001 to 9999; else, in a few
    // words, what is wrong with it.
    static std::string whyNotADate(std::string_view text);
    // The day `text` names, when whyNotADate has nothing against it.
    static std::optional<std::chrono::year_month_day> parseIsoDate(std::string_view text);
    // The ISO text of a (valid) day.
    static std::string isoDate(const std::chrono::year_month_day& day);

private:
    DeviceClock() = default;
    static DeviceClock& current();

    std::optional<std::chrono::year_month_day> fixed_;
};

} // namespace zeph
