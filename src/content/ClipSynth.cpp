/*
 * Builds the game's sounds from arithmetic alone, with no recorded audio: a clip name goes in,
 * mono float samples come out. The lower-cased name is matched to a Kind, and that Kind picks the
 * default length, the peak level and the recipe. Recipes add their layers into one shared Buffer,
 * drawing noise from a single generator seeded by the name, so the same name, length and rate give
 * the same samples, and a change in the order of draws changes what follows. After the recipe,
 * synthesize closes the loop or fades the end, and last of all scales to the Kind's level.
 */
#include "content/ClipSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace zeph {

namespace {

// Kept as floats; code that adds up a phase over many samples holds the running sum in a double
// instead.
constexpr float pi = 3.14159265358979f;
constexpr float twoPi = 2.0f * pi;

// A new value needs a word in classify, a length in ownLength and a case in render. Without that
// case render hands it to animal(), whose default branch is the moose's moan.
enum class Kind {
    shot,
    whoosh,
    impact,
    reload,
    bolt,
    dryClick,
    tink,
    step,
    landing,
    hurt,
    crouch,
    standUp,
    scopeOn,
    scopeOff,
    button,
    complete,
    fail,
    music,
    loading,
    loadingIn,
    loadingOut,
    intro,
    ambience,
    deer,
    wolf,
    boar,
    bear,
    eagle,
    moose,
    blip
};

// The cast to unsigned char matters: tolower on a negative char, as bytes above 127 can be, is
// undefined.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A plain substring test, so both sides must already be lower case; the name has been through
// lower() before it gets here.
bool has(const std::string& s, const char* word) {
    return s.find(word) != std::string::npos;
}

Kind classify(const std::string& n) {
    // Order matters where one name holds another's word ("BulletImpact" is no shot, "DryClick" no button).
    if (has(n, "dryclick") || has(n, "dry click") || has(n, "empty")) return Kind::dryClick;
    // Tested ahead of the footsteps and animals so that a place name or creature in an ambience's
    // name cannot claim it.
    if (has(n, "ambience") || has(n, "ambient")) return Kind::ambience;
    if (has(n, "music")) return Kind::music;
    // The two longer words come before plain "loading", which they both contain and which would
    // otherwise take them.
    if (has(n, "loadingin") || has(n, "loading in")) return Kind::loadingIn;
    if (has(n, "loadingout") || has(n, "loading out")) return Kind::loadingOut;
    if (has(n, "loading")) return Kind::loading;
    if (has(n, "intro")) return Kind::intro;
    if (has(n, "complete")) return Kind::complete;
    if (has(n, "fail")) return Kind::fail;
    if (has(n, "scopeon") || has(n, "scope on")) return Kind::scopeOn;
    if (has(n, "scopeoff") || has(n, "scope off")) return Kind::scopeOff;
    if (has(n, "whoosh")) return Kind::whoosh;
    if (has(n, "impact")) return Kind::impact;
    // Comes after whoosh and impact, so a name that holds "shot" as well as one of those gets the
    // other sound.
    if (has(n, "shot")) return Kind::shot;
    if (has(n, "reload")) return Kind::reload;
    if (has(n, "bolt")) return Kind::bolt;
    if (has(n, "tink") || has(n, "case") || has(n, "shell")) return Kind::tink;
    if (has(n, "step")) return Kind::step;
    if (has(n, "landing")) return Kind::landing;
    if (has(n, "hurt")) return Kind::hurt;
    if (has(n, "crouch")) return Kind::crouch;
    if (has(n, "standup") || has(n, "stand up")) return Kind::standUp;
    if (has(n, "button") || has(n, "click")) return Kind::button;
    if (has(n, "deer")) return Kind::deer;
    if (has(n, "wolf")) return Kind::wolf;
    if (has(n, "boar")) return Kind::boar;
    if (has(n, "bear")) return Kind::bear;
    if (has(n, "eagle")) return Kind::eagle;
    if (has(n, "moose")) return Kind::moose;
    return Kind::blip;
}

// Seconds used when the caller gives no usable length. Several recipes divide by the same figure
// to shrink their timing (1.4 in shot, 0.8 in impact, 0.22 in tink, 2.5 in jingle, 1.2 in
// loadingChime, 1.5 in intro), so a change here has to be made there too.
float ownLength(Kind k) {
    switch (k) {
    case Kind::shot:
        return 1.4f;
    case Kind::whoosh:
        return 1.5f;
    case Kind::impact:
        return 0.8f;
    case Kind::reload:
        return 2.0f;
    case Kind::bolt:
        return 0.6f;
    case Kind::dryClick:
        return 0.15f;
    case Kind::tink:
        return 0.22f;
    case Kind::step:
        return 0.3f;
    case Kind::landing:
        return 0.4f;
    case Kind::hurt:
        return 0.65f;
    case Kind::crouch:
    case Kind::standUp:
        return 0.4f;
    case Kind::scopeOn:
    case Kind::scopeOff:
        return 0.3f;
    case Kind::button:
        return 0.08f;
    case Kind::complete:
    case Kind::fail:
        return 2.5f;
    case Kind::music:
        return 16.0f;
    case Kind::loading:
        return 1.2f;
    case Kind::loadingIn:
    case Kind::loadingOut:
        return 0.5f;
    case Kind::intro:
        return 1.5f;
    case Kind::ambience:
        return 30.0f;
    case Kind::deer:
        return 1.0f;
    case Kind::wolf:
        return 2.5f;
    case Kind::boar:
        return 1.2f;
    case Kind::bear:
        return 2.0f;
    case Kind::eagle:
        return 1.2f;
    case Kind::moose:
        return 2.5f;
    case Kind::blip:
        return 0.15f;
    }
    // Reached only by a value without a case above; it matches the blip's length.
    return 0.15f;
}

// Peak level of each sound, so that a shot stands above a step and the ambience stays underneath.
float level(Kind k) {
    switch (k) {
    case Kind::shot:
        return 0.9f;
    case Kind::impact:
    case Kind::landing:
    case Kind::bear:
    case Kind::moose:
    case Kind::wolf:
        return 0.75f;
    case Kind::tink:
    case Kind::step:
        return 0.45f;
    case Kind::crouch:
    case Kind::standUp:
    case Kind::music:
        return 0.35f;
    case Kind::ambience:
        return 0.3f;
    case Kind::blip:
        return 0.2f;
    default:
        return 0.6f;
    }
}

// The digit a name ends with (Step2 -> 2), 0 without one.
int variant(const std::string& n) {
    // Looks at the last character alone, so "step12" gives 2. The empty test comes first because
    // back() on an empty string is undefined.
    return !n.empty() && std::isdigit(static_cast<unsigned char>(n.back())) ? n.back() - '0' : 0;
}

// 32-bit FNV-1a: xor the byte in, then multiply, with the overflow wrapping as unsigned arithmetic
// does. The cast stops a byte above 127 from being sign-extended across the upper bits.
std::uint32_t hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// A xorshift generator. Zero is a state it could not leave, since shifts and xors of zero stay
// zero, so a zero seed is swapped for a fixed one.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    // Uniform in [-1, 1).
    float noise() {
        // The top 24 bits fit a float exactly: s >> 8 runs from 0 to 16777215, the division brings
        // that to 0 up to just under 2, and taking 1 away centres it on zero.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    // In [0, 1), and it uses up one draw of the same stream as noise().
    float uniform() { return 0.5f * (noise() + 1.0f); }
};

// A one-pole filter: y moves towards each input by the share a. At 48000 samples a second a 6000
// Hz cut-off gives a = 1 - exp(-0.785), about 0.54; a lower cut-off gives a smaller share and a
// duller sound.
struct Lowpass {
    float a = 1.0f;
    float y = 0.0f;
    Lowpass(float cutoff, float rate) { set(cutoff, rate); }
    // Leaves y alone, so the cut-off can move on every sample without a jump in the output. The
    // floor of 1 Hz keeps a above zero.
    void set(float cutoff, float rate) { a = 1.0f - std::exp(-twoPi * std::max(cutoff, 1.0f) / rate); }
    float operator()(float x) { return y += a * (x - y); }
};

// Rises in a straight line to 1 over the attack, then drops to 37% with every further `fall`
// seconds. Times before the start give 0, which matters because index() rounds down and the first
// sample of a layer can lie a fraction of a sample early.
float decay(float t, float attack, float fall) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / fall);
}

