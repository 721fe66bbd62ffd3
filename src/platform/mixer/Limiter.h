#pragma once
// The mixer's master limiter: it keeps the summed sound of every source below full scale however many loud
// sounds overlap, and turns the sound down instead of flattening it.
//
// A peak follower jumps up to every new peak at once, holds it a moment (so the gain does not ripple with
// each cycle of a low sound) and then falls back with the release time. While it stays
// under the knee the sound passes unchanged. Above, the gain brings the followed level onto a soft curve that
// rises ever more slowly towards the ceiling and never reaches it. On a rising edge the follower is the
// sample itself, so the edge is bent, never cut flat; after the peak the gain holds and recovers slowly,
// scaling the waveform whole. A burst of shots stays a burst of shots instead of a clipped square.
//
// Both channels of a frame share one gain, so the stereo picture does not move. The follower carries over
// from one call to the next, so consecutive blocks join without a step.
namespace zeph {

class Limiter {
public:
    // Up to this level sound passes unchanged.
    static constexpr float knee = 0.7f;
    // The level the output approaches and never reaches: about 1 dB of headroom under full scale.
    static constexpr float ceiling = 0.9f;
    // Seconds a peak is held before the followed level falls.
    static constexpr float holdTime = 0.03f;
    // Seconds for the followed level to fall about two thirds of the way back after a peak.
    static constexpr float releaseTime = 0.08f;

    explicit Limiter(int sampleRate);

    // Limits `frames` interleaved stereo frames in place; a sample that is not a number is made silent.
    void process(float* samples, int frames);
    // The output level of a steady sound of `level` (0 and up): itself up to the knee, then bending
    // towards the ceiling.
    static float curve(float level);
    // The gain on the sound now, 0..1 (1 when nothing was loud lately).
    float gain() const;

private:
    int hold_;            // frames a peak is held
    float fall_;          // share the followed level keeps from one frame to the next after the hold
    float follow_ = 0.0f; // followed peak level
    int held_ = 0;        // frames of hold left
};

} // namespace zeph
