#include "platform/core/Log.h"

#include <cstdio>

namespace zeph {

namespace {
struct LogState {
    bool echo = true;
    std::vector<std::string> lines;
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::write(Level level, std::string_view line) {
    auto& s = state();
    s.lines.emplace_back(line);
    if (s.echo) {
        const char* prefix = level == Level::error ? "error: " : level == Level::warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}
const std::vector<std::string>& Log::lines() {
    return state().lines;
}
void Log::clear() {
    state().lines.clear();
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
