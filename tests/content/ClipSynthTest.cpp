/*
 * Measures synthesized clips as plain sample vectors, since no test here can listen to them. Small
 * helpers reduce a clip to figures such as peak, loudness, sign changes, or a print of its colour
 * and shape, and the tests compare those figures with limits or with another clip's. Clip names
 * come from the synth's own list, from the scene sources and asset files on disk, and from the
 * interface tables. The library tests fill a ClipLibrary through GameSounds first and then look
 * for each clip in it. Where two clips are compared sample by sample, both must be made at the
 * same rate.
 */
#include "content/ClipSynth.h"

#include "content/GameSounds.h"
#include "menu/AudioClipManager.h"
#include "platform/mixer/ClipLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace zeph;

namespace {

// The rate of a synth made without an argument. crossingsPerSecond and print work with it too, so
// they only fit clips from such a synth, not those made at 8000.
constexpr int rate = ClipSynth::defaultSampleRate;

struct Stats {
    float peak = 0.0f;
    float rms = 0.0f;
    bool finite = true;
};

// Only the end of the range is clamped to the clip. An empty range, or one starting past the end,
// gives zero peak and rms with finite still true, so callers that expect silence check the clip's
// size first.
Stats stats(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    Stats st;
    double sum = 0.0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i) {
        // Has to be noted separately: std::max keeps the old peak when the sample is NaN, so the
        // peak alone would not show it.
        if (!std::isfinite(s[i])) st.finite = false;
        st.peak = std::max(st.peak, std::abs(s[i]));
        sum += static_cast<double>(s[i]) * s[i];
    }
    // The lengths are unsigned, so without this guard an empty range would divide by zero and a
    // reversed one would wrap to a huge count.
    if (to > from) st.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
    return st;
}

// Sign changes per second: a rough measure of how high a sound sits.
float crossingsPerSecond(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    // Starts one sample in because each is compared with the one before. Zero counts as positive,
    // so silence adds no crossings.
    for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++n;
    // Divides by the range asked for, not by the clamped one, so the range must lie inside the
    // clip and not be empty. With 40 changes in a fifth of a second the result is 200, which is
    // what a 100 Hz tone gives.
    return static_cast<float>(n) * rate / static_cast<float>(to - from);
}

TEST(ClipSynthTest, EveryGameClipIsAudibleAndExactlyAsLongAsTheGameSays) {
    ClipSynth synth;
    // Every clip the game makes ahead; the scene content test checks that the scenes ask for no other.
    for (const auto& [name, length] : ClipSynth::gameClips()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ClipSynth::knows(name));
        const std::vector<float> s = synth.synthesize(name, length);
        // Rounded to the nearest sample. It is an ASSERT because the figures below mean little for
        // a clip of the wrong size.
        ASSERT_EQ(s.size(), static_cast<std::size_t>(std::lround(length * rate)));
        const Stats all = stats(s);
        EXPECT_TRUE(all.finite);
        EXPECT_LE(all.peak, 1.0f);
        EXPECT_GT(all.peak, 0.15f);
        EXPECT_GT(all.rms, 0.005f) << "more than a click of sound";
        // The sound is there from its start, not somewhere late in the clip.
        EXPECT_GT(stats(s, 0, s.size() / 2).peak, 0.1f);
    }
}

TEST(ClipSynthTest, EveryClipTheScenesNameAndEveryAnimalHasASoundOfItsOwn) {
    // A clip added to a scene must not go unnoticed as the blip for unknown names.
    const std::filesystem::path root = ZEPHRALLO_SOURCE_DIR;
    // Matches calls with a literal name and a literal length, such as clip("Reload", 1.2f). Group
    // 1 is the name; the length is matched but not used. A call that passes a variable for either
    // is not found by this pattern.
    const std::regex named(R"re(clip\("([^"]+)",\s*([0-9.]+)f?\))re");
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Kept in a variable because the regex iterator and its matches point into this string and
        // would dangle on a temporary.
        const std::string code = text.str();
        for (std::sregex_iterator m(code.begin(), code.end(), named), end; m != end; ++m) {
            SCOPED_TRACE(entry.path().filename().string() + ": " + (*m)[1].str());
            EXPECT_TRUE(ClipSynth::knows((*m)[1].str()));
            ++found;
        }
    }
    // If the folder or the way the calls are written changed, the loop would find nothing and pass
    // without checking anything.
    EXPECT_GT(found, 0) << "the scenes' clips were found";

    std::ifstream animals(root / "assets" / "animals.json");
    ASSERT_TRUE(animals.good());
    const nlohmann::json kinds = nlohmann::json::parse(animals);
    ASSERT_FALSE(kinds.at("animals").empty());
    for (const auto& kind : kinds.at("animals")) {
        const std::string name = kind.at("name");
        SCOPED_TRACE(name);
        EXPECT_TRUE(ClipSynth::isAnimalCry(name));
    }
}

