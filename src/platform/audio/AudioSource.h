#pragma once
// An audio source on a scene object: one clip at a time plus any number of overlapping one-shots.
//
// Playback runs on real time (see AudioSystem): a played clip counts as playing until its length has passed
// at the source's pitch (for ever when looping) or it is stopped; each one-shot counts until its own clip's
// length has passed. A pitch of 0 or below holds playback where it is. Nothing is heard yet; a mixer reads
// this state.
//
// The clip is `clip` when set, else an unnamed clip of `clipLength` seconds that sounds `clipId` (scene code
// that only knows a length sets those). Set the clip before playing it.
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zeph {

class AudioSource : public BehaviourOf<AudioSource> {
public:
    // One sound a mixer plays from this source: the clip or a one-shot.
    struct Voice {
        std::shared_ptr<const AudioClip> clip; // null for a clip known only by `clipLength`
        std::string_view id;                   // the samples it sounds (the clip's id, else `clipId`)
        float length;                          // seconds at pitch 1
        float time;                            // position, seconds
        float volume;                          // effective volume of this voice, 0..1
        bool loop;
    };

    std::shared_ptr<const AudioClip> clip;
    float clipLength = 0.0f; // seconds; the length when `clip` is unset; 0 means no clip
    std::string clipId;      // the samples of that unnamed clip (see AudioClip::id)
    float volume = 1.0f;     // 0..1 (clamped where it is used)
    float pitch = 1.0f;      // playback rate; 0 or below: playback does not move
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false; // play the clip each time the source is enabled

    AudioSource() = default;
    // A copy takes the settings and the clip, not the playback.
    AudioSource(const AudioSource& other);

    // Length of the current clip in seconds (0 without one).
    float length() const;

    // Starts the clip from the position last given to setTime since the previous play (0 when none); a
    // playing clip restarts. Nothing happens without a clip or while the source is inactive or disabled.
    void play();
    // Plays `shot` once over whatever else sounds, at volume × volumeScale (0..1); it does not change `clip`.
    // A missing or empty clip does nothing.
    void playOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1.0f);
    // Ends the clip and every one-shot; the position goes back to 0.
    void stop();
    // Holds the clip and the one-shots where they are; play() or unPause() go on.
    void pause();
    void unPause();

    // The clip or a one-shot is sounding (paused sources are not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // The clip itself (not counting one-shots).
    bool isClipPlaying() const { return playing_ && !paused_; }
    // One-shots still sounding.
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    // Playback position in the clip, seconds (0 while stopped unless set).
    float time() const { return time_; }
    // Moves the position (clamped to the clip); a later play() starts there.
    void setTime(float seconds);

    // What a mixer applies to the clip: 0 when muted or while the listener is paused, else
    // volume × listener volume.
    float effectiveVolume() const;

    // What sounds now, the clip first, then the one-shots in the order they were played; empty while paused.
    std::vector<Voice> voices() const;

    // Moves playback on by `realSeconds` of the device's time; called by the audio backend once a frame.
    void advance(float realSeconds);

    void onEnable() override;
    void onDisable() override;

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale;
        float time;      // position, seconds
        long startFrame; // it moves on from the next frame
    };

    void registerWithSystem();
    bool startedThisFrame(long frame) const;

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float startAt_ = 0.0f;
    long startFrame_ = -1;
    std::vector<OneShot> oneShots_;
};

} // namespace zeph
