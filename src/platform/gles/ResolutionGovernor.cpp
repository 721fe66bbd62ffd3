#include "platform/gles/ResolutionGovernor.h"

#include <algorithm>

namespace zeph {

ResolutionGovernor::ResolutionGovernor(float fixed) : fixed_(fixed), scale_(fixed > 0.0f ? fixed : 1.0f) {}

float ResolutionGovernor::frameShown(double seconds) {
    if (!following()) return scale_;
    recent_.push_back(seconds);
    if (static_cast<int>(recent_.size()) < window) return scale_;
    std::vector<double> sorted = recent_;
    std::nth_element(sorted.begin(), sorted.begin() + window / 2, sorted.end());
    const double median = sorted[window / 2];
    // A change is judged on a full window of frames drawn at the new scale.
    recent_.clear();
    if (median > budgetSeconds && scale_ > lowest)
        scale_ = std::max(lowest, scale_ - stepDown);
    else if (median < budgetSeconds * raiseBelow && scale_ < 1.0f)
        scale_ = std::min(1.0f, scale_ + stepUp);
    return scale_;
}

} // namespace zeph