// What a generator writes into.
struct Buffer {
    // Recipes add to what is there and do not overwrite it, which is how layers stack. For a
    // looping clip it holds more samples than length * rate, the overhang that synthesize folds
    // back.
    std::vector<float>& out;
    float rate;
    float length; // seconds the sound was asked for
    Rng rng;

    int size() const { return static_cast<int>(out.size()); }
    float at(int i) const { return static_cast<float>(i) / rate; }
    // Clamped to [0, size()], so a layer placed beyond the end has an empty loop and a long one is
    // cut at the end. At 44100 samples a second 0.0125 s is sample 551.25 and becomes 551.
    int index(float t) const { return std::clamp(static_cast<int>(t * rate), 0, size()); }
};

// A mechanical click at `at` seconds: a noise tick with a short metallic ring.
void click(Buffer& b, float at, float ring, float amp) {
    // By 40 ms the ring has fallen to exp(-4), about 2% of its start, so the stop is not heard as
    // a click of its own.
    const int from = b.index(at), to = b.index(at + 0.04f);
    Lowpass lp(6000.0f, b.rate);
    for (int i = from; i < to; ++i) {
        float t = b.at(i) - at;
        b.out[i] += amp * (lp(b.rng.noise()) * std::exp(-t / 0.003f) +
                           0.5f * std::sin(twoPi * ring * t) * std::exp(-t / 0.01f));
    }
}

// A low body hit: a sine falling in pitch.
void thump(Buffer& b, float at, float from, float to, float fall, float amp) {
    // The phase is summed sample by sample because the pitch moves; sin(2 pi f t) with a changing
    // f would give the wrong pitch. From 140 to 45 Hz the tone has come down to about 80 Hz after
    // 50 ms.
    double phase = 0.0;
    for (int i = b.index(at); i < b.size(); ++i) {
        float t = b.at(i) - at;
        float f = to + (from - to) * std::exp(-t / 0.05f);
        phase += twoPi * f / b.rate;
        b.out[i] += amp * static_cast<float>(std::sin(phase)) * decay(t, 0.002f, fall);
    }
}

// Noise through a low-pass, shaped by an attack and an exponential fall.
void burst(Buffer& b, float at, float cutoff, float attack, float fall, float amp) {
    // The filter belongs to this one burst and starts at zero, so layers do not colour one
    // another.
    Lowpass lp(cutoff, b.rate);
    for (int i = b.index(at); i < b.size(); ++i) {
        float t = b.at(i) - at;
        b.out[i] += amp * lp(b.rng.noise()) * decay(t, attack, fall);
    }
}

