/*
 * Decodes a picture into RGBA bytes and reads colours back out of them. A failed load sets the
 * error and leaves the size at zero, which is what ok() tests, so at() and mean() then give black.
 */
#include "desktop/ScreenshotImage.h"

// Static, so that the test binary keeps its own reader whatever the libraries it links define.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>

namespace zeph {

ScreenshotImage ScreenshotImage::load(const std::string& path) {
    ScreenshotImage img;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        img.error = "cannot read \"" + path + "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "?");
        return img;
    }
    img.width = w;
    img.height = h;
    // Four bytes a pixel whatever the file holds, because four channels were asked for; copied
    // before the decoder's buffer is freed.
    img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

glm::vec3 ScreenshotImage::at(int x, int y) const {
    if (!ok()) return glm::vec3(0.0f);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const unsigned char* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

glm::vec3 ScreenshotImage::mean(int x0, int y0, int x1, int y1) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    // Corners may come in either order; positions outside the picture count its edge pixels again.
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x, ++n)
            sum += at(x, y);
    return n ? sum / static_cast<float>(n) : sum;
}

} // namespace zeph
