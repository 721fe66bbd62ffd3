/*
 * Keeps the playback state of one source: play(), playOneShot() and setTime() change it, advance()
 * moves it on, and voices() reports it to a mixer. The clip and the one-shots keep separate
 * positions but share one pause flag and one pitch. Starting a sound registers the source with the
 * audio system; disabling the source stops everything and takes it off the list.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace zeph {

namespace {
long currentFrame() {
    return Engine::exists() ? Engine::get().frameCount() : 0;
}
} // namespace

AudioSource::AudioSource(const AudioSource& other)
    : BehaviourOf<AudioSource>(other), clip(other.clip), clipLength(other.clipLength), clipId(other.clipId),
      volume(other.volume), pitch(other.pitch), loop(other.loop), mute(other.mute),
      playOnAwake(other.playOnAwake) {}

float AudioSource::length() const {
    float l = clip ? clip->length : clipLength;
    // An infinite, NaN or negative length counts as no clip, so play() refuses it.
    return std::isfinite(l) && l > 0.0f ? l : 0.0f;
}

void AudioSource::play() {
    if (length() <= 0.0f || !isActiveAndEnabled()) return;
    registerWithSystem();
    playing_ = true;
    paused_ = false;
    // The clip may have been swapped for a shorter one since setTime(), so the start is limited
    // again. It is used up here: the next play() starts at 0 unless setTime() is called again.
    time_ = std::min(startAt_, length());
    startAt_ = 0.0f;
    startFrame_ = currentFrame();
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!shot || !(shot->length > 0.0f) || !std::isfinite(shot->length) || !isActiveAndEnabled()) return;
    registerWithSystem();
    float scale = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    oneShots_.push_back({std::move(shot), scale, 0.0f, currentFrame()});
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    startAt_ = 0.0f;
    oneShots_.clear();
}

void AudioSource::pause() {
    // An idle source ignores the call; a flag left set would hold back a later one-shot, since
    // playOneShot() does not clear it.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::setTime(float seconds) {
    float t = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length()) : 0.0f;
    time_ = t;
    startAt_ = t;
}

float AudioSource::effectiveVolume() const {
    if (mute || AudioListener::paused()) return 0.0f;
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return v * AudioListener::volume();
}

std::vector<AudioSource::Voice> AudioSource::voices() const {
    std::vector<Voice> out;
    if (paused_) return out;
    const float v = effectiveVolume();
    // For a clip known only by length the id is a view of `clipId`, valid only until that string
    // changes or the source is gone.
    if (playing_) out.push_back({clip, clip ? std::string_view(clip->id) : clipId, length(), time_, v, loop});
    for (const OneShot& s : oneShots_)
        out.push_back({s.clip, s.clip->id, s.clip->length, s.time, v * s.volumeScale, false});
    return out;
}

bool AudioSource::startedThisFrame(long frame) const {
    return Engine::exists() && frame == Engine::get().frameCount();
}

void AudioSource::advance(float realSeconds) {
    if (paused_ || !(realSeconds > 0.0f) || !(pitch > 0.0f)) return;
    const float step = realSeconds * pitch;

    // A clip started in the current frame skips this step, so it is not charged for time that
    // passed before it began.
    if (playing_ && !startedThisFrame(startFrame_)) {
        const float len = length();
        time_ += step;
        if (len <= 0.0f) {
            playing_ = false;
            time_ = 0.0f;
        } else if (time_ >= len) {
            if (loop) {
                // Keeps the overshoot: a 2 s clip at 1.9 with a step of 0.3 goes on at 0.2, where
                // one that does not loop would stop and rewind.
                time_ = std::fmod(time_, len);
            } else {
                playing_ = false;
                time_ = 0.0f;
            }
        }
    }

    for (OneShot& s : oneShots_)
        if (!startedThisFrame(s.startFrame)) s.time += step;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length; });
}

void AudioSource::registerWithSystem() {
    if (Engine::exists()) AudioSystem::get().add(*this);
}

void AudioSource::onEnable() {
    registerWithSystem();
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
    // Uses findSystem() because get() would make the system just to remove a source from it.
    if (Engine::exists())
        if (AudioSystem* system = Engine::get().findSystem<AudioSystem>()) system->remove(*this);
}

} // namespace zeph