TEST(GameSoundsTest, EveryClipTheGamePlaysIsMadeAheadAsOnFirstUse) {
    // The library and the synth below share one rate, as their samples are compared one for one.
    // The low rate also means fewer samples to make for the long loops.
    ClipLibrary library(8000);
    GameSounds::registerAll(library);
    ClipSynth synth(8000);
    for (const auto& [name, length] : ClipSynth::gameClips()) {
        SCOPED_TRACE(name);
        // Asked before samples() is called, because samples() also delivers clips that were not
        // made ahead and could hide a missing one.
        EXPECT_TRUE(library.isCached(name, length));
        // Compares every sample without tolerance, so any noise in a sound has to come out the
        // same in both places.
        EXPECT_EQ(library.samples(name, length), synth.synthesize(name, length))
            << "made ahead as on first use";
        EXPECT_TRUE(ClipSynth::knows(name)) << "a sound of its own, not the blip for unknown names";
    }
    // What the scenes play by id: each theme's ambience and each animal's cry, all made ahead (a 30 s loop
    // made during play would stall a frame).
    const std::filesystem::path root = ZEPHRALLO_SOURCE_DIR;
    std::ifstream themes(root / "assets" / "themes.json");
    ASSERT_TRUE(themes.good());
    const nlohmann::json themeList = nlohmann::json::parse(themes);
    ASSERT_FALSE(themeList.at("themes").empty());
    for (const auto& theme : themeList.at("themes")) {
        const std::string id = GameSounds::ambience(theme.at("name").get<std::string>());
        // The lookup takes the length as well as the id, so 30 s here has to agree with the length
        // registered ahead.
        EXPECT_TRUE(library.isCached(id, 30.0f)) << id;
        EXPECT_TRUE(ClipSynth::isAmbience(id)) << id;
    }
    // An empty theme name falls back to the forest's ambience.
    EXPECT_EQ(GameSounds::ambience(""), GameSounds::ambience("forest"));
    std::ifstream animals(root / "assets" / "animals.json");
    const nlohmann::json kinds = nlohmann::json::parse(animals);
    for (const auto& kind : kinds.at("animals"))
        EXPECT_TRUE(library.isCached(kind.at("name").get<std::string>(), 1.5f)) << kind.at("name");

    // Any other id is made by the synth when it is first played.
    EXPECT_FALSE(library.isCached("SomethingNew", 0.5f));
    EXPECT_EQ(library.samples("SomethingNew", 0.5f), synth.synthesize("SomethingNew", 0.5f));
}

TEST(ClipSynthTest, WithoutALengthASoundTakesItsOwnAndBadLengthsDoToo) {
    ClipSynth synth(8000);
    // A shot, a mechanical sound, a loop, an animal's cry and an unknown name, so that each kind
    // is seen to have a length of its own.
    for (const char* name : {"RifleShot", "Reload", "Music", "Grey wolf", "whatever"}) {
        SCOPED_TRACE(name);
        const auto own = static_cast<std::size_t>(std::lround(ClipSynth::naturalLength(name) * 8000));
        EXPECT_EQ(synth.synthesize(name).size(), own);
        EXPECT_EQ(synth.synthesize(name, -1.0f).size(), own);
        // NaN compares false with everything, so a simple test for length <= 0 would not catch it.
        EXPECT_EQ(synth.synthesize(name, std::nanf("")).size(), own);
        // Infinity counts as a bad length and gives the natural one, while a huge but finite
        // length is cut to the cap below.
        EXPECT_EQ(synth.synthesize(name, INFINITY).size(), own);
    }
    // A clip set to last for ages is made no longer than the cap instead of eating the memory.
    EXPECT_EQ(synth.sampleCount("Ambience", 1e9f), static_cast<int>(ClipSynth::maximumLength * 8000));
}

