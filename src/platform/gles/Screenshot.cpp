/*
 * Reads the window's pixels back from GL, turns the rows over and hands them to stb_image_write.
 * capture drives the other two steps: it reads bottom row first, sets alpha to 255, then sends the
 * rows through flipRows to writePng. A failure returns false with a message for the caller; on
 * success the message string is left as it was.
 */
#include "platform/gles/Screenshot.h"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>

namespace zeph {

std::vector<unsigned char> Screenshot::flipRows(const std::vector<unsigned char>& rgba, int width,
                                                int height) {
    // Row y takes source row height - 1 - y, so with 3 rows row 0 gets row 2 and row 1 stays in
    // place. A size of zero or a buffer that is too short gives back zeros of the same length
    // instead of reading past the end.
    std::vector<unsigned char> out(rgba.size());
    if (width <= 0 || height <= 0) return out;
    const auto row = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < row * static_cast<std::size_t>(height)) return out;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * row,
                    rgba.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    return out;
}

bool Screenshot::writePng(const std::string& path, int width, int height,
                          const std::vector<unsigned char>& rgba, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "no picture to save (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "the picture is smaller than its size says";
        return false;
    }
    // The last argument is the stride in bytes: rows are packed, four bytes a pixel.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

bool Screenshot::capture(int width, int height, const std::string& path, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window has no pixels to save";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    while (glGetError() != GL_NO_ERROR) {
    } // errors the frame left are not the read's
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "reading the frame failed (GL error " + std::to_string(e) + ")";
        return false;
    }
    // The framebuffer's alpha is whatever blending left there; the screen itself is opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return writePng(path, width, height, flipRows(pixels, width, height), error);
}

} // namespace zeph
