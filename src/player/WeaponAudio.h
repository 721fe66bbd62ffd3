#pragma once
// The few sound calls the player's body, the weapons and the bullet make, in one place: a clip played on
// a source at a pitch from a position, a one-shot, whether a source is silent, and a clip picked at random.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

#include <memory>
#include <vector>

namespace zeph {

// A sound the scene sets; empty for none.
using SoundClip = std::shared_ptr<const AudioClip>;

namespace sound {

// Makes `clip` the source's clip and plays it from `from` seconds at `pitch` (1 is normal), not looping.
// Nothing without a source or a clip.
void play(AudioSource* source, const SoundClip& clip, float pitch = 1.0f, float from = 0.0f);
// Plays `clip` once over whatever the source plays.
void oneShot(AudioSource* source, const SoundClip& clip);
// Playback position of the source's clip, seconds; 0 without a source.
float position(const AudioSource* source);
bool isSilent(const AudioSource* source);
// A clip of the list picked uniformly; an empty clip for an empty list.
SoundClip pick(const std::vector<SoundClip>& clips);
// 0.98 + 0.1 r, r uniform in [0, 1]: the slight variation of shots and footsteps.
float variedPitch();

} // namespace sound
} // namespace zeph
