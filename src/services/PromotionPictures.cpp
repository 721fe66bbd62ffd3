/*
 * Draws the built-in promotion pictures and turns their "promotion:" addresses into file
 * addresses. Resolving an address checks the prefix and the name, then has the missing pictures
 * drawn into the data folder, and finally confirms that the file exists. The drawing itself is
 * pure arithmetic on size and tint, so the same input gives the same picture.
 */
#include "services/PromotionPictures.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/image/PictureEncoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zeph {

namespace {

constexpr const char* scheme = "promotion:";

} // namespace

// A banded sunset over a dark ridge, tinted per picture so the four tell apart.
Picture PromotionPictures::drawn(int width, int height, int tint) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4u);
    const float hue[4][3] = {{1.0f, 0.55f, 0.2f}, {0.3f, 0.6f, 1.0f}, {0.4f, 0.9f, 0.4f}, {0.9f, 0.4f, 0.8f}};
    // In C++ the remainder of a negative number is negative, so 4 is added: tint -1 gives -1, then
    // 3, the last colour, and tint 5 gives 1.
    const float* c = hue[((tint % 4) + 4) % 4];
    const float sunRadius = 0.12f * float(std::min(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = float(x) / float(width), fy = float(y) / float(height);
            // The two waves keep the ridge between 0.52 and 0.78 of the height, measured from the
            // top.
            const float ridge = 0.65f + 0.08f * std::sin(fx * 9.0f) + 0.05f * std::sin(fx * 23.0f);
            const float band = 0.6f + 0.4f * (1.0f - fy);
            // Offsets are scaled back to pixels so the sun stays round in a wide picture; at 640
            // by 360 its radius is 43.2 pixels.
            const bool ground = fy > ridge;
            // A pale sun low over the ridge, in the picture's own proportions.
            const float dx = (fx - 0.72f) * float(width), dy = (fy - 0.42f) * float(height);
            const bool sun = !ground && dx * dx + dy * dy < sunRadius * sunRadius;
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4u];
            // Each formula stays within 0 to 255 and so fits a byte: ground runs from 20 to 40,
            // and the sky's band factor is at most 1, at the top row.
            for (int k = 0; k < 3; ++k)
                px[k] = static_cast<std::uint8_t>(ground ? 20.0f + 20.0f * c[k]
                                                  : sun  ? 255.0f - 40.0f * (1.0f - c[k])
                                                         : 255.0f * c[k] * band);
            px[3] = 255;
        }
    return p;
}

bool PromotionPictures::isPromotionAddress(const std::string& address) {
    return address.rfind(scheme, 0) == 0;
}

std::string PromotionPictures::ensure() {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(Device::dataDir()) / "promotion";
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path file = folder / names[i];
        // Existing files are left alone, so a changed drawing shows only after the old file is
        // removed.
        if (fs::exists(file, ec)) continue;
        // Icons are 128 by 128 and the other pictures 640 by 360. The position in the list is the
        // tint, so reordering the names changes the colours.
        const bool icon = names[i].rfind("more-games", 0) == 0;
        if (!PictureEncoder::writePng(file.string(), drawn(icon ? 128 : 640, icon ? 128 : 360, int(i))))
            Log::error("[Promotion] cannot write " + file.string());
    }
    return folder.string();
}

std::string PromotionPictures::fileAddress(const std::string& address) {
    if (!isPromotionAddress(address)) return {};
    const std::string name = address.substr(std::char_traits<char>::length(scheme));
    // The whole name must equal a listed one, so a text with folders or ".." in it is refused
    // before a path is built.
    if (std::find(names.begin(), names.end(), name) == names.end()) return {};
    const std::filesystem::path file = std::filesystem::path(ensure()) / name;
    std::error_code ec;
    // A failed write is only logged by ensure, so it shows here as a missing file and gives an
    // empty address.
    if (!std::filesystem::exists(file, ec)) return {};
    return "file://" + std::filesystem::absolute(file, ec).string();
}

} // namespace zeph
