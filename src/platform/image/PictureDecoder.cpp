// The one implementation of stb_image in the whole program: no other file may define
// STB_IMAGE_IMPLEMENTATION. Only the two formats the game accepts are compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "platform/image/PictureDecoder.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace zeph {

namespace {

enum class Format { unknown, png, jpeg };

Format formatOf(std::span<const std::uint8_t> b) {
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() >= sizeof png && std::equal(std::begin(png), std::end(png), b.begin())) return Format::png;
    if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Format::jpeg;
    return Format::unknown;
}

// Whether the file's end marker is there: stb_image reads a truncated JPEG (and some truncated PNGs)
// without complaint and fills the missing rows with grey.
bool endsWhole(Format f, std::span<const std::uint8_t> b) {
    std::size_t n = b.size();
    if (f == Format::png) {
        // The last chunk is IEND: its type, then its 4-byte checksum.
        return n >= 12 && std::memcmp(b.data() + n - 8, "IEND", 4) == 0;
    }
    // Padding after the end-of-image marker is common and harmless.
    while (n > 0 && b[n - 1] == 0)
        --n;
    return n >= 4 && b[n - 2] == 0xff && b[n - 1] == 0xd9;
}

// The size a PNG's header declares, read directly: stb_image refuses sizes past its own limit before
// it tells them, and the game's limit is the one to report.
bool pngHeaderSize(std::span<const std::uint8_t> b, long long& w, long long& h) {
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](std::size_t at) {
        return (static_cast<long long>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    };
    w = be32(16);
    h = be32(20);
    return true;
}

PictureResult refuse(PictureError error, std::string message) {
    PictureResult r;
    r.error = error;
    r.message = std::move(message);
    return r;
}

} // namespace

std::string_view pictureErrorName(PictureError error) {
    switch (error) {
    case PictureError::none:
        return "none";
    case PictureError::notSupported:
        return "not a PNG or JPEG picture";
    case PictureError::badSize:
        return "picture size refused";
    case PictureError::corrupt:
        return "picture damaged";
    }
    return "picture damaged";
}

PictureResult PictureDecoder::decode(std::span<const std::uint8_t> bytes) {
    const Format format = formatOf(bytes);
    if (format == Format::unknown)
        return refuse(PictureError::notSupported, std::string(pictureErrorName(PictureError::notSupported)));
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return refuse(PictureError::badSize, "picture file too large");
    const int length = static_cast<int>(bytes.size());

    auto badSize = [](long long w, long long h) {
        return refuse(PictureError::badSize, "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                                                 " refused (at most " + std::to_string(maxSide) + " a side)");
    };
    auto sizeRefused = [](long long w, long long h) {
        return w <= 0 || h <= 0 || w > maxSide || h > maxSide;
    };
    long long declaredW = 0, declaredH = 0;
    if (format == Format::png && pngHeaderSize(bytes, declaredW, declaredH) &&
        sizeRefused(declaredW, declaredH))
        return badSize(declaredW, declaredH);

    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        return refuse(PictureError::corrupt, std::string("unreadable header: ") + stbi_failure_reason());
    if (sizeRefused(w, h)) return badSize(w, h);
    if (!endsWhole(format, bytes)) return refuse(PictureError::corrupt, "picture data cut off");

    int dw = 0, dh = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &dw, &dh, &channels, 4), stbi_image_free);
    if (!pixels) return refuse(PictureError::corrupt, std::string("undecodable: ") + stbi_failure_reason());
    // The header said what the decode must give; anything else is a damaged file.
    if (dw != w || dh != h) return refuse(PictureError::corrupt, "picture size changed while decoding");

    PictureResult r;
    r.picture.width = w;
    r.picture.height = h;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
    r.picture.rgba.assign(pixels.get(), pixels.get() + size);
    return r;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PictureDecoder::decodeLater(const Trackable& owner, std::vector<std::uint8_t> bytes,
                                 std::function<void(PictureResult)> done) {
    Job job{Engine::get().poster(owner), std::move(bytes), std::move(done)};
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    wake_.notify_one();
}

std::size_t PictureDecoder::pendingCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + busy_;
}

void PictureDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        // An owner that has gone needs no picture.
        if (job.poster.alive()) {
            auto result = std::make_shared<PictureResult>(decode(job.bytes));
            if (job.done)
                job.poster.post([done = std::move(job.done), result]() mutable { done(std::move(*result)); });
        }
        job = Job{};
        lock.lock();
        --busy_;
    }
}

} // namespace zeph
