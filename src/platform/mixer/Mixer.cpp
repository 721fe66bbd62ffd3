#include "platform/mixer/Mixer.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {

// Linear interpolation between neighbouring samples; past the end a loop reads its start, anything else
// silence.
float sampleAt(const std::vector<float>& data, double pos, bool loop) {
    const auto n = static_cast<double>(data.size());
    if (pos < 0.0 || pos >= n) return 0.0f;
    const auto i = static_cast<std::size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    const float a = data[i];
    const float b = i + 1 < data.size() ? data[i + 1] : (loop ? data[0] : 0.0f);
    return a + (b - a) * frac;
}

} // namespace

Mixer::Mixer(int sampleRate) : clips_(sampleRate), limiter_(clips_.sampleRate()) {}

void Mixer::addVoice(const AudioSource::Voice& v, float pitch, float* out, int frames) {
    if (!(v.volume > 0.0f) || !(v.length > 0.0f)) return;
    const std::vector<float>& data = clips_.samples(v.id, v.length);
    if (data.empty()) return;
    const double rate = static_cast<double>(sampleRate());
    const double end = static_cast<double>(v.length) * rate;
    const float volume = std::min(v.volume, 1.0f);
    double pos = static_cast<double>(v.time) * rate;
    for (int i = 0; i < frames; ++i, pos += pitch) {
        if (pos >= end) {
            if (!v.loop) break;
            pos = std::fmod(pos, end);
        }
        const float s = volume * sampleAt(data, pos, v.loop);
        out[2 * i] += s;
        out[2 * i + 1] += s;
    }
}

void Mixer::clear(float* out, int frames) const {
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
}

void Mixer::finish(float* out, int frames) {
    limiter_.process(out, frames);
}

namespace {
// Held where it is (pitch 0 or below): nothing moves, nothing sounds.
bool audible(const AudioSource* source) {
    return source && source->isActiveAndEnabled() && source->pitch > 0.0f && std::isfinite(source->pitch);
}
} // namespace

void Mixer::mix(const std::vector<AudioSource*>& sources, float* out, int frames) {
    if (!out || frames <= 0) return;
    clear(out, frames);
    if (AudioListener::paused()) return;
    for (AudioSource* source : sources)
        if (audible(source))
            for (const AudioSource::Voice& v : source->voices())
                addVoice(v, source->pitch, out, frames);
    finish(out, frames);
}

void Mixer::mixAndAdvance(const std::vector<AudioSource*>& sources, float* out, int frames) {
    if (!out || frames <= 0) return;
    clear(out, frames);
    if (AudioListener::paused()) return; // nothing moves on while the listener is paused
    const float seconds = static_cast<float>(frames) / static_cast<float>(sampleRate());
    for (AudioSource* source : sources) {
        if (!source) continue;
        if (!audible(source)) {
            source->advance(seconds);
            continue;
        }
        // What sounds now, then what moved on: the clip comes first when it plays, the one-shots follow in
        // order, and those that ended are gone afterwards. A voice still at its old place did not move.
        const bool hadClip = source->isClipPlaying();
        const float pitch = source->pitch;
        const std::vector<AudioSource::Voice> before = source->voices();
        source->advance(seconds);
        const std::vector<AudioSource::Voice> after = source->voices();
        std::size_t j = 0, k = 0;
        if (hadClip && !before.empty()) {
            const bool held = source->isClipPlaying() && !after.empty() && after[0].time == before[0].time;
            if (!held) addVoice(before[0], pitch, out, frames);
            j = 1;
            k = source->isClipPlaying() ? 1 : 0;
        }
        for (; j < before.size(); ++j) {
            const bool kept =
                k < after.size() && after[k].clip == before[j].clip && after[k].time >= before[j].time;
            const bool held = kept && after[k].time == before[j].time;
            if (kept) ++k;
            if (!held) addVoice(before[j], pitch, out, frames);
        }
    }
    finish(out, frames);
}

} // namespace zeph