// The name must hold "shot", as classify has made sure; otherwise find() returns npos and the
// offset wraps round to 3. The suffix starts after the first "shot".
void shot(Buffer& b, const std::string& n) {
    // After "shot" a name may say the gun: a calibre lowers the pitch as it grows, "ar" is short and dry.
    const std::string suffix = n.substr(n.find("shot") + 4);
    float pitch = 1.0f, tail = 1.0f;
    std::string digits;
    for (char c : suffix)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    // Digits anywhere in the suffix are joined, then scaled into 100 to 1000 so that ways of
    // writing a calibre compare: "308" gives pitch 1, "50" becomes 500 and gives 0.78, "22"
    // becomes 220 and gives 1.18. More than six digits are ignored and the pitch stays 1.
    if (!digits.empty() && digits.size() <= 6) {
        float calibre = std::stof(digits);
        while (calibre >= 1000.0f)
            calibre /= 10.0f;
        // The test above zero ends the loop for a suffix such as "000", which multiplying by ten
        // would not lift.
        while (calibre > 0.0f && calibre < 100.0f)
            calibre *= 10.0f;
        if (calibre > 0.0f) pitch = std::clamp(std::sqrt(308.0f / calibre), 0.75f, 1.3f);
    }
    // "ar" as a word of its own ("Scout AR"), not inside another ("Charger").
    bool assault = false;
    // Goes through every "ar", since the first one may sit inside a word and a later one stand
    // alone.
    for (std::size_t at = suffix.find("ar"); at != std::string::npos; at = suffix.find("ar", at + 1)) {
        const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(suffix[at - 1]));
        const bool after =
            at + 2 >= suffix.size() || !std::isalpha(static_cast<unsigned char>(suffix[at + 2]));
        assault = assault || (before && after);
    }
    if (assault) {
        // Applied after the clamp, so the pitch can pass 1.3 and reach about 1.5.
        pitch *= 1.15f;
        tail = 0.6f;
    }
    // Shortens the rolling tail for a clip under 1.4 s: at 0.7 s its fall is 0.225 s instead of
    // 0.45. A longer clip does not stretch it.
    const float scale = std::min(1.0f, b.length / 1.4f) * tail;
    burst(b, 0.0f, 5000.0f * pitch, 0.001f, 0.04f, 1.0f);              // the crack
    thump(b, 0.0f, 140.0f * pitch, 45.0f * pitch, 0.18f * tail, 0.9f); // the thump
    burst(b, 0.01f, 700.0f * pitch, 0.02f, 0.45f * scale, 0.6f);       // the rolling tail
}

void whoosh(Buffer& b) {
    // The 1 Hz cut-offs are placeholders; both are set in the loop before the first sample passes
    // through.
    Lowpass hi(1.0f, b.rate), lo(1.0f, b.rate);
    for (int i = 0; i < b.size(); ++i) {
        float u = b.at(i) / b.length;
        float cutoff = 3000.0f - 2200.0f * u;
        hi.set(cutoff, b.rate);
        lo.set(cutoff * 0.3f, b.rate);
        // One noise value feeds both filters. Their difference is a band only because the input is
        // shared; two separate draws would leave the low part in. The band's edges slide from 900
        // to 3000 Hz down to 240 to 800 Hz.
        float x = b.rng.noise();
        float band = hi(x) - lo(x);
        // Peaks at 30% of the clip, as something passing by, and is down to about 6% at the end.
        float env = u < 0.3f ? u / 0.3f : std::exp(-(u - 0.3f) * 4.0f);
        b.out[i] += band * env;
    }
}

void impact(Buffer& b) {
    burst(b, 0.0f, 7000.0f, 0.0005f, 0.015f, 1.0f);
    thump(b, 0.0f, 160.0f, 70.0f, 0.09f, 0.9f);
    // Only this last layer follows the clip's length; the two sharp ones stay as they are.
    burst(b, 0.01f, 1200.0f, 0.01f, 0.18f * std::min(1.0f, b.length / 0.8f), 0.4f);
}

// Clicks placed at fractions of the clip, so a longer reload spreads its steps out.
void clicks(Buffer& b, std::initializer_list<std::pair<float, float>> at, float ring) {
    // The ring climbs from 0.9 to 1.1 times its value across the clip, so repeated clicks differ.
    // In a 2 s reload the click at 0.5 lands at 1 s with the plain 1800 Hz.
    for (auto [fraction, amp] : at)
        click(b, fraction * b.length, ring * (0.9f + 0.2f * fraction), amp);
}

void tink(Buffer& b, int v) {
    // Variant 2 is the low one, 3 and above the high one, and 0 or 1 the middle.
    const float f = v == 2 ? 2700.0f : v >= 3 ? 3500.0f : 3200.0f;
    // The case hits the ground, bounces once and rings out.
    for (auto [at, amp] : {std::pair{0.0f, 1.0f}, std::pair{0.09f * b.length / 0.22f, 0.45f}}) {
        for (int i = b.index(at); i < b.size(); ++i) {
            float t = b.at(i) - at;
            float e = decay(t, 0.001f, 0.05f);
            // The partials at 2.76 and 5.4 times the base are not whole multiples, and that makes
            // the ring sound like metal and not like a musical note.
            b.out[i] += amp * e *
                        (std::sin(twoPi * f * t) + 0.6f * std::sin(twoPi * f * 2.76f * t) +
                         0.3f * std::sin(twoPi * f * 5.4f * t));
        }
    }
}

// Noise between two cut-offs (a band), shaped by an attack and an exponential fall.
void band(Buffer& b, float at, float low, float high, float attack, float fall, float amp) {
    // Needs low below high; the two filters share one input, as in whoosh.
    Lowpass hi(high, b.rate), lo(low, b.rate);
    for (int i = b.index(at); i < b.size(); ++i) {
        float t = b.at(i) - at;
        float x = b.rng.noise();
        b.out[i] += amp * (hi(x) - lo(x)) * decay(t, attack, fall);
    }
}

// Snow packs under the sole in a run of tiny cracks: short bright ticks, thick at first, thinning out.
void crunch(Buffer& b, float at, float span, float amp) {
    const int ticks = 60;
    for (int k = 0; k < ticks; ++k) {
        const float u = b.rng.uniform();
        // Squaring u crowds the ticks towards the start: the half with u below 0.5 falls in the
        // first quarter of the span.
        const float when = at + span * u * u;
        const float size = amp * (0.4f + 0.6f * b.rng.uniform()) * (1.0f - 0.6f * u);
        // A new filter for each tick, so it starts from rest and keeps nothing of the tick before.
        Lowpass lp(7000.0f, b.rate);
        for (int i = b.index(when); i < b.index(when + 0.004f); ++i) {
            float t = b.at(i) - when;
            b.out[i] += size * lp(b.rng.noise()) * std::exp(-t / 0.0008f);
        }
    }
}

