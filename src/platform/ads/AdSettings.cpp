/*
 * Turns a line of key=value words into ad settings, or into one message that says why it was
 * refused. The parser walks the text once, word by word, and writes each value into its own copy
 * of the base settings. That copy reaches the result only after the last word has passed, so a
 * refused line yields an error and no half-applied settings.
 */
#include "platform/ads/AdSettings.h"

#include <charconv>
#include <cmath>
#include <set>

namespace zeph {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A finite number, the whole of the text.
bool number(std::string_view text, double& value) {
    if (text.empty() || text.front() == '+') return false;
    // from_chars stops at the first character it cannot use, so comparing end with the end of the
    // text refuses "0.5x". It also reads "inf" and "nan", which isfinite turns away.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

const char* failName(AdSettings::Fail fail) {
    switch (fail) {
    case AdSettings::Fail::none:
        return "none";
    case AdSettings::Fail::load:
        return "load";
    case AdSettings::Fail::open:
        return "open";
    }
    return "none";
}

AdSettings::Parsed AdSettings::parse(std::string_view text) {
    return parse(text, AdSettings{});
}

AdSettings::Parsed AdSettings::parse(std::string_view text, AdSettings base) {
    Parsed out;
    // Holds views into the caller's text, which outlives the call, so the keys need no copies.
    std::set<std::string_view> seen;
    std::size_t at = 0;
    auto refuse = [&](std::string error) {
        out.error = std::move(error);
        return out;
    };
    while (true) {
        while (at < text.size() && blank(text[at]))
            ++at;
        if (at == text.size()) break;
        std::size_t end = at;
        while (end < text.size() && !blank(text[end]))
            ++end;
        std::string_view word = text.substr(at, end - at);
        at = end;

        std::size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return refuse(quoted(word) + " is not key=value (fill=F delay=S fail=load|open|none)");
        // For "fill=0.5" eq is 4, giving key "fill" and value "0.5". Only the first '=' splits, so
        // "fail=a=b" has the value "a=b" and is refused below.
        std::string_view key = word.substr(0, eq);
        std::string_view value = word.substr(eq + 1);
        if (key != "fill" && key != "delay" && key != "fail")
            return refuse("unknown setting " + quoted(key) + " (fill, delay or fail)");
        // insert reports false for a key already present, so a repeat is refused even with the
        // same value.
        if (!seen.insert(key).second) return refuse(std::string(key) + " is given twice");

        if (key == "fail") {
            if (value == "none")
                base.fail = Fail::none;
            else if (value == "load")
                base.fail = Fail::load;
            else if (value == "open")
                base.fail = Fail::open;
            else
                return refuse("fail=" + std::string(value) + ": fail is load, open or none");
            continue;
        }
        double v = 0.0;
        if (!number(value, v)) return refuse(std::string(word) + ": " + quoted(value) + " is not a number");
        if (key == "fill") {
            if (v < 0.0 || v > 1.0) return refuse(std::string(word) + ": the fill rate is from 0 to 1");
            base.fillRate = v;
        } else {
            // The cast makes the message read 3600, where to_string of a double would give
            // 3600.000000.
            if (v < 0.0 || v > longestDelay)
                return refuse(std::string(word) + ": the delay is from 0 to " +
                              std::to_string(static_cast<int>(longestDelay)) + " seconds");
            base.loadDelay = v;
        }
    }
    // Empty or all-blank text ends the loop at once and is refused here.
    if (seen.empty()) return refuse("no ad settings given (fill=F delay=S fail=load|open|none)");
    out.settings = std::move(base);
    return out;
}

} // namespace zeph
