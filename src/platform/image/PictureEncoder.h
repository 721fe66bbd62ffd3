#pragma once
// Writes a picture as a PNG file (for pictures the game makes itself).
#include "platform/image/Picture.h"

#include <string>

namespace zeph {

class PictureEncoder {
public:
    // False when the picture is empty or the file cannot be written.
    static bool writePng(const std::string& path, const Picture& picture);
};

} // namespace zeph