TEST(ClipSynthTest, AnUnknownNameIsAShortSoftBlipInAClipOfItsLength) {
    ClipSynth synth;
    const std::vector<float> s = synth.synthesize("SomethingNew", 2.0f);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(2 * rate));
    EXPECT_GT(stats(s, 0, rate / 10).peak, 0.05f);
    EXPECT_LE(stats(s).peak, 0.3f) << "soft";
    // Exactly zero from 0.2 s on: the rest of the two seconds is true silence, not a faint tail.
    EXPECT_EQ(stats(s, rate / 5).peak, 0.0f) << "short: silence after it";
    EXPECT_FALSE(ClipSynth::knows("SomethingNew"));
}

TEST(ClipSynthTest, NamesAreReadWithoutCaseAndTheSameNameGivesTheSameSound) {
    ClipSynth synth(8000);
    // Being equal sample for sample covers the noise as well: it may depend on the name, but not
    // on its case or on what was made before.
    EXPECT_EQ(synth.synthesize("RifleShot", 1.4f), synth.synthesize("rifleshot", 1.4f));
    EXPECT_EQ(synth.synthesize("Ambience Snow", 5.0f), synth.synthesize("Ambience Snow", 5.0f));
}

TEST(ClipSynthTest, VariantsAnimalsAndThemesSoundDifferent) {
    ClipSynth synth(8000);
    // Within a group all lengths are equal, so a difference can only come from the samples and not
    // from the size.
    const std::vector<std::vector<std::pair<const char*, float>>> groups = {
        {{"Step1", 0.3f}, {"Step2", 0.3f}, {"Step3", 0.3f}},
        {{"Step grass1", 0.3f}, {"Step grass2", 0.3f}, {"Step grass3", 0.3f}},
        {{"CaseTink1", 0.2f}, {"CaseTink2", 0.2f}},
        {{"Hurt1", 0.6f}, {"Hurt2", 0.6f}},
        {{"ScopeOn", 0.3f}, {"ScopeOff", 0.3f}},
        {{"LevelComplete", 2.5f}, {"LevelFail", 2.5f}},
        {{"Whitetail deer", 1.5f},
         {"Grey wolf", 1.5f},
         {"Wild boar", 1.5f},
         {"Brown bear", 1.5f},
         {"Eagle", 1.5f},
         {"Shiras moose", 1.5f}},
        {{"Ambience Forest", 4.0f}, {"Ambience Snow", 4.0f}, {"Ambience Desert", 4.0f}},
        {{"RifleShot", 1.4f}, {"RifleShot 50", 1.4f}, {"RifleShot AR", 1.4f}},
    };
    for (const auto& group : groups)
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j) {
                SCOPED_TRACE(std::string(group[i].first) + " / " + group[j].first);
                // One differing sample is enough here. How far apart sounds lie to the ear is
                // measured further down with SoundPrint.
                EXPECT_NE(synth.synthesize(group[i].first, group[i].second),
                          synth.synthesize(group[j].first, group[j].second));
            }
}

// What a listener tells sounds apart by: how the energy spreads over the octaves (pitch and colour) and
// how the loudness moves over the sound (its shape), each as a unit vector.
struct SoundPrint {
    std::vector<double> bands, envelope;
};

std::vector<double> unit(std::vector<double> v) {
    double n = 0.0;
    for (double x : v)
        n += x * x;
    // A silent clip has length zero; its vector stays all zeros instead of turning into NaN.
    n = std::sqrt(n);
    for (double& x : v)
        x = n > 0.0 ? x / n : 0.0;
    return v;
}