// A footstep: a plain one, or on the ground a word in its name says. Grass swishes soft and low, snow
// crunches bright, sand hisses with hardly a thud.
void step(Buffer& b, const std::string& n, int v) {
    // Wraps at four, so a name ending in 9 varies like 1 and the cut-offs below stay in a small
    // range.
    const float vary = static_cast<float>(v % 4);
    if (has(n, "grass")) {
        thump(b, 0.0f, 90.0f, 55.0f + 4.0f * vary, 0.04f, 1.0f);
        band(b, 0.0f, 200.0f, 700.0f, 0.005f, 0.03f, 0.5f);
        // Blades brushing the boot: a swish that rises after the heel and flutters away.
        Lowpass hi(2800.0f + 200.0f * vary, b.rate), lo(1200.0f, b.rate);
        // Starts 30 ms in, once the thud has begun to die, and flutters between 0.2 and 1 of its
        // strength 37 times a second.
        for (int i = b.index(0.03f); i < b.size(); ++i) {
            float t = b.at(i) - 0.03f;
            float x = b.rng.noise();
            float flutter = 0.6f + 0.4f * std::sin(twoPi * 37.0f * t);
            b.out[i] += 0.9f * (hi(x) - lo(x)) * decay(t, 0.04f, 0.06f) * flutter;
        }
    } else if (has(n, "snow")) {
        crunch(b, 0.005f, 0.16f + 0.02f * vary, 1.0f);
        band(b, 0.0f, 2500.0f, 8000.0f, 0.02f, 0.07f, 0.25f);
        thump(b, 0.0f, 90.0f, 55.0f, 0.04f, 0.35f);
    } else if (has(n, "sand")) {
        // The foot sinks in: a soft hiss that builds and slides away, with hardly a thud.
        band(b, 0.0f, 2200.0f, 7000.0f + 400.0f * vary, 0.07f, 0.1f, 1.0f);
        thump(b, 0.0f, 70.0f, 45.0f, 0.03f, 0.1f);
    } else {
        const float cutoff = 900.0f + 250.0f * vary;
        burst(b, 0.0f, cutoff, 0.008f, 0.05f, 1.0f);
        burst(b, 0.03f, cutoff * 2.0f, 0.01f, 0.03f, 0.3f); // grit under the sole
        // Uses the whole digit, not the wrapped one: variant 3 falls from 110 to 80 Hz, while 9
        // would end at 110 and not fall at all.
        thump(b, 0.0f, 110.0f, 65.0f + 5.0f * static_cast<float>(v), 0.05f, 0.6f);
    }
}

// Made like a plain step but lower, longer and with more weight in the thump; the fainter burst 50
// ms later is the loose ground settling.
void landing(Buffer& b) {
    thump(b, 0.0f, 120.0f, 50.0f, 0.12f, 1.0f);
    burst(b, 0.0f, 600.0f, 0.005f, 0.1f, 0.8f);
    burst(b, 0.05f, 2500.0f, 0.01f, 0.05f, 0.2f);
}

// A voice: harmonics of a moving fundamental weighted by two formants, with some breath.
struct Voice {
    // Plain function pointers, so the lambdas given here must capture nothing. Both take u as a
    // share of the voice's own span, not of the clip. The pitch must stay above zero.
    float (*pitch)(float u); // fundamental, Hz, over u = 0..1 of the sound
    float (*envelope)(float u);
    // The formants and the width are in Hz; breath is the share of noise mixed in with the
    // harmonics.
    float formant1, formant2, width, breath;
};

void voice(Buffer& b, const Voice& v, float start, float end) {
    // Harmonics above this are left out. Past half the sample rate they would fold back as false
    // low tones, and 0.45 keeps a margin.
    const float nyquist = b.rate * 0.45f;
    double phase = 0.0;
    Lowpass breath(std::min(2500.0f, v.formant2 * 1.5f), b.rate);
    // The floor keeps the division below from dividing by zero when start and end meet.
    const float span = std::max(end - start, 1e-3f);
    for (int i = b.index(start); i < b.index(end); ++i) {
        float u = (b.at(i) - start) / span;
        float f0 = v.pitch(u);
        phase += twoPi * f0 / b.rate;
        // Takes off a thousand whole turns. Each harmonic multiplies the phase by a whole number,
        // so it loses whole turns too and the wave goes on without a step.
        if (phase > 1e4) phase -= twoPi * 1000.0;
        float sum = 0.0f;
        // At 44100 samples a second the limit is 19845 Hz, so an eagle's 2600 Hz gets 7 harmonics
        // while a boar's 95 Hz gets all 24.
        for (int k = 1; k <= 24 && k * f0 < nyquist; ++k) {
            float fk = static_cast<float>(k) * f0;
            float d1 = (fk - v.formant1) / v.width, d2 = (fk - v.formant2) / (v.width * 1.5f);
            // Full weight at the first formant, half at the second with a bell one and a half
            // times as wide, and a little 1/k everywhere so that harmonics far from both are still
            // faintly there.
            float weight = std::exp(-d1 * d1) + 0.5f * std::exp(-d2 * d2) + 0.15f / static_cast<float>(k);
            sum += weight * static_cast<float>(std::sin(static_cast<double>(k) * phase));
        }
        b.out[i] += v.envelope(u) * (sum + v.breath * 4.0f * breath(b.rng.noise()));
    }
}

