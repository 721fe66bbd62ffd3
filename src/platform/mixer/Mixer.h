#pragma once
// Mixes what the audio sources play into interleaved stereo float frames, from their playback state as it
// is now: the clip and every one-shot at its position, at the source's pitch (by resampling) and the voice's
// effective volume (source volume, mute, listener volume); nothing while the listener is paused or at a
// pitch that holds playback. Loops wrap; a one-shot or a clip that is not looping ends at its length. The sum
// goes through the master limiter, so that overlapping loud sounds stay below full scale (see Limiter).
//
// The mixer only reads: the caller moves the sources on by the time it mixed (AudioSource::advance) before
// the next call, so consecutive calls join without a gap. Plain code, no device: the backend feeds a device
// with it and tests read its output.
//
// Samples come from the mixer's clip library by each voice's clip id (AudioClip::id, or the source's clipId
// for a clip known only by its length).
#include "platform/audio/AudioSource.h"
#include "platform/mixer/ClipLibrary.h"
#include "platform/mixer/Limiter.h"

#include <vector>

namespace zeph {

class Mixer {
public:
    static constexpr int defaultSampleRate = 48000;

    explicit Mixer(int sampleRate = defaultSampleRate);

    int sampleRate() const { return clips_.sampleRate(); }
    ClipLibrary& clips() { return clips_; }

    // Writes `frames` stereo frames (2 × frames floats, left then right) of the sources' sound from their
    // current positions; `out` is overwritten. The limiter's gain carries on from the previous call.
    void mix(const std::vector<AudioSource*>& sources, float* out, int frames);
    // What a backend does once a frame: mixes `frames` frames like mix() and moves every source on by their
    // time. A sound played during this frame does not move until the next one (see AudioSource), so it is
    // left out here and starts with the next call, instead of its start being heard twice.
    void mixAndAdvance(const std::vector<AudioSource*>& sources, float* out, int frames);

    const Limiter& limiter() const { return limiter_; }

private:
    void addVoice(const AudioSource::Voice& v, float pitch, float* out, int frames);
    void clear(float* out, int frames) const;
    void finish(float* out, int frames);

    ClipLibrary clips_;
    Limiter limiter_;
};

} // namespace zeph
