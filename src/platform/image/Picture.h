#pragma once
// A decoded picture and the outcome of decoding one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

struct Picture {
    int width = 0;  // pixels
    int height = 0; // pixels
    // Rows from the top, 4 bytes a pixel (red, green, blue, alpha): width * height * 4 bytes.
    std::vector<std::uint8_t> rgba;
};

enum class PictureError {
    none,
    notSupported, // neither PNG nor JPEG by its first bytes (GIF, BMP, text, an empty buffer...)
    badSize,      // zero wide or high, or larger than PictureDecoder::maxSide on a side
    corrupt,      // the header or the pixel data could not be read whole (truncated, damaged)
};

std::string_view pictureErrorName(PictureError error);

struct PictureResult {
    PictureError error = PictureError::none;
    Picture picture;     // empty unless error is none
    std::string message; // what went wrong, for the log

    bool ok() const { return error == PictureError::none; }
};

} // namespace zeph