// The shapes from here to moan() take u in 0 to 1. This one rises over the first 8% and falls over
// the last quarter.
float swell(float u) {
    return std::min(1.0f, u / 0.08f) * std::min(1.0f, (1.0f - u) / 0.25f);
}
float punch(float u) {
    // The max guards pow: a negative base with the power 1.5 gives NaN, which would spread into
    // the mix.
    return std::min(1.0f, u / 0.03f) * std::pow(std::max(0.0f, 1.0f - u), 1.5f);
}
float howl(float u) {
    return std::min(1.0f, u / 0.3f) * std::min(1.0f, (1.0f - u) / 0.35f);
}
float roar(float u) {
    // Swings between 0.5 and 1 eleven times over the sound, whatever its length in seconds.
    const float shake = 0.75f + 0.25f * std::sin(twoPi * 11.0f * u);
    return std::min(1.0f, u / 0.04f) * std::exp(-2.5f * u) * shake;
}
float moan(float u) {
    // Half a sine arch; past u = 1 it would turn negative, hence the min.
    return std::sin(pi * std::min(u, 1.0f));
}

void hurt(Buffer& b, int v) {
    // The plus turns each lambda into a function pointer. Two lambdas have different types, and
    // the conditional needs one type for both branches.
    Voice grunt{v == 2 ? +[](float u) { return 150.0f - 40.0f * u; }
                       : +[](float u) { return 175.0f - 55.0f * u; },
                punch,
                v == 2 ? 600.0f : 700.0f,
                1150.0f,
                180.0f,
                0.15f};
    voice(b, grunt, 0.0f, b.length * 0.9f);
}

void rustle(Buffer& b, bool up) {
    Lowpass hi(up ? 5000.0f : 3500.0f, b.rate), lo(600.0f, b.rate);
    for (int i = 0; i < b.size(); ++i) {
        float u = b.at(i) / b.length;
        float x = b.rng.noise();
        float flutter = 0.6f + 0.4f * std::sin(twoPi * 23.0f * b.at(i));
        // Standing up peaks at about 45% of the clip and is silent from about 91%; crouching peaks
        // sooner, near 37%, and trails off.
        float env = up ? std::sin(pi * std::min(u * 1.1f, 1.0f)) : std::sin(pi * std::pow(u, 0.7f));
        b.out[i] += (hi(x) - lo(x)) * flutter * std::max(env, 0.0f);
    }
    // The soft thud comes early when rising, as the weight shifts, and late when going down, as
    // the body settles.
    thump(b, b.length * (up ? 0.1f : 0.7f), 90.0f, 60.0f, 0.04f, 0.25f);
}

void sweep(Buffer& b, float from, float to) {
    double phase = 0.0;
    for (int i = 0; i < b.size(); ++i) {
        float u = b.at(i) / b.length;
        // Equal times cover equal pitch ratios, as the ear hears them: halfway from 400 to 1200 Hz
        // is 693 Hz, not 800. Both ends must be above zero.
        float f = from * std::pow(to / from, u);
        phase += twoPi * f / b.rate;
        float env = std::min(1.0f, u / 0.05f) * (1.0f - u);
        b.out[i] += env * static_cast<float>(std::sin(phase) + 0.2 * std::sin(3.0 * phase));
    }
    // A rising sweep ends on its click and a falling one starts with it, so the pair mirror each
    // other.
    click(b, to > from ? b.length * 0.85f : 0.0f, 2500.0f, 0.5f);
}

// A bell-like note for the jingles and the music.
void note(Buffer& b, float at, float hold, float freq, float amp) {
    // The note rings for up to 0.6 s after the hold, by when it is under 2% and can stop; near the
    // end of the clip index() cuts it sooner.
    const int to = b.index(at + hold + 0.6f);
    for (int i = b.index(at); i < to; ++i) {
        float t = b.at(i) - at;
        // The level sinks from 1 to 0.7 while held and the release starts from that same 0.7, so
        // the two parts meet without a step.
        float env = std::min(1.0f, t / 0.01f) *
                    (t < hold ? 1.0f - 0.3f * t / hold : 0.7f * std::exp(-(t - hold) / 0.15f));
        float p = twoPi * freq * t;
        b.out[i] += amp * env * (std::sin(p) + 0.3f * std::sin(2.0f * p) + 0.1f * std::sin(3.0f * p));
    }
}

// Note numbers to Hz: 69 is 440, and 12 steps double it, so 60 is about 261.6.
float midi(float n) {
    return 440.0f * std::pow(2.0f, (n - 69.0f) / 12.0f);
}

void jingle(Buffer& b, bool won) {
    // Shrinks the timing to fit a clip shorter than 2.5 s. A longer one is not stretched and ends
    // in silence.
    const float s = std::min(1.0f, b.length / 2.5f);
    if (won) {
        const float notes[] = {60, 64, 67, 72};
        for (int i = 0; i < 4; ++i)
            note(b, 0.15f * s * static_cast<float>(i), i == 3 ? 1.2f * s : 0.14f * s, midi(notes[i]), 1.0f);
        // These two start with the fourth note, at 3 * 0.15 s, and turn it into a chord.
        note(b, 0.45f * s, 1.2f * s, midi(76), 0.5f);
        note(b, 0.45f * s, 1.2f * s, midi(79), 0.4f);
    } else {
        // Falls by one semitone a note, sounded an octave below the numbers given here, with the
        // last note held.
        const float notes[] = {67, 66, 65, 64};
        for (int i = 0; i < 4; ++i)
            note(b, 0.35f * s * static_cast<float>(i), i == 3 ? 1.1f * s : 0.3f * s, midi(notes[i] - 12.0f),
                 1.0f);
    }
}

