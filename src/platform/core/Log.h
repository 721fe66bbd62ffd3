#pragma once
// The game's log. Lines are diagnostics as the game writes them; tests read them back from the capture.
//
// The capture keeps the most recent lines only (history(), defaultHistory unless set), so a run of any
// length holds a bounded amount of text; older lines are dropped from the front. Each line written since
// the last clear has a sequence number, 0 for the first, so a reader that goes through the capture in
// steps can tell where it left off and whether lines went by unseen.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zeph {

class Log {
public:
    enum class Level { info, warning, error };

    // Lines kept when nothing else was set: enough for every check of a level played start to end.
    static constexpr std::size_t defaultHistory = 10000;

    static void info(std::string_view line) { write(Level::info, line); }
    static void warning(std::string_view line) { write(Level::warning, line); }
    static void error(std::string_view line) { write(Level::error, line); }
    static void write(Level level, std::string_view line);

    // Echo to standard error (on by default for the command line; tests turn it off).
    static void setEcho(bool echo);
    // The most recent lines since the last clear, oldest first: at most history() of them.
    static const std::deque<std::string>& lines();
    static void clear();
    // Lines written since the last clear, the dropped ones included; the sequence number of the next line.
    static std::uint64_t written();
    // The sequence number of lines().front() (equal to written() when nothing is kept).
    static std::uint64_t firstKept();
    // How many lines the capture keeps; at least 1. Lowering it drops the oldest at once.
    static void setHistory(std::size_t lines);
    static std::size_t history();
    // True when some captured line contains `text`.
    static bool contains(std::string_view text);
    static int count(std::string_view text);
};

} // namespace zeph
