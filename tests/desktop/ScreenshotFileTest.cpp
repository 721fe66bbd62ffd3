// Saving a picture: GL's bottom-up rows turned top row first, written as PNG and read back unchanged.
#include "desktop/ScreenshotImage.h"
#include "platform/gles/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zeph {
namespace {

namespace fs = std::filesystem;

// 2x3 pixels, each a different colour: row r, column c has red 10r+c, green 100+c, blue 200-r.
std::vector<unsigned char> fixture() {
    std::vector<unsigned char> px;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            px.insert(px.end(), {static_cast<unsigned char>(10 * r + c), static_cast<unsigned char>(100 + c),
                                 static_cast<unsigned char>(200 - r), 255});
    return px;
}

TEST(ScreenshotFile, RowsAreFlippedAndColumnsKept) {
    auto flipped = Screenshot::flipRows(fixture(), 2, 3);
    ASSERT_EQ(flipped.size(), 24u);
    // The old bottom row (r = 2) is now the top one, its columns in order.
    EXPECT_EQ(flipped[0], 20);
    EXPECT_EQ(flipped[4], 21);
    EXPECT_EQ(flipped[2], 198);
    EXPECT_EQ(flipped[8], 10);
    EXPECT_EQ(flipped[16], 0);
    EXPECT_EQ(Screenshot::flipRows(flipped, 2, 3), fixture());
}

TEST(ScreenshotFile, WrittenPngReadsBackPixelForPixel) {
    fs::path dir = fs::temp_directory_path() / ("zeph_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "tiny.png").string();
    std::string error;
    ASSERT_TRUE(Screenshot::writePng(path, 2, 3, fixture(), error)) << error;
    ScreenshotImage png = ScreenshotImage::load(path);
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(png.height, 3);
    EXPECT_EQ(png.pixels, fixture());
    fs::remove_all(dir);
}

TEST(ScreenshotFile, WhatCannotBeWrittenIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Screenshot::writePng("/nonexistent-folder/x/shot.png", 2, 3, fixture(), error));
    EXPECT_NE(error.find("/nonexistent-folder/x/shot.png"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(Screenshot::writePng("unused.png", 0, 3, fixture(), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // Fewer pixels than the size says: nothing is read past the end.
    EXPECT_FALSE(Screenshot::writePng("unused.png", 4, 4, fixture(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists("unused.png"));
}

} // namespace
} // namespace zeph
