#pragma once
// A PNG read back for the picture tests: RGBA pixels, top row first, with colour read-outs by position.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace zeph {

struct ScreenshotImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // RGBA
    std::string error;

    static ScreenshotImage load(const std::string& path);
    bool ok() const { return width > 0 && height > 0; }

    // 0..1 RGB of the pixel at x, y (from the top-left); clamped into the picture.
    glm::vec3 at(int x, int y) const;
    // The mean colour of a box of pixels, inclusive of both corners.
    glm::vec3 mean(int x0, int y0, int x1, int y1) const;
};

} // namespace zeph
