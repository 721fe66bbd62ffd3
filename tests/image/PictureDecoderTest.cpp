// The test pictures are written here, by the encoder that comes with the decoder's library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "platform/image/PictureDecoder.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace zeph {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Callback for the stb writers, which may hand over a file in several pieces, so each piece goes
// after what is already there. The context is the Bytes being filled.
void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    auto* p = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// A w x h picture: red rising left to right, green top to bottom, blue 0x40, opaque.
Bytes pixels(int w, int h, int channels) {
    Bytes px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by side - 1 puts exactly 255 in the last column and row: for w = 40, x = 39
            // gives 39 * 255 / 39. The max keeps a side of one pixel from dividing by zero, which
            // the 4096 x 1 picture needs.
            std::uint8_t rgba[4] = {static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)),
                                    static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)), 0x40, 0xff};
            // With 3 channels the alpha byte is left out, as the JPEG and BMP helpers need.
            px.insert(px.end(), rgba, rgba + channels);
        }
    return px;
}

Bytes png(int w, int h) {
    Bytes out, px = pixels(w, h, 4);
    stbi_write_png_to_func(append, &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Quality 95 keeps the loss small enough for the tolerance of 12 used when the pixels are
// compared.
Bytes jpeg(int w, int h) {
    Bytes out, px = pixels(w, h, 3);
    stbi_write_jpg_to_func(append, &out, w, h, 3, px.data(), 95);
    return out;
}

Bytes bmp(int w, int h) {
    Bytes out, px = pixels(w, h, 3);
    stbi_write_bmp_to_func(append, &out, w, h, 3, px.data());
    return out;
}

// A PNG whose header claims w x h; only the header is real.
Bytes pngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    // Starts from a real 2 x 2 file and overwrites the size alone. The chunk's checksum is not
    // recomputed, so it no longer matches the header.
    Bytes b = png(2, 2);
    // The IHDR chunk's width and height follow the 8-byte signature, the chunk length and its type.
    for (int i = 0; i < 4; ++i) {
        // PNG stores numbers with the high byte first: 4097 becomes 0, 0, 16, 1.
        b[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        b[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    return b;
}

TEST(PictureDecoder, DecodesPngAndJpegIntoRgba) {
    struct Case {
        const char* name;
        Bytes file;
        int tolerance; // JPEG is lossy
    };
    // PNG has to come back exact, hence tolerance 0.
    const Case cases[] = {{"png", png(40, 30), 0}, {"jpeg", jpeg(40, 30), 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureResult r = PictureDecoder::decode(c.file);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_EQ(r.picture.width, 40);
        EXPECT_EQ(r.picture.height, 30);
        ASSERT_EQ(r.picture.rgba.size(), 40u * 30u * 4u);
        // The bottom-right pixel: full red, full green, the set blue, opaque (rows from the top).
        const std::uint8_t* last = &r.picture.rgba[(29 * 40 + 39) * 4];
        EXPECT_NEAR(last[0], 255, c.tolerance);
        EXPECT_NEAR(last[1], 255, c.tolerance);
        EXPECT_NEAR(last[2], 0x40, c.tolerance);
        EXPECT_EQ(last[3], 255);
        const std::uint8_t* first = &r.picture.rgba[0];
        EXPECT_NEAR(first[0], 0, c.tolerance);
        EXPECT_NEAR(first[1], 0, c.tolerance);
    }
}

TEST(PictureDecoder, RefusesWhatIsNotAWholePngOrJpegOfASaneSize) {
    // A GIF's signature and a screen size, enough for a decoder that reads GIFs to accept its header.
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x3b};
    Bytes cutPng = png(64, 64);
    cutPng.resize(cutPng.size() / 2);
    Bytes cutJpeg = jpeg(64, 64);
    cutJpeg.resize(cutJpeg.size() * 2 / 3);
    // The 33 bytes kept are the 8-byte signature plus the IHDR chunk: 4 for length, 4 for type, 13
    // of data and 4 for checksum.
    Bytes headerOnly = png(8, 8);
    headerOnly.resize(33); // signature and IHDR: the size reads, there are no pixels
    Bytes damaged = png(16, 16);
    // Byte 41 is 33 plus the 8 bytes of the next chunk's length and type; the last 12 bytes are
    // the empty IEND chunk. The structure stays readable while the compressed data, and the
    // checksum after it, are changed.
    for (std::size_t i = 41; i < damaged.size() - 12; ++i) // the pixel data, not the end marker
        damaged[i] ^= 0x5a;

    struct Case {
        const char* name;
        Bytes file;
        PictureError error;
    };
    // The rows separate three refusals: a format other than PNG or JPEG, a side of zero or above
    // 4096, and an accepted header whose pixels cannot be read. 100000 x 100000 would need 40
    // billion bytes as RGBA, far past what 32 bits can count.
    const Case cases[] = {
        {"empty", {}, PictureError::notSupported},
        {"gif", gif, PictureError::notSupported},
        {"bmp", bmp(4, 4), PictureError::notSupported},
        {"text", {'{', '}'}, PictureError::notSupported},
        {"wider than 4096", pngHeaderClaiming(4097, 16), PictureError::badSize},
        {"taller than 4096", pngHeaderClaiming(16, 4097), PictureError::badSize},
        {"a huge claim", pngHeaderClaiming(100000, 100000), PictureError::badSize},
        {"zero wide", pngHeaderClaiming(0, 16), PictureError::badSize},
        {"zero high", pngHeaderClaiming(16, 0), PictureError::badSize},
        {"truncated png", cutPng, PictureError::corrupt},
        {"truncated jpeg", cutJpeg, PictureError::corrupt},
        {"header only", headerOnly, PictureError::corrupt},
        {"damaged pixels", damaged, PictureError::corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureResult r = PictureDecoder::decode(c.file);
        // A refusal carries its reason and a message but no pixels, so a caller cannot pick up a
        // half-decoded picture.
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_TRUE(r.picture.rgba.empty());
        EXPECT_FALSE(r.message.empty());
    }
}

// The limit is inclusive: 4096 passes here, while 4097 is refused in the table above.
TEST(PictureDecoder, AcceptsTheLargestSide) {
    PictureResult r = PictureDecoder::decode(png(4096, 1));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.picture.width, 4096);
}

// Gives the decodeLater tests an engine whose frames they step by hand. The owner is declared
// after the engine, so it is destroyed first.
class PictureDecoderLater : public ::testing::Test {
protected:
    // Steps frames until done() holds or ten seconds pass. It returns quietly on a timeout, so a
    // test has to check the outcome itself. The short sleep gives background work time between
    // frames.
    template <class F> void runUntil(F&& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.frame(1.0f / 60.0f);
        }
    }

    Engine engine;
    Trackable owner;
};

TEST_F(PictureDecoderLater, AnswersOnTheMainThreadInTheFrameLoop) {
    auto& decoder = engine.system<PictureDecoder>();
    std::optional<PictureResult> good, bad;
    std::thread::id answeredOn;
    // The callbacks write to locals by reference, so those locals have to outlive the pending
    // requests.
    decoder.decodeLater(owner, png(32, 16), [&](PictureResult r) {
        answeredOn = std::this_thread::get_id();
        good = std::move(r);
    });
    decoder.decodeLater(owner, bmp(4, 4), [&](PictureResult r) { bad = std::move(r); });
    EXPECT_FALSE(good); // never before the call returns
    runUntil([&] { return good && bad; });
    ASSERT_TRUE(good && bad);
    // The test thread runs the frames, so the answer has to arrive on it too.
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_TRUE(good->ok());
    EXPECT_EQ(good->picture.width, 32);
    EXPECT_EQ(bad->error, PictureError::notSupported);
    // A refused picture leaves the pending count just as a decoded one does.
    EXPECT_EQ(decoder.pendingCount(), 0u);
}

TEST_F(PictureDecoderLater, AGoneOwnerGetsNoPicture) {
    auto& decoder = engine.system<PictureDecoder>();
    bool called = false;
    {
        // The owner dies at the end of this block, before the test has run a frame, so the answer
        // has nobody to go to when it is due.
        Trackable shortLived;
        decoder.decodeLater(shortLived, png(256, 256), [&](PictureResult) { called = true; });
    }
    // The request still has to leave the pending count although its callback is dropped. The two
    // extra frames give a late call the chance to show itself.
    runUntil([&] { return decoder.pendingCount() == 0; });
    engine.runFrames(2);
    EXPECT_FALSE(called);
}

TEST(PictureDecoderShutdown, AnEngineEndsWithPicturesQueued) {
    // Declared outside the block because the queued callbacks refer to it and it has to outlive
    // the engine.
    bool called = false;
    {
        // No frame is run here, so nothing can be delivered. At the end of the block the owner
        // goes first and then the engine, which has to shut down with the four requests
        // unanswered.
        Engine engine;
        Trackable owner;
        auto& decoder = engine.system<PictureDecoder>();
        const Bytes picture = png(512, 512);
        for (int i = 0; i < 4; ++i)
            decoder.decodeLater(owner, picture, [&](PictureResult) { called = true; });
    }
    EXPECT_FALSE(called);
}

} // namespace
} // namespace zeph
