/*
 * Gives the calendar day as ISO text, taken from a date fixed for the run or else from the
 * system's local time. Incoming text passes through whyNotADate, and only its empty answer lets
 * parseIsoDate convert the digits; setToday stores nothing that failed there. The fixed day
 * belongs to the current engine's clock, so today, setToday and isSet act on whichever engine is
 * current at the call.
 */
#include "platform/device/DeviceClock.h"

#include "platform/core/EngineContext.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace zeph {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks nothing itself: callers pass slices of at most four characters already known to be
// digits, so the int cannot overflow.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

} // namespace

// The lambda stands inside a member, so it may call the private constructor, which
// std::make_unique could not.
DeviceClock& DeviceClock::current() {
    return EngineContext::current().get<DeviceClock>(
        [] { return std::unique_ptr<DeviceClock>(new DeviceClock); });
}

std::string DeviceClock::whyNotADate(std::string_view text) {
    // Exactly ten characters: four digits, a dash, two digits, a dash, two digits. No blanks, no signs, no
    // time of day, no other separators.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return "not a date of the form YYYY-MM-DD";
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!isDigit(text[i])) return "not a date of the form YYYY-MM-DD";
    const int year = number(text.substr(0, 4));
    const int month = number(text.substr(5, 2));
    const int day = number(text.substr(8, 2));
    // std::chrono counts year 0 as valid, so ok() below would let it through.
    if (year < 1) return "there is no year 0000";
    if (month < 1 || month > 12) return "there is no month " + std::string(text.substr(5, 2));
    // ok() knows month lengths and leap years: "2023-02-29" ends as "month 02 of 2023 has no day
    // 29". Day 00 is refused here too.
    const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                          std::chrono::day(unsigned(day))};
    if (!ymd.ok())
        return "month " + std::string(text.substr(5, 2)) + " of " + std::string(text.substr(0, 4)) +
               " has no day " + std::string(text.substr(8, 2));
    return {};
}

std::optional<std::chrono::year_month_day> DeviceClock::parseIsoDate(std::string_view text) {
    if (!whyNotADate(text).empty()) return std::nullopt;
    return std::chrono::year_month_day{std::chrono::year(number(text.substr(0, 4))),
                                       std::chrono::month(unsigned(number(text.substr(5, 2)))),
                                       std::chrono::day(unsigned(number(text.substr(8, 2))))};
}

std::string DeviceClock::isoDate(const std::chrono::year_month_day& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string DeviceClock::today() {
    if (const auto& fixed = current().fixed_) return isoDate(*fixed);
    // The local calendar day, taken field by field: no locale or date format takes part.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 1 mean February 2024.
    return isoDate(std::chrono::year_month_day{std::chrono::year(local.tm_year + 1900),
                                               std::chrono::month(unsigned(local.tm_mon + 1)),
                                               std::chrono::day(unsigned(local.tm_mday))});
}

bool DeviceClock::setToday(std::string_view isoDate) {
    if (isoDate.empty()) {
        current().fixed_.reset();
        return true;
    }
    auto day = parseIsoDate(isoDate);
    if (!day) return false;
    current().fixed_ = *day;
    return true;
}

bool DeviceClock::isSet() {
    return current().fixed_.has_value();
}

} // namespace zeph
