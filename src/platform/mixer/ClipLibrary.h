#pragma once
// The samples a mixer plays, by clip id and length: mono float samples (-1..1) at the library's rate. The
// game puts its sounds here when it starts, either made ahead (store, prepare) or made on first use by the
// maker it sets. An id it has no samples for, with no maker, plays as silence.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeph {

class ClipLibrary {
public:
    // Samples of clip `id`, `length` seconds long, at `sampleRate`. Called from several threads at once by
    // prepare(), so it must not change shared state.
    using Maker = std::function<std::vector<float>(std::string_view id, float length, int sampleRate)>;

    explicit ClipLibrary(int sampleRate);

    int sampleRate() const { return rate_; }

    void setMaker(Maker maker) { maker_ = std::move(maker); }
    // Puts samples made elsewhere (a recorded sound, a test tone) in the library under `id` and `length`.
    void store(std::string_view id, float length, std::vector<float> samples);
    // Makes these clips with the maker now (at start-up, spread over the cores) so that no frame waits for
    // them later.
    void prepare(const std::vector<std::pair<std::string, float>>& clips);
    bool isCached(std::string_view id, float length) const;

    // The samples of a clip, made on first use; empty for one that cannot be made. References stay valid
    // while the library lives.
    const std::vector<float>& samples(std::string_view id, float length);

private:
    using Key = std::pair<std::string, long>;
    Key key(std::string_view id, float length) const;

    int rate_;
    Maker maker_;
    std::map<Key, std::vector<float>, std::less<>> cache_;
};

} // namespace zeph
