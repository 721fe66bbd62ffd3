/*
 * Turns the texts of --cloud and --cloud-fault into settings that CloudClient reads. Both parsers
 * return an empty string on success and a message for the user otherwise, and they change their
 * object only once the text has been accepted.
 */
#include "platform/cloud/CloudSettings.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zeph {

namespace {
// Splits at runs of spaces and tabs, so "  read   fail " gives "read" and "fail". The views point
// into text, which must outlive them.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}
} // namespace

std::string CloudFaults::add(std::string_view text) {
    auto parts = words(text);
    if (parts.empty()) return "expected \"signin|read|write [fail] [delay=S]\"";
    CloudFault* target = nullptr;
    if (parts[0] == "signin")
        target = &signin;
    else if (parts[0] == "read")
        target = &read;
    else if (parts[0] == "write")
        target = &write;
    else
        return "\"" + std::string(parts[0]) + "\" is not signin, read or write";
    // An accepted fault is always active, so this catches a kind that is given twice.
    if (target->active()) return "a second fault for " + std::string(parts[0]);
    // Built aside and copied to the target at the end, so an error in a later word leaves the
    // target untouched. "read delay=2" gives a delay of 2 without failure; "read fail delay=2"
    // gives both.
    CloudFault fault;
    bool failWord = false, delayWord = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto w = parts[i];
        if (w == "fail" && !failWord) {
            failWord = true;
        } else if (w.starts_with("delay=") && !delayWord) {
            delayWord = true;
            auto number = w.substr(6);
            double value = 0.0;
            // from_chars stops at the first character it cannot use, so "2s" is caught by
            // comparing end with the end of the text. It also accepts "inf" and "nan", hence the
            // isfinite test.
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
            if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
                !std::isfinite(value) || value < 0.0 || value > CloudSettings::longestDelay)
                return "\"" + std::string(w) + "\": the delay is seconds from 0 to 3600";
            fault.delaySeconds = value;
        } else {
            return "\"" + std::string(w) + "\" is not understood (once each: fail, delay=S)";
        }
    }
    // A fault that neither fails nor waits would be no fault: "read delay=0" is "read".
    fault.fail = failWord || fault.delaySeconds == 0.0;
    *target = fault;
    return "";
}

std::string CloudSettings::setBackend(std::string_view text) {
    if (text == "embedded") {
        backend = Backend::embedded;
        url.clear();
    } else if (text == "unavailable") {
        backend = Backend::unavailable;
        url.clear();
    } else if ((text.starts_with("postgresql://") && text.size() > 13) ||
               (text.starts_with("postgres://") && text.size() > 11)) {
        backend = Backend::postgres;
        url = std::string(text);
    } else {
        return "expected embedded, unavailable or a postgresql:// address";
    }
    return "";
}

} // namespace zeph
