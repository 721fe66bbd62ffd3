/*
 * Keeps frame times in seconds in the order they came; each request for figures sorts a copy and
 * reads the percentiles from it in milliseconds.
 */
#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zeph {

void FrameStats::add(double seconds) {
    // A NaN would break the strict ordering that std::sort needs in figures().
    if (!std::isfinite(seconds) || seconds < 0.0) return;
    times_.push_back(seconds);
}

double FrameStats::percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    p = std::clamp(p, 0.0, 100.0);
    // Rank ceil(p/100 * n), one-based; the small slack keeps 95% of 20 frames at rank 19, not 20.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size()) - 1e-9));
    // For p = 0 the rank is 0, and rank - 1 would wrap around; the lower bound picks the smallest
    // time instead.
    rank = std::clamp<std::size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

FrameStats::Figures FrameStats::figures() const {
    Figures f;
    f.frames = times_.size();
    if (times_.empty()) return f;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    f.medianMs = percentile(sorted, 50.0) * 1000.0;
    f.p95Ms = percentile(sorted, 95.0) * 1000.0;
    f.p99Ms = percentile(sorted, 99.0) * 1000.0;
    f.worstMs = sorted.back() * 1000.0;
    return f;
}

std::string FrameStats::summary() const {
    Figures f = figures();
    char line[160];
    // Text beyond 159 characters would be cut, still null-terminated.
    std::snprintf(line, sizeof line, "frames %zu: median %.1f ms, 95th %.1f ms, 99th %.1f ms, worst %.1f ms",
                  f.frames, f.medianMs, f.p95Ms, f.p99Ms, f.worstMs);
    return line;
}

} // namespace zeph
