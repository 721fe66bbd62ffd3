#pragma once
// Every sound of the game is made here in code: mono float samples (-1..1) at a sample rate for a clip by
// its name. The name picks the sound (case does not matter): shots ("...Shot", a calibre or "AR" after it
// changes the pitch and the tail), reload and bolt clicks, the dry click, case tinks, steps (on grass, snow
// or sand when the name says so), the landing thud, hurt grunts, crouch and stand-up rustles, bullet whoosh
// and impact, animal cries (deer, wolf, boar, bear, eagle, moose anywhere in the name), ambience per theme
// ("Ambience" plus forest, snow or desert), scope on/off sweeps, the button click, the level complete and
// fail jingles, the music loop (a brighter one with "menu" in the name), the loading panel's chime and its
// in/out glides, the menu intro fanfare. A name it does not know gets a short soft blip. A trailing digit
// picks a variant (Step1, Step2, ...).
//
// The synth is deterministic: the same name and length always give the same samples.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeph {

class ClipSynth {
public:
    static constexpr int defaultSampleRate = 48000;
    // Longest clip made, seconds; a longer clip is made this long (its rest plays as silence).
    static constexpr float maximumLength = 120.0f;

    explicit ClipSynth(int sampleRate = defaultSampleRate);

    int sampleRate() const { return rate_; }

    // The synth's own length of a sound, seconds.
    static float naturalLength(std::string_view name);
    // True for the sounds meant to loop (ambience, music): their end runs on into their start.
    static bool loops(std::string_view name);
    // The synth has a sound of its own for the name (it is not one for the blip).
    static bool knows(std::string_view name);
    static bool isAmbience(std::string_view name);
    // The name is one of an animal the synth has a cry for.
    static bool isAnimalCry(std::string_view name);
    // The clips the game plays, with the lengths it gives them (the ambience of each theme as
    // "Ambience <theme>").
    static const std::vector<std::pair<std::string, float>>& gameClips();

    // Samples of `name`, `length` seconds long when that is above 0, else the sound's own length.
    std::vector<float> synthesize(std::string_view name, float length = 0.0f) const;
    // Number of samples a clip of `length` seconds has (the sound's own length when 0 or below).
    int sampleCount(std::string_view name, float length = 0.0f) const;

private:
    int rate_;
};

} // namespace zeph
