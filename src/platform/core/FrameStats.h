#pragma once
// Frame times of a run and the figures players notice: the median frame, the slow tail (95th and 99th
// percentile) and the worst frame, in milliseconds. Percentiles are nearest-rank: the smallest time that
// at least that share of the frames does not exceed.
#include <cstddef>
#include <string>
#include <vector>

namespace zeph {

class FrameStats {
public:
    struct Figures {
        std::size_t frames = 0;
        double medianMs = 0.0;
        double p95Ms = 0.0;
        double p99Ms = 0.0;
        double worstMs = 0.0;
    };

    // One frame that took `seconds`; negative or non-finite times are dropped.
    void add(double seconds);
    std::size_t count() const { return times_.size(); }
    void clear() { times_.clear(); }

    // All zero when no frame was recorded.
    Figures figures() const;
    // "frames 1234: median 16.7 ms, 95th 18.2 ms, 99th 25.0 ms, worst 40.1 ms"
    std::string summary() const;

    // The nearest-rank percentile (0 < p <= 100) of `sorted` (ascending); 0 for an empty list.
    static double percentile(const std::vector<double>& sorted, double p);

private:
    std::vector<double> times_; // seconds
};

} // namespace zeph