// Two clips can be compared whatever their lengths: the number of bands depends only on the rate,
// and the envelope has 24 entries.
SoundPrint print(const std::vector<float>& s) {
    SoundPrint p;
    // Octave bands from 60 Hz up, each the difference of two one-pole low-passes.
    for (double low = 60.0; low < 0.45 * rate; low *= 2.0) {
        // The top band is cut off at 0.45 of the rate, just under the highest frequency the
        // samples can hold. At a rate of 44100 that is 19845 Hz, which gives nine bands, the last
        // from 15360 to 19845 Hz.
        const double high = std::min(low * 2.0, 0.45 * rate);
        // The usual smoothing factor of a one-pole low-pass with its cutoff at the given
        // frequency.
        const double a = 1.0 - std::exp(-2.0 * M_PI * low / rate),
                     b = 1.0 - std::exp(-2.0 * M_PI * high / rate);
        double ya = 0.0, yb = 0.0, energy = 0.0;
        for (float x : s) {
            ya += a * (x - ya);
            yb += b * (x - yb);
            // What passes the higher low-pass but not the lower one lies roughly between the two
            // cutoffs.
            energy += (yb - ya) * (yb - ya);
        }
        p.bands.push_back(std::sqrt(energy));
    }
    // A 1.5 s cry gets windows of 62.5 ms. Up to 23 samples left over at the end are ignored, and
    // for a clip of fewer than 24 samples the windows past its end count as silent.
    const std::size_t windows = 24, width = std::max<std::size_t>(1, s.size() / windows);
    for (std::size_t w = 0; w < windows; ++w)
        p.envelope.push_back(stats(s, w * width, (w + 1) * width).rms);
    // Scaling to unit length takes the volume out, so the same sound at half the loudness has the
    // same print.
    p.bands = unit(p.bands);
    p.envelope = unit(p.envelope);
    return p;
}

// 0 for sounds alike in colour and shape, up to 2 for sounds with nothing in common.
double apart(const SoundPrint& a, const SoundPrint& b) {
    // The entries are never negative, so each product sum of two unit vectors lies between 0 for
    // no overlap and 1 for the same direction. A silent clip scores 2 even against itself.
    double spectral = 0.0, shape = 0.0;
    for (std::size_t i = 0; i < a.bands.size(); ++i)
        spectral += a.bands[i] * b.bands[i];
    for (std::size_t i = 0; i < a.envelope.size(); ++i)
        shape += a.envelope[i] * b.envelope[i];
    return (1.0 - spectral) + (1.0 - shape);
}

TEST(ClipSynthTest, EachAnimalsCryAndEachGroundsStepHasItsOwnColourAndShape) {
    // Each family's sounds must lie further apart than one sound made twice under two names (which
    // changes only its noise), by a clear margin.
    struct Family {
        const char* what;
        std::vector<const char*> sounds;
        // Two names that should give the same kind of sound. Their distance shows how much the
        // noise alone moves a print.
        std::pair<const char*, const char*> sameSound;
        float length;
    };
    const Family families[] = {
        {"cries",
         {"Whitetail deer", "Grey wolf", "Wild boar", "Brown bear", "Eagle", "Shiras moose"},
         {"Grey wolf", "Timber wolf"},
         1.5f},
        {"steps", {"Step grass1", "Step snow1", "Step sand1"}, {"Step snow1", "step on snow1"}, 0.3f},
    };
    ClipSynth synth(rate);
    for (const Family& f : families) {
        SCOPED_TRACE(f.what);
        const double alike = apart(print(synth.synthesize(f.sameSound.first, f.length)),
                                   print(synth.synthesize(f.sameSound.second, f.length)));
        std::vector<SoundPrint> prints;
        for (const char* name : f.sounds)
            prints.push_back(print(synth.synthesize(name, f.length)));
        for (std::size_t i = 0; i < prints.size(); ++i)
            for (std::size_t j = i + 1; j < prints.size(); ++j) {
                const double d = apart(prints[i], prints[j]);
                // The floor of 0.08 keeps the demand meaningful when the two like sounds are
                // almost identical. With alike at 0.01 the limit is 0.08, with alike at 0.03 it is
                // 0.12.
                EXPECT_GT(d, std::max(0.08, 4.0 * alike)) << f.sounds[i] << " / " << f.sounds[j];
            }
    }
}

TEST(ClipSynthTest, AHeavierCalibreShotSitsLowerAndAnAssaultRifleIsShorter) {
    ClipSynth synth;
    const auto light = synth.synthesize("RifleShot 308", 1.4f);
    const auto heavy = synth.synthesize("RifleShot 50", 1.4f);
    const auto ar = synth.synthesize("RifleShot AR", 1.4f);
    const std::size_t body = rate / 5;
    EXPECT_LT(crossingsPerSecond(heavy, 0, body), crossingsPerSecond(light, 0, body));
    // Energy left in the tail, after half a second, relative to the whole.
    auto tail = [&](const std::vector<float>& s) { return stats(s, rate / 2).rms / stats(s).rms; };
    EXPECT_LT(tail(ar), tail(light));
    const auto plain = synth.synthesize("RifleShot Charger", 1.4f);
    EXPECT_GT(tail(plain), 1.3f * tail(ar)) << "\"ar\" inside a word is no assault rifle";
    // Within 15 percent of the 308's pitch, so the unknown word does not shift the shot towards
    // another calibre either.
    EXPECT_NEAR(crossingsPerSecond(plain, 0, body), crossingsPerSecond(light, 0, body),
                0.15f * crossingsPerSecond(light, 0, body));
}

