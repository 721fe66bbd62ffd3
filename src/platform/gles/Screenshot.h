#pragma once
// Saves what the window shows as a PNG: the default framebuffer read back after the frame is drawn (before
// the swap), turned top row first as image files expect, and written fully opaque.
#include <string>
#include <vector>

namespace zeph {

class Screenshot {
public:
    // Reads the current context's default framebuffer of `width` x `height` pixels and writes it to `path`;
    // false with the reason in `error` when that fails.
    static bool capture(int width, int height, const std::string& path, std::string& error);

    // Rows of tightly packed RGBA pixels in reverse order (GL reads bottom row first).
    static std::vector<unsigned char> flipRows(const std::vector<unsigned char>& rgba, int width, int height);
    // Writes RGBA pixels, top row first, as a PNG; false with the reason in `error`.
    static bool writePng(const std::string& path, int width, int height,
                         const std::vector<unsigned char>& rgba, std::string& error);
};

} // namespace zeph