void music(Buffer& b, bool menu) {
    // Four bars, one chord each, with a bass, a soft pad and an arpeggio over them: A minor, F, C, G in
    // the levels, the brighter C, G, A minor, F in the menu.
    const float bar = 4.0f, beat = 0.25f;
    // Roots are note numbers and thirds are semitones above them, 3 for minor and 4 for major.
    // Both are read with the same k, so the entries must stay in step.
    const float levelRoots[] = {57, 53, 60, 55}, menuRoots[] = {60, 55, 57, 53};
    const float levelThirds[] = {3, 4, 4, 4}, menuThirds[] = {4, 4, 3, 4};
    const float* roots = menu ? menuRoots : levelRoots;
    const float* thirds = menu ? menuThirds : levelThirds;
    // Measured from the buffer and not from b.length, so the overhang gets music too. With 16 s
    // the overhang opens a fifth bar on the first chord again, and the seam blends that chord with
    // itself; a length that is no multiple of 16 s would meet a different one.
    const float total = static_cast<float>(b.size()) / b.rate;
    for (int k = 0; static_cast<float>(k) * bar < total; ++k) {
        const float at = static_cast<float>(k) * bar, root = roots[k % 4], third = thirds[k % 4];
        note(b, at, bar - 0.2f, midi(root - 24.0f), 0.8f);
        for (float tone : {root, root + third, root + 7.0f})
            note(b, at, bar - 0.3f, midi(tone - 12.0f), 0.15f);
        // Semitones above the root. The eight steps run twice a bar, and 16 steps of 0.25 s fill
        // exactly the 4 s bar, so those three numbers change together.
        const float arp[] = {0, third, 7, 12, 7, third, 0, 7};
        for (int j = 0; j < 16; ++j)
            note(b, at + beat * static_cast<float>(j), 0.05f, midi(root + arp[j % 8]), 0.25f);
    }
}

// The loading panel's sounds: a soft three-note chime while it waits, and a short rise and fall as it
// comes and goes.
void loadingChime(Buffer& b) {
    const float s = std::min(1.0f, b.length / 1.2f);
    const float notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        note(b, 0.2f * s * static_cast<float>(i), 0.12f * s, midi(notes[i]), 0.6f);
}

// Like sweep but a bare sine with no click; the arch of the envelope starts and ends at silence,
// so neither end needs one.
void glide(Buffer& b, float from, float to) {
    double phase = 0.0;
    for (int i = 0; i < b.size(); ++i) {
        float u = b.at(i) / b.length;
        float f = from * std::pow(to / from, u);
        phase += twoPi * f / b.rate;
        float env = std::sin(pi * std::min(1.0f, u));
        b.out[i] += env * static_cast<float>(std::sin(phase));
    }
}

// The menu's entrance: a rising fanfare on a major chord.
void intro(Buffer& b) {
    const float s = std::min(1.0f, b.length / 1.5f);
    const float notes[] = {60, 67, 72};
    for (int i = 0; i < 3; ++i)
        note(b, 0.12f * s * static_cast<float>(i), 0.1f * s, midi(notes[i]), 0.8f);
    // Begins at 0.36 s, one 0.12 s step after the last single note, so the chord lands on the
    // beat.
    for (float tone : {72.0f, 76.0f, 79.0f})
        note(b, 0.36f * s, 0.6f * s, midi(tone), 0.45f);
}

void wind(Buffer& b, float cutoff, float hiss, float amount) {
    Lowpass body(cutoff, b.rate), sand(6000.0f, b.rate), sandLow(2500.0f, b.rate);
    // Drawn from the name's stream, so two places gust at different moments while each keeps its
    // own pattern.
    const float phaseA = b.rng.uniform() * twoPi, phaseB = b.rng.uniform() * twoPi;
    for (int i = 0; i < b.size(); ++i) {
        float t = b.at(i);
        // Stays between 0.2 and 1, from two slow waves of about 14 s and 5 s. It drives both the
        // loudness and the cut-off, so a stronger gust is brighter as well: a 250 Hz body moves
        // between 180 and 300 Hz.
        float gust = 0.6f + 0.25f * std::sin(twoPi * 0.07f * t + phaseA) +
                     0.15f * std::sin(twoPi * 0.19f * t + phaseB);
        body.set(cutoff * (0.6f + 0.6f * gust), b.rate);
        float x = b.rng.noise();
        float s = sand(x) - sandLow(x);
        b.out[i] += amount * gust * (3.0f * body(x) + hiss * s);
    }
}

void birds(Buffer& b) {
    // Short chirps in little groups at places the seed picks.
    for (float t = b.rng.uniform() * 2.0f; t < b.at(b.size()); t += 1.5f + 3.0f * b.rng.uniform()) {
        // Gives 2, 3 or 4 chirps, since uniform() stays below 1.
        const int chirps = 2 + static_cast<int>(b.rng.uniform() * 3.0f);
        const float base = 3000.0f + 2000.0f * b.rng.uniform();
        for (int c = 0; c < chirps; ++c) {
            // Chirps start 0.12 s apart and last under 0.11 s, so those of one group do not
            // overlap.
            const float at = t + 0.12f * static_cast<float>(c), dur = 0.06f + 0.05f * b.rng.uniform();
            double phase = 0.0;
            for (int i = b.index(at); i < b.index(at + dur); ++i) {
                float u = (b.at(i) - at) / dur;
                // u * dur is the time in seconds since the chirp began, so the trill runs at 40 Hz
                // however long the chirp is.
                float f =
                    base * (1.0f + 0.25f * std::sin(pi * u)) + 300.0f * std::sin(twoPi * 40.0f * u * dur);
                phase += twoPi * f / b.rate;
                b.out[i] += 0.25f * std::sin(pi * u) * static_cast<float>(std::sin(phase));
            }
        }
    }
}

// The ground is read from the name; a name with neither word gets the forest, a low quiet wind
// with birds over it. The birds draw after the wind, so altering the wind's draws moves them.
void ambience(Buffer& b, const std::string& n) {
    if (has(n, "desert")) {
        wind(b, 350.0f, 1.5f, 1.0f);
    } else if (has(n, "snow")) {
        wind(b, 500.0f, 0.6f, 1.2f);
    } else {
        wind(b, 250.0f, 0.2f, 0.6f);
        birds(b);
    }
}