TEST(ClipSynthTest, LoopsRunOnIntoTheirStartWithoutAClick) {
    ClipSynth synth(8000);
    for (const char* name : {"Ambience Forest", "Ambience Snow", "Ambience Desert", "Music"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ClipSynth::loops(name));
        const std::vector<float> s = synth.synthesize(name, 6.0f);
        // The average change between neighbouring samples tells how large a step is normal for
        // this sound.
        double meanStep = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i)
            meanStep += std::abs(s[i] - s[i - 1]);
        meanStep /= static_cast<double>(s.size() - 1);
        // Playing the loop on goes from the last sample to the first, so that jump is judged like
        // any other step. With a mean step of 0.01 it may be 0.0601; the small constant leaves
        // room for very quiet loops.
        EXPECT_LE(std::abs(s.front() - s.back()), 6.0 * meanStep + 1e-4);
    }
    EXPECT_FALSE(ClipSynth::loops("RifleShot"));
}

TEST(ClipSynthTest, ASoundCutShortByItsLengthFadesOutInsteadOfClicking) {
    ClipSynth synth;
    for (const char* name : {"RifleShot", "Brown bear", "Reload", "BulletWhoosh"}) {
        SCOPED_TRACE(name);
        const std::vector<float> s = synth.synthesize(name, 0.25f);
        // Also guards the unsigned subtraction of 20 below, which would wrap on a shorter clip.
        ASSERT_EQ(s.size(), static_cast<std::size_t>(rate / 4));
        EXPECT_LT(std::abs(s.back()), 1e-3f);
        // The fade has to be nearly done over the last 20 samples, not just drop to zero at the
        // very last one.
        EXPECT_LT(stats(s, s.size() - 20).peak, 0.02f);
    }
}

} // namespace

TEST(GameSoundsTest, TheInterfaceTablesPlayClipsMadeAheadAtTheirIndices) {
    ClipLibrary library(8000);
    GameSounds::registerAll(library);
    const auto menu = GameSounds::menuClips();
    const auto level = GameSounds::levelClips();
    // The tables are indexed by the enum's values, so each must reach exactly to the enum's last
    // entry. The check comes before the unchecked indexing below.
    ASSERT_EQ(menu.size(), static_cast<std::size_t>(MenuSounds::VSSound) + 1);
    ASSERT_EQ(level.size(), static_cast<std::size_t>(InGameSounds::LevelFail) + 1);
    for (const auto* table : {&menu, &level})
        for (const auto& clip : *table)
            if (clip) {
                SCOPED_TRACE(clip->id);
                EXPECT_TRUE(library.isCached(clip->id, clip->length)) << "a frame would wait for it";
                EXPECT_TRUE(ClipSynth::knows(clip->id));
            }
    // Returns a copy of the entry, which lives until the end of the expression that uses it.
    auto at = [](const auto& table, auto index) { return table[static_cast<std::size_t>(index)]; };
    // An entry may be empty, so these are checked before their ids are read.
    ASSERT_TRUE(at(menu, MenuSounds::BG) && at(menu, MenuSounds::Button) && at(level, InGameSounds::Button));
    EXPECT_TRUE(ClipSynth::loops(at(menu, MenuSounds::BG)->id));
    EXPECT_EQ(at(menu, MenuSounds::Button)->id, at(level, InGameSounds::Button)->id);
    EXPECT_EQ(at(level, InGameSounds::LevelComplete)->id, "LevelComplete");
    EXPECT_EQ(at(level, InGameSounds::LevelFail)->id, "LevelFail");
    // This index has no clip in the table, and an empty entry is the accepted way to say so.
    EXPECT_FALSE(at(level, InGameSounds::CarIdle));
    ClipSynth synth(8000);
    EXPECT_NE(synth.synthesize("Menu Music", 8.0f), synth.synthesize("Music", 8.0f));
    EXPECT_NE(synth.synthesize("LoadingIn", 0.5f), synth.synthesize("LoadingOut", 0.5f));
}
