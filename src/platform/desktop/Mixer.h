#pragma once
// Mixes what the audio sources play into interleaved stereo float frames, from their playback state as it
// is now: the clip and every one-shot at its position, at the source's pitch (by resampling) and the voice's
// effective volume (source volume, mute, listener volume); nothing while the listener is paused or at a
// pitch that holds playback. Loops wrap; a one-shot or a clip that is not looping ends at its length. The sum
// goes through a soft limiter so that it never leaves -1..1.
//
// The mixer only reads: the caller moves the sources on by the time it mixed (AudioSource::advance) before
// the next call, so consecutive calls join without a gap. Plain code, no device: the backend feeds a device
// with it and tests read its output.
//
// Samples come from the clip synth by the clip's name. A clip known only by its length takes the name of
// the nearest object, its own or an ancestor, that the synth knows as an animal (an animal's cry), else its
// own object's name; the level's "Ambience" takes the theme set here.
#include "platform/audio/AudioSource.h"
#include "platform/desktop/ClipSynth.h"

#include <string>
#include <vector>

namespace zeph {

class Mixer {
public:
    // Below this the sum passes unchanged; above, it bends smoothly towards 1.
    static constexpr float limiterKnee = 0.8f;

    explicit Mixer(int sampleRate = ClipSynth::defaultSampleRate);

    int sampleRate() const { return synth_.sampleRate(); }
    ClipSynth& synth() { return synth_; }

    // "forest", "snow", "desert" or empty (the forest's ambience).
    void setTheme(std::string theme) { theme_ = std::move(theme); }
    const std::string& theme() const { return theme_; }

    // Writes `frames` stereo frames (2 × frames floats, left then right) of the sources' sound from their
    // current positions; `out` is overwritten.
    void mix(const std::vector<AudioSource*>& sources, float* out, int frames);
    // What a backend does once a frame: mixes `frames` frames like mix() and moves every source on by their
    // time. A sound played during this frame does not move until the next one (see AudioSource), so it is
    // left out here and starts with the next call, instead of its start being heard twice.
    void mixAndAdvance(const std::vector<AudioSource*>& sources, float* out, int frames);

    // The name the synth is asked for when `source` plays `clipName` (empty: a clip known by its length).
    std::string soundName(const AudioSource& source, const std::string& clipName) const;

    // The limiter on one summed sample.
    static float limit(float x);

private:
    void addVoice(const AudioSource& source, const AudioSource::Voice& v, float pitch, float* out,
                  int frames);
    void clear(float* out, int frames) const;
    void finish(float* out, int frames) const;

    ClipSynth synth_;
    std::string theme_;
};

} // namespace zeph
