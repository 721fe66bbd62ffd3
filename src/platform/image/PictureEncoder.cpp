/*
 * Writes an RGBA picture to a PNG file through stb_image_write once its dimensions match its pixel
 * buffer.
 */
#include "platform/image/PictureEncoder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace zeph {

bool PictureEncoder::writePng(const std::string& path, const Picture& picture) {
    // stb cannot check the buffer's length: 2x2 needs exactly 16 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4u)
        return false;
    return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                          picture.width * 4) != 0;
}

} // namespace zeph
