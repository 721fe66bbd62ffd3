#pragma once
// The game's log. Lines are diagnostics as the game writes them; tests read them back from the capture.
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class Log {
public:
    enum class Level { info, warning, error };

    static void info(std::string_view line) { write(Level::info, line); }
    static void warning(std::string_view line) { write(Level::warning, line); }
    static void error(std::string_view line) { write(Level::error, line); }
    static void write(Level level, std::string_view line);

    // Echo to standard error (on by default for the command line; tests turn it off).
    static void setEcho(bool echo);
    // Every line since the last clear, in order.
    static const std::vector<std::string>& lines();
    static void clear();
    // True when some captured line contains `text`.
    static bool contains(std::string_view text);
    static int count(std::string_view text);
};

} // namespace zeph
