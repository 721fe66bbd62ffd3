/*
 * Holds the registered sources and hands them to the backend once a frame. Sources add and remove
 * themselves; the list holds tracking references, so a destroyed source reads as null and is swept
 * out by readInput() or remove().
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace zeph {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::get() {
    return Engine::get().system<AudioSystem>();
}

AudioBackend& AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    return *backend_;
}

void AudioSystem::add(AudioSource& source) {
    // A source registers on enable and again at each play() or playOneShot(); a second entry would
    // make the null backend advance it twice a frame.
    for (const auto& s : sources_)
        if (s.get() == &source) return;
    sources_.emplace_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

std::vector<AudioSource*> AudioSystem::sources() const {
    std::vector<AudioSource*> out;
    for (const auto& s : sources_)
        if (AudioSource* p = s.get()) out.push_back(p);
    return out;
}

void AudioSystem::readInput() {
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    // A paused listener still leads to a backend update, with 0 seconds, so playback holds its
    // place.
    float seconds = AudioListener::paused() ? 0.0f : Engine::get().unscaledDeltaTime();
    // The frame's list is kept between frames so that the frame allocates nothing.
    frameSources_.clear();
    for (const auto& src : sources_)
        if (AudioSource* p = src.get()) frameSources_.push_back(p);
    backend_->update(frameSources_, seconds);
}

} // namespace zeph
