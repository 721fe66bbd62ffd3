/*
 * Holds the log's capture, counter and settings in one shared state object that the static methods
 * of Log read and change. A write appends, counts, trims to the history limit and then echoes if
 * asked. No lock is taken, and lines() hands out the live deque, so later writes show through it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace zeph {

namespace {
struct LogState {
    bool echo = true;
    std::size_t history = Log::defaultHistory;
    std::uint64_t written = 0;
    std::deque<std::string> lines;

    void trim() {
        while (lines.size() > history)
            lines.pop_front();
    }
};
// Built on first use, so a line logged while other globals are still being constructed finds it
// ready.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::write(Level level, std::string_view line) {
    auto& s = state();
    s.lines.emplace_back(line);
    ++s.written;
    s.trim();
    if (s.echo) {
        const char* prefix = level == Level::error ? "error: " : level == Level::warning ? "warning: " : "";
        // A string_view need not end in a null byte, so the length is passed explicitly.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}
const std::deque<std::string>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    state().lines.clear();
    state().written = 0;
}

std::uint64_t Log::written() {
    return state().written;
}

// With a history of 3 and 5 lines written, 5 - 3 gives 2: the kept lines are numbers 2, 3 and 4.
std::uint64_t Log::firstKept() {
    return state().written - state().lines.size();
}

void Log::setHistory(std::size_t lines) {
    auto& s = state();
    s.history = std::max<std::size_t>(lines, 1);
    s.trim();
}

std::size_t Log::history() {
    return state().history;
}

bool Log::contains(std::string_view text) {
    return count(text) > 0;
}

int Log::count(std::string_view text) {
    int n = 0;
    for (const auto& l : state().lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace zeph