void animal(Buffer& b, Kind k) {
    // Calls are placed as shares of the clip, so a shorter clip gives a quicker cry at the same
    // pitch.
    const float L = b.length;
    switch (k) {
    case Kind::deer:
        voice(b,
              {[](float u) { return 620.0f + 60.0f * std::sin(twoPi * 6.0f * u) - 150.0f * u; }, swell,
               1400.0f, 2600.0f, 400.0f, 0.1f},
              0.0f, L * 0.7f);
        break;
    case Kind::wolf:
        // A long, nearly pure howl: it swells slowly, climbs, holds and sinks away.
        voice(b,
              {[](float u) {
                   // The two pieces meet at 600 Hz when u is 0.3; changing one means changing the
                   // other, or the pitch jumps. The howl ends at 370 Hz.
                   return u < 0.3f ? 380.0f + 220.0f * u / 0.3f : 600.0f - 230.0f * (u - 0.3f) / 0.7f;
               },
               howl, 480.0f, 900.0f, 120.0f, 0.01f},
              0.0f, L);
        break;
    case Kind::boar:
        // Grunts start at 0, 0.3 and 0.6 of the clip and last 0.22 of it, which leaves a gap
        // between them and silence after 0.82.
        for (int g = 0; g < 3; ++g)
            voice(b, {[](float u) { return 95.0f - 20.0f * u; }, punch, 450.0f, 900.0f, 200.0f, 0.25f},
                  L * 0.3f * static_cast<float>(g), L * (0.3f * static_cast<float>(g) + 0.22f));
        break;
    case Kind::bear:
        // A deep, rough roar that bursts out and dies down, shaking as it goes.
        voice(b,
              {[](float u) { return 75.0f + 25.0f * std::sin(pi * u) + 10.0f * std::sin(twoPi * 30.0f * u); },
               roar, 280.0f, 650.0f, 160.0f, 0.6f},
              0.0f, L * 0.7f);
        break;
    case Kind::eagle:
        voice(b,
              {[](float u) { return 2600.0f - 800.0f * u + 120.0f * std::sin(twoPi * 14.0f * u); }, punch,
               3000.0f, 5000.0f, 900.0f, 0.2f},
              0.0f, L * 0.8f);
        break;
    default: // moose
        // Two nasal moans, each sliding down.
        for (int g = 0; g < 2; ++g)
            voice(b, {[](float u) { return 250.0f - 90.0f * u; }, moan, 900.0f, 1900.0f, 260.0f, 0.08f},
                  L * 0.45f * static_cast<float>(g), L * (0.45f * static_cast<float>(g) + 0.4f));
        break;
    }
}

void blip(Buffer& b) {
    const int to = b.index(0.12f);
    for (int i = 0; i < to; ++i) {
        float t = b.at(i);
        b.out[i] += std::sin(twoPi * 880.0f * t) * std::sin(pi * t / 0.12f);
    }
}

// Expects the lower-cased name, since some recipes look in it for more words, such as the ground
// or "menu".
void render(Buffer& b, Kind k, const std::string& n) {
    const int v = variant(n);
    switch (k) {
    case Kind::shot:
        shot(b, n);
        break;
    case Kind::whoosh:
        whoosh(b);
        break;
    case Kind::impact:
        impact(b);
        break;
    case Kind::reload:
        // Magazine out, magazine in, bolt back and home.
        clicks(b, {{0.05f, 0.8f}, {0.12f, 0.5f}, {0.5f, 1.0f}, {0.58f, 0.6f}, {0.8f, 0.9f}, {0.9f, 1.0f}},
               1800.0f);
        break;
    case Kind::bolt:
        clicks(b, {{0.05f, 0.9f}, {0.55f, 1.0f}}, 2000.0f);
        break;
    case Kind::dryClick:
        click(b, 0.003f, 2600.0f, 1.0f);
        break;
    case Kind::tink:
        tink(b, v);
        break;
    case Kind::step:
        step(b, n, v);
        break;
    case Kind::landing:
        landing(b);
        break;
    case Kind::hurt:
        hurt(b, v);
        break;
    case Kind::crouch:
        rustle(b, false);
        break;
    case Kind::standUp:
        rustle(b, true);
        break;
    case Kind::scopeOn:
        sweep(b, 400.0f, 1200.0f);
        break;
    case Kind::scopeOff:
        sweep(b, 1200.0f, 400.0f);
        break;
    case Kind::button:
        click(b, 0.002f, 1500.0f, 1.0f);
        break;
    case Kind::complete:
        jingle(b, true);
        break;
    case Kind::fail:
        jingle(b, false);
        break;
    case Kind::music:
        music(b, has(n, "menu"));
        break;
    case Kind::loading:
        loadingChime(b);
        break;
    case Kind::loadingIn:
        glide(b, 300.0f, 900.0f);
        break;
    case Kind::loadingOut:
        glide(b, 900.0f, 300.0f);
        break;
    case Kind::intro:
        intro(b);
        break;
    case Kind::ambience:
        ambience(b, n);
        break;
    case Kind::blip:
        blip(b);
        break;
    // Takes the six animal Kinds, which animal() tells apart.
    default:
        animal(b, k);
        break;
    }
}

// The one place that turns seconds into samples, so sampleCount and synthesize agree. NaN,
// infinite, zero and negative lengths fall back to the natural one; 0.3 s at 44100 gives 13230
// samples.
int countFor(Kind k, float length, int rate) {
    float seconds = std::isfinite(length) && length > 0.0f ? length : ownLength(k);
    seconds = std::min(seconds, ClipSynth::maximumLength);
    // At least one sample, so a tiny length cannot give an empty clip or a Buffer length of zero,
    // which recipes divide by.
    return std::max(1, static_cast<int>(std::lround(seconds * static_cast<float>(rate))));
}

} // namespace

// Out-of-range rates are pulled in, not refused, so the divisions by the rate cannot meet zero.
ClipSynth::ClipSynth(int sampleRate) : rate_(std::clamp(sampleRate, 8000, 192000)) {}

float ClipSynth::naturalLength(std::string_view name) {
    return ownLength(classify(lower(name)));
}

