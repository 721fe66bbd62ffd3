/*
 * Turns each quad into four vertices and six indices and extends or opens a texture run. Since add
 * only appends, the order of calls is the drawing order, and a run's indices lie side by side.
 */
#include "platform/gles/UiBatch.h"

namespace zeph {

void UiBatch::clear() {
    vertices_.clear();
    indices_.clear();
    runs_.clear();
}

void UiBatch::add(const std::array<Vec2, 4>& c, Vec2 st0, Vec2 st1, const glm::vec4& color,
                  const Style& style, unsigned texture) {
    float width = glm::length(c[3] - c[0]);
    float height = glm::length(c[1] - c[0]);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vec2 uv[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int k = 0; k < 4; ++k) {
        Vec2 st = st0 + (st1 - st0) * uv[k];
        vertices_.push_back({c[k].x, c[k].y, uv[k].x, uv[k].y, st.x, st.y, color.r, color.g, color.b, color.a,
                             width, height, style.shape, style.variant, style.fillMethod, style.fillAmount,
                             style.fillOrigin, style.fillClockwise ? 1.0f : 0.0f});
    }
    int first = static_cast<int>(indices_.size());
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(base + i);

    // Texture 0 fits any run, and a run without a texture takes the first one that comes: quads
    // with 0, 5, 0, 7 make two runs, the first three with 5 and the last with 7.
    bool joins =
        !runs_.empty() && (texture == 0 || runs_.back().texture == 0 || runs_.back().texture == texture);
    if (!joins) {
        runs_.push_back({texture, first, 0});
    } else if (texture != 0) {
        runs_.back().texture = texture;
    }
    runs_.back().indexCount += 6;
}

} // namespace zeph
