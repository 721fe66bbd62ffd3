/*
 * Runs one clip as a clock: play() picks the name and zeroes the time, update() moves it on, and
 * stop() rewinds but keeps the name. Lengths are looked up in the map at each use, so editing
 * `clips` also affects a clip in progress.
 */
#include "platform/animation/ClipPlayer.h"

#include <algorithm>

namespace zeph {

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : BehaviourOf<ClipPlayer>(other), clips(other.clips), speed(other.speed),
      playAutomatically(other.playAutomatically), defaultClip(other.defaultClip) {}

bool ClipPlayer::play(const std::string& clip) {
    if (clips.find(clip) == clips.end()) return false;
    current_ = clip;
    time_ = 0.0f;
    playing_ = true;
    return true;
}

void ClipPlayer::stop() {
    playing_ = false;
    time_ = 0.0f;
}

bool ClipPlayer::isPlaying() const {
    return playing_;
}
bool ClipPlayer::isPlaying(const std::string& clip) const {
    return playing_ && current_ == clip;
}

float ClipPlayer::clipLength(const std::string& clip) const {
    auto it = clips.find(clip);
    return it == clips.end() ? 0.0f : it->second;
}

void ClipPlayer::setTime(float seconds) {
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds.
    time_ = std::clamp(seconds, 0.0f, std::max(0.0f, clipLength(current_)));
}

float ClipPlayer::normalizedTime() const {
    float length = clipLength(current_);
    return length > 0.0f ? time_ / length : 0.0f;
}

void ClipPlayer::setNormalizedTime(float t) {
    setTime(t * clipLength(current_));
}

float ClipPlayer::normalizedTime(const std::string& clip) const {
    return clip == current_ ? normalizedTime() : 0.0f;
}

void ClipPlayer::start() {
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

void ClipPlayer::update() {
    if (!playing_) return;
    time_ += Time::deltaTime() * speed;
    // At a negative speed the clip ends once its time drops below 0. A clip taken out of the map
    // has length 0 and stops here too.
    if (time_ >= clipLength(current_) || time_ < 0.0f) stop();
}

} // namespace zeph
