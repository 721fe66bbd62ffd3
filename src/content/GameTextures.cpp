/*
 * Paints the tiling surface textures in code, from seeded value noise. A recipe pairs a name with
 * a function from u, v to a colour multiplier, and paint() runs that function over the pixels. The
 * recipe functions blend fbm(), streaks() and noise(), which all rest on lattice(). Whole-number
 * cell counts make opposite edges meet, and fixed seeds make every run give the same picture.
 */
#include "content/GameTextures.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace zeph {

namespace {

// Value noise that wraps every `px` cells across and `py` cells down, so a texture built from it tiles.
float lattice(int x, int y, int px, int py, std::uint32_t seed) {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with px 4 becomes 3.
    x = ((x % px) + px) % px;
    y = ((y % py) + py) % py;
    // Unsigned arithmetic wraps on overflow, which the hash relies on; signed overflow would be
    // undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits give 0 to 1, both ends included.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// u, v in 0..1 across the texture; `px` cells across it and `py` down (unequal ones stretch it).
float noise(float u, float v, int px, int py, std::uint32_t seed) {
    const float x = u * static_cast<float>(px), y = v * static_cast<float>(py);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Smoothstep flattens the slope at cell borders, which would otherwise show as creases.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    // In the last cell ix + 1 equals px, which lattice() wraps to 0, so the right edge blends into
    // the left.
    const float a = lattice(ix, iy, px, py, seed), b = lattice(ix + 1, iy, px, py, seed);
    const float c = lattice(ix, iy + 1, px, py, seed), d = lattice(ix + 1, iy + 1, px, py, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

float noise(float u, float v, int period, std::uint32_t seed) {
    return noise(u, v, period, period, seed);
}

// Octaves from `period` up, each twice as fine and half as strong; 0..1.
float fbm(float u, float v, int period, int octaves, std::uint32_t seed) {
    float sum = 0.0f, weight = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Doubling the period keeps it whole, so every octave still tiles; the seed offset keeps
        // octaves from repeating one another.
        sum += weight * noise(u, v, period << i, seed + static_cast<std::uint32_t>(i) * 101u);
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the weights used brings the sum back to 0..1: three octaves total 0.875. At
    // least one octave is needed, or this divides zero by zero.
    return sum / total;
}

// Noise stretched along v (strands, furrows): `across` cells in u, `along` in v, with a finer octave.
float streaks(float u, float v, int across, int along, std::uint32_t seed) {
    // The weights add up to 1, so the result stays in 0..1.
    return 0.65f * noise(u, v, across, along, seed) + 0.35f * noise(u, v, across * 2, along * 2, seed + 5u);
}

using Texel = std::function<glm::vec3(float u, float v)>;

// Texels are multipliers around 1 (see TextureRegistry): 1 is stored as mid grey.
TextureData paint(const Texel& texel) {
    TextureData t;
    t.width = t.height = GameTextures::size;
    t.rgba.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t.width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t.height);
            // Halving leaves headroom for brightening: 1 becomes 0.5 and is stored as 128, while
            // multipliers of 2 or more saturate at 255.
            const glm::vec3 c = glm::clamp(texel(u, v) * 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
            p[3] = 255;
        }
    return t;
}

glm::vec3 grass(float u, float v) {
    const float patches = fbm(u, v, 4, 3, 11u);
    const float blades = streaks(u, v, 64, 16, 12u);
    const float clumps = noise(u, v, 16, 13u);
    // Patches also raise the brightness, so the dry ones come out lighter as well as yellower.
    float shade = 0.72f + 0.45f * patches + 0.35f * (blades - 0.5f) + 0.15f * (clumps - 0.5f);
    // Dry patches lean yellow, lush ones blue-green.
    const glm::vec3 hue = glm::mix(glm::vec3(0.92f, 1.0f, 1.08f), glm::vec3(1.12f, 1.04f, 0.8f), patches);
    return hue * shade;
}

glm::vec3 snow(float u, float v) {
    const float drifts = fbm(u, v, 4, 4, 21u);
    // Reads the lattice without blending, so a sparkle is a hard-edged square; about 1.5% of the
    // cells pass the 0.985 threshold.
    const float sparkle = lattice(static_cast<int>(u * 128.0f), static_cast<int>(v * 128.0f), 128, 128, 22u);
    float shade = 0.9f + 0.16f * drifts + (sparkle > 0.985f ? 0.12f : 0.0f);
    // Hollows between drifts take the sky's blue.
    const glm::vec3 hue = glm::mix(glm::vec3(0.94f, 0.97f, 1.06f), glm::vec3(1.0f), drifts);
    return hue * shade;
}

glm::vec3 sand(float u, float v) {
    const float warp = fbm(u, v, 4, 3, 31u);
    // Twelve whole waves down v make the ripples tile; the warp, which tiles itself, bends them by
    // shifting the phase up to three waves.
    const float ripple = 0.5f + 0.5f * std::sin((v * 12.0f + warp * 3.0f) * 6.2831853f);
    const float grain = noise(u, v, 64, 32u);
    const float shade = 0.86f + 0.16f * ripple + 0.12f * (grain - 0.5f) + 0.1f * (warp - 0.5f);
    return glm::vec3(1.02f, 1.0f, 0.96f) * shade;
}

glm::vec3 fur(float u, float v, float contrast, std::uint32_t seed) {
    const float strands = streaks(u, v, 48, 6, seed);
    const float tufts = fbm(u, v, 4, 3, seed + 1u);
    // Both terms are centred on 0, so contrast changes the strands' strength without moving the
    // average far from 1.
    const float shade = 1.0f + contrast * (strands - 0.5f) + 0.3f * (tufts - 0.5f);
    return glm::vec3(shade);
}

glm::vec3 bark(float u, float v) {
    const float furrows = streaks(u, v, 16, 2, 51u);
    const float grain = fbm(u, v, 8, 3, 52u);
    float shade = 0.7f + 0.6f * furrows + 0.2f * (grain - 0.5f);
    // The cut is a sudden step, giving cracks a sharp edge: at furrows 0.3 and middling grain the
    // shade drops from 0.88 to about 0.53.
    if (furrows < 0.3f) shade *= 0.6f; // the deep cracks
    return glm::vec3(shade);
}

glm::vec3 foliage(float u, float v) {
    const float leaves = fbm(u, v, 8, 3, 61u);
    const float light = noise(u, v, 4, 62u);
    float shade = 0.55f + 0.9f * leaves;
    if (leaves < 0.38f) shade *= 0.55f; // the shadowed gaps between clusters
    return glm::mix(glm::vec3(0.95f, 1.0f, 0.95f), glm::vec3(1.06f, 1.04f, 0.9f), light) * shade;
}

glm::vec3 rock(float u, float v) {
    const float grain = fbm(u, v, 8, 4, 71u);
    // Distance from the noise's middle value; the small values lie along its contour line, which
    // draws thin winding cracks instead of blobs.
    const float crack = std::abs(fbm(u, v, 4, 3, 72u) - 0.5f);
    float shade = 0.75f + 0.5f * grain;
    if (crack < 0.02f) shade *= 0.55f;
    return glm::vec3(shade);
}

struct Recipe {
    const char* name;
    Texel texel;
};

// Built on the first call and shared by names(), make() and registerAll(), so a new entry here
// reaches all three.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> list{
        {"Ground_Grass", grass},
        {"Ground_Snow", snow},
        {"Ground_Sand", sand},
        {"Fur", [](float u, float v) { return fur(u, v, 0.45f, 41u); }},
        {"Fur_Dark", [](float u, float v) { return fur(u, v, 0.7f, 43u) * 0.8f; }},
        {"Bark", bark},
        {"Foliage", foliage},
        {"Rock", rock},
    };
    return list;
}

} // namespace

std::vector<std::string> GameTextures::names() {
    std::vector<std::string> out;
    for (const Recipe& r : recipes())
        out.emplace_back(r.name);
    return out;
}

// An unknown name gives a default-constructed TextureData.
TextureData GameTextures::make(const std::string& name) {
    for (const Recipe& r : recipes())
        if (name == r.name) return paint(r.texel);
    return {};
}

void GameTextures::registerAll(TextureRegistry& registry) {
    for (const Recipe& r : recipes()) {
        const std::string name = r.name;
        // The name is captured by value because the loop's string is gone once the iteration ends;
        // painting waits until the registry calls the function.
        registry.add(name, [name] { return make(name); });
    }
}

} // namespace zeph
