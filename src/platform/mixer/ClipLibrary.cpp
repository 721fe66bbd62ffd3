/*
 * Caches clip samples under the id and the length rounded to whole samples. A lookup through
 * samples() runs the maker on a miss and keeps the result, while prepare() runs it for many clips
 * in parallel. The worker threads only fill separate slots of a local list; the map is changed by
 * the calling thread once they have all been joined.
 */
#include "platform/mixer/ClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace zeph {

ClipLibrary::ClipLibrary(int sampleRate) : rate_(std::clamp(sampleRate, 8000, 192000)) {}

ClipLibrary::Key ClipLibrary::key(std::string_view id, float length) const {
    // Lengths that give the same number of samples are one clip.
    const double frames = std::isfinite(length) && length > 0.0f ? static_cast<double>(length) * rate_ : 0.0;
    // At 48000 Hz a length of 0.5 gives 24000; zero, negative and non-finite lengths all share key
    // 0.
    return {std::string(id), std::lround(std::min(frames, 1e12))};
}

void ClipLibrary::store(std::string_view id, float length, std::vector<float> samples) {
    cache_[key(id, length)] = std::move(samples);
}

bool ClipLibrary::isCached(std::string_view id, float length) const {
    return cache_.count(key(id, length)) > 0;
}

const std::vector<float>& ClipLibrary::samples(std::string_view id, float length) {
    Key k = key(id, length);
    auto it = cache_.find(k);
    // An empty result is cached too, so a clip that could not be made is not tried again on each
    // call.
    if (it == cache_.end())
        it = cache_.emplace(std::move(k), maker_ ? maker_(id, length, rate_) : std::vector<float>{}).first;
    return it->second;
}

void ClipLibrary::prepare(const std::vector<std::pair<std::string, float>>& clips) {
    if (!maker_) return;
    // Longest first, so that no long clip is left to one core at the end; the library is filled afterwards
    // on this thread.
    std::vector<std::size_t> order(clips.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return clips[a].second > clips[b].second; });
    std::vector<std::vector<float>> made(clips.size());
    // Decided before the threads start, so that no worker has to read cache_.
    std::vector<char> wanted(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
        wanted[i] = !isCached(clips[i].first, clips[i].second);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each position to exactly one worker.
        for (std::size_t k = next++; k < order.size(); k = next++) {
            const std::size_t i = order[k];
            if (wanted[i]) made[i] = maker_(clips[i].first, clips[i].second, rate_);
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    // A clip listed twice is made twice, but emplace keeps the first result.
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (wanted[i]) cache_.emplace(key(clips[i].first, clips[i].second), std::move(made[i]));
}

} // namespace zeph
