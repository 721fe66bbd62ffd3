#pragma once
// A clip player: plays one named clip at a time (shots, reloads, camera moves).
//
// A clip plays from its start when asked and advances in the player's update by the frame's game time
// (so time scale 0 stops it) times `speed`. It is playing until its time passes its length; then it
// stops and rewinds, so a clip that ended reads time 0 like one that never played.
#include "platform/core/Engine.h"

#include <map>
#include <string>

namespace zeph {

class ClipPlayer : public BehaviourOf<ClipPlayer> {
public:
    std::map<std::string, float> clips; // name -> length in seconds
    float speed = 1.0f;
    bool playAutomatically = false; // play defaultClip at start
    std::string defaultClip;

    ClipPlayer() = default;
    // A copy of a template takes its settings; nothing plays in it until asked.
    ClipPlayer(const ClipPlayer& other);

    // Plays a clip from its start (also when it is playing already); false when there is no clip of
    // that name, and then whatever played goes on.
    bool play(const std::string& clip);
    bool play() { return play(defaultClip); }
    // Stops and rewinds the clip.
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& clip) const;
    float clipLength(const std::string& clip) const; // 0 when unknown
    const std::string& currentClip() const { return current_; }
    float time() const { return time_; } // seconds into the current clip
    // Moves within the current clip, clamped to [0, its length]; it does not start a stopped clip. To
    // play from a point, play the clip and then set its time.
    void setTime(float seconds);
    float normalizedTime() const; // time / length of the current clip, 0 when it has no length
    void setNormalizedTime(float t);
    // The normalized time of a given clip: its progress while it is the current one, else 0.
    float normalizedTime(const std::string& clip) const;

    void start() override;
    void update() override;

private:
    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
};

} // namespace zeph
