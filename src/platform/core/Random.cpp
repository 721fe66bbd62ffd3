/*
 * Draws numbers from one shared generator with a fixed starting seed, so each draw shifts the
 * results of later ones.
 */
#include "platform/core/Random.h"

#include <random>

namespace zeph {

namespace {
std::mt19937& engine() {
    static std::mt19937 e(12345u);
    return e;
}
} // namespace

void Random::seed(std::uint32_t s) {
    engine().seed(s);
}

float Random::value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine());
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

int Random::range(int lo, int hi) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(engine());
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        // Points in the cube's corners are thrown away and redrawn, which keeps the density even;
        // scaling them inwards would not.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace zeph
