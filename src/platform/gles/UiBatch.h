#pragma once
// The interface's quads for one frame, in drawing order, gathered into vertex and index arrays and cut
// into runs that each need one texture, so that a frame takes a draw call per texture change instead of
// one per element. Quads that sample no texture join whatever run they fall in. No GL here.
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zeph {

class UiBatch {
public:
    // One corner of a quad, as the interface shader reads it.
    struct Vertex {
        float x, y;          // framebuffer pixels, origin bottom-left
        float u, v;          // 0..1 across the quad (0,0 bottom-left): shapes and fills are drawn in it
        float s, t;          // texture coordinates
        float r, g, b, a;    // colour, not premultiplied
        float width, height; // the quad's size in pixels, so shapes keep their proportions
        float shape, variant, fillMethod, fillAmount;
        float fillOrigin, fillClockwise;
    };
    // What a quad draws: the shape with its variant and the fill (method 0 is no fill; 1 horizontal,
    // 2 vertical, 3 radial90, 4 radial180, 5 radial360).
    struct Style {
        float shape = 0.0f;
        float variant = 0.0f;
        float fillMethod = 0.0f;
        float fillAmount = 1.0f;
        float fillOrigin = 0.0f;
        bool fillClockwise = true;
    };
    struct Run {
        unsigned texture = 0; // 0 when no quad of the run samples one
        int firstIndex = 0;
        int indexCount = 0;
    };

    void clear();
    // A quad with corners bottom-left, top-left, top-right, bottom-right (as RectTransform gives them),
    // texture coordinates from st0 (bottom-left) to st1 (top-right), drawn with `texture` (0: none).
    void add(const std::array<Vec2, 4>& corners, Vec2 st0, Vec2 st1, const glm::vec4& color,
             const Style& style, unsigned texture);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const { return indices_.empty(); }

private:
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Run> runs_;
};

} // namespace zeph