// Must name the same two Kinds as `loop` in synthesize: a clip reported here as looping needs its
// seam blended there.
bool ClipSynth::loops(std::string_view name) {
    Kind k = classify(lower(name));
    return k == Kind::ambience || k == Kind::music;
}

// The blip is returned only when no word matched, so it doubles as the sign of an unknown name.
bool ClipSynth::knows(std::string_view name) {
    return classify(lower(name)) != Kind::blip;
}

bool ClipSynth::isAmbience(std::string_view name) {
    return classify(lower(name)) == Kind::ambience;
}

bool ClipSynth::isAnimalCry(std::string_view name) {
    switch (classify(lower(name))) {
    case Kind::deer:
    case Kind::wolf:
    case Kind::boar:
    case Kind::bear:
    case Kind::eagle:
    case Kind::moose:
        return true;
    default:
        return false;
    }
}

// Built on the first call and kept until the program ends, so the reference stays valid. The
// lengths are the ones to ask for and may differ from the natural ones: the wolf has 1.5 s here
// and 2.5 s in ownLength. A name added here needs a word that classify knows.
const std::vector<std::pair<std::string, float>>& ClipSynth::gameClips() {
    static const std::vector<std::pair<std::string, float>> clips = {{"Ambience forest", 30.0f},
                                                                     {"Ambience snow", 30.0f},
                                                                     {"Ambience desert", 30.0f},
                                                                     {"BoltReady", 0.6f},
                                                                     {"BulletImpact", 0.8f},
                                                                     {"BulletWhoosh", 1.5f},
                                                                     {"CaseTink1", 0.2f},
                                                                     {"CaseTink2", 0.25f},
                                                                     {"Crouch", 0.4f},
                                                                     {"DryClick", 0.15f},
                                                                     {"Hurt1", 0.6f},
                                                                     {"Hurt2", 0.7f},
                                                                     {"Landing", 0.4f},
                                                                     {"LevelComplete", 2.5f},
                                                                     {"LevelFail", 2.5f},
                                                                     {"Reload", 2.0f},
                                                                     {"RifleShot", 1.4f},
                                                                     {"ScopeOff", 0.3f},
                                                                     {"ScopeOn", 0.3f},
                                                                     {"StandUp", 0.4f},
                                                                     {"Step1", 0.3f},
                                                                     {"Step2", 0.3f},
                                                                     {"Step3", 0.35f},
                                                                     {"Step grass1", 0.3f},
                                                                     {"Step grass2", 0.3f},
                                                                     {"Step grass3", 0.35f},
                                                                     {"Step snow1", 0.3f},
                                                                     {"Step snow2", 0.3f},
                                                                     {"Step snow3", 0.35f},
                                                                     {"Step sand1", 0.3f},
                                                                     {"Step sand2", 0.3f},
                                                                     {"Step sand3", 0.35f},
                                                                     {"Whitetail deer", 1.5f},
                                                                     {"Grey wolf", 1.5f},
                                                                     {"Wild boar", 1.5f},
                                                                     {"Brown bear", 1.5f},
                                                                     {"Eagle", 1.5f},
                                                                     {"Shiras moose", 1.5f},
                                                                     {"Mule deer", 1.5f},
                                                                     {"Red deer", 1.5f},
                                                                     {"Reindeer", 1.5f},
                                                                     {"Alaska moose", 1.5f},
                                                                     {"Great boar", 1.5f},
                                                                     {"Polar bear", 1.5f},
                                                                     {"ButtonClick", 0.08f},
                                                                     {"Music", 16.0f},
                                                                     {"Menu Music", 16.0f},
                                                                     {"Loading", 1.2f},
                                                                     {"LoadingIn", 0.5f},
                                                                     {"LoadingOut", 0.5f},
                                                                     {"MenuIntro", 1.5f}};
    return clips;
}

int ClipSynth::sampleCount(std::string_view name, float length) const {
    return countFor(classify(lower(name)), length, rate_);
}

// The order of the steps matters: recipe, then seam or fade, then levelling, so the peak is
// measured on the samples that are really returned.
std::vector<float> ClipSynth::synthesize(std::string_view name, float length) const {
    const std::string n = lower(name);
    const Kind kind = classify(n);
    const int count = countFor(kind, length, rate_);
    const bool loop = kind == Kind::ambience || kind == Kind::music;
    // A loop is made a little longer and its overhang faded into its start, so the seam does not click.
    const int overlap = loop ? std::min(count / 4, rate_ / 2) : 0;

    std::vector<float> out(static_cast<std::size_t>(count + overlap), 0.0f);
    // The length comes from the rounded count without the overhang, so positions taken as a share
    // of it fit the clip as returned.
    Buffer b{out, static_cast<float>(rate_), static_cast<float>(count) / static_cast<float>(rate_),
             Rng(hash(n))};
    render(b, kind, n);

    if (overlap > 0) {
        for (int i = 0; i < overlap; ++i) {
            float w = static_cast<float>(i) / static_cast<float>(overlap);
            // At i = 0 the weight is 0 and the first sample becomes out[count], the very one that
            // followed out[count - 1] when rendered, so the jump from end to start carries
            // straight on. By the end of the overlap the clip's own start has taken over.
            out[i] = out[i] * w + out[count + i] * (1.0f - w);
        }
        // Only after the blend, which still reads the overhang.
        out.resize(count);
    } else {
        // A short fade at the end: a sound cut by its length must not end in a click.
        const int fade = std::min(count / 4, rate_ / 200);
        for (int i = 0; i < fade; ++i)
            out[count - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }

    float peak = 0.0f;
    for (float s : out)
        peak = std::max(peak, std::abs(s));
    // A silent clip has no peak to divide by and is returned as it is.
    if (peak > 0.0f) {
        // The loudest sample lands exactly on the Kind's level, so the amplitudes inside a recipe
        // set only the balance between its layers: a shot that peaks at 1.8 is halved to 0.9.
        const float gain = level(kind) / peak;
        for (float& s : out)
            s *= gain;
    }
    return out;
}

} // namespace zeph
