#pragma once
// Decodes downloaded pictures (PNG and JPEG only) into RGBA8. The format is told by the first bytes and the
// size is read from the header before anything is decoded, so a picture that claims to be huge costs
// nothing. decodeLater() does the work on the decoder's own worker thread and answers through the engine's
// completion queue, so a large picture never stalls a frame.
//
// Usage, from the main thread:
//     engine.system<PictureDecoder>().decodeLater(*this, std::move(bytes), [this](PictureResult r) { ... });
#include "platform/core/Completions.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Trackable.h"
#include "platform/image/Picture.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace zeph {

class PictureDecoder : public EngineSystem {
public:
    // The largest side accepted, in pixels.
    static constexpr int maxSide = 4096;

    PictureDecoder() = default;
    // Waits for the picture being decoded, if any; the queued ones are dropped unanswered.
    ~PictureDecoder() override;
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes at once, on the calling thread (any thread).
    static PictureResult decode(std::span<const std::uint8_t> bytes);

    // Decodes on the worker thread; `done` runs on the main thread in a later completions phase, unless
    // `owner` has gone by then. Main thread only.
    void decodeLater(const Trackable& owner, std::vector<std::uint8_t> bytes,
                     std::function<void(PictureResult)> done);
    // Pictures queued or being decoded.
    std::size_t pendingCount() const;

private:
    struct Job {
        Completions::Poster poster;
        std::vector<std::uint8_t> bytes;
        std::function<void(PictureResult)> done;
    };

    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::thread worker_; // started with the first picture
};

} // namespace zeph
