#pragma once
// Holds a frame rate by the world's resolution: fed the time of each shown frame, it lowers the scale of the
// world's resolution (GlRenderer::setResolutionScale) in steps while the typical frame of the last few
// takes longer than the budget, and raises it again once frames are well inside it. The median of a short
// window is what counts, so a single slow frame (a level loading, a program compiled) changes nothing.
#include <vector>

namespace zeph {

class ResolutionGovernor {
public:
    static constexpr float budgetSeconds = 1.0f / 30.0f; // the slowest frame rate it lets a frame come at
    static constexpr int window = 20;                    // frames whose median is judged
    static constexpr float lowest = 0.6f;
    static constexpr float stepDown = 0.1f;
    static constexpr float stepUp = 0.05f;
    static constexpr float raiseBelow = 0.6f; // of the budget: a median under it raises the scale

    // A governor that holds `fixed` whatever the frames cost; 0 lets it follow them.
    explicit ResolutionGovernor(float fixed = 0.0f);

    // The period of one more shown frame; returns the scale for the next.
    float frameShown(double seconds);
    float scale() const { return scale_; }
    bool following() const { return fixed_ <= 0.0f; }

private:
    float fixed_;
    float scale_;
    std::vector<double> recent_;
};

} // namespace zeph
