#include "content/AnimalMeshes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

namespace zeph {

namespace {

constexpr float pi = 3.14159265f;

glm::vec4 shade(const glm::vec4& c, float f) {
    return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a};
}

glm::vec4 withAlpha(glm::vec4 c, float a) {
    c.a = a;
    return c;
}

float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / std::max(b - a, 1e-6f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Turns the normals of the vertices from `first` on away from `centre` (closed blobs).
void outward(MeshData& m, std::size_t first, const Vec3& centre) {
    for (std::size_t i = first; i < m.vertices.size(); ++i) {
        auto& v = m.vertices[i];
        if (glm::dot(v.normal, v.position - centre) < 0.0f) v.normal = -v.normal;
    }
}

// An ellipsoid of `radii` round `centre`, turned by `frame` (its columns the ellipsoid's x, y and z axes).
void ellipsoid(MeshData& m, const Vec3& centre, const Vec3& radii, const glm::mat3& frame, const glm::vec4& c,
               int slices = 8, int stacks = 5) {
    const std::size_t first = m.vertices.size();
    auto p = [&](int i, int k) {
        const float th = pi * static_cast<float>(k) / static_cast<float>(stacks);
        const float ph = 2.0f * pi * static_cast<float>(i) / static_cast<float>(slices);
        // The poles along z, so a long skull or snout is round at its ends.
        const Vec3 local(std::sin(th) * std::cos(ph) * radii.x, std::sin(th) * std::sin(ph) * radii.y,
                         std::cos(th) * radii.z);
        return centre + frame * local;
    };
    for (int k = 0; k < stacks; ++k)
        for (int i = 0; i < slices; ++i) {
            if (k == 0)
                m.addTriangle(p(i, 0), p(i + 1, 1), p(i, 1), c);
            else if (k == stacks - 1)
                m.addTriangle(p(i, k), p(i + 1, k), p(i, k + 1), c);
            else
                m.addQuad(p(i, k), p(i + 1, k), p(i + 1, k + 1), p(i, k + 1), c);
        }
    outward(m, first, centre);
}

// A tapered limb through a list of joints, `sides` faces round, radius blending from the first to the last.
void limb(MeshData& m, const std::vector<Vec3>& joints, float r0, float r1, int sides, const glm::vec4& c) {
    const auto n = joints.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n - 1);
        const float b = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        m.addPrism(joints[i], joints[i + 1], r0 + (r1 - r0) * a, r0 + (r1 - r0) * b, sides, c);
    }
}

// ---- species looks ----

// A ring of the body along its length: where (fraction of the box's length from the rump, -0.5, to the
// chest, 0.5), how wide and deep (fractions of the box's half width and height) and how far up (fraction of
// the box's height) it sits.
struct Ring {
    float z, width, depth, lift;
};

struct Look {
    std::array<Ring, 7> body;
    glm::vec4 belly;   // underside; alpha 0: the coat, lighter
    glm::vec4 legs;    // alpha 0: the coat, darker
    glm::vec4 feet;    // hooves or paws
    float thigh, shin; // leg radii, fractions of the box's width
    float neck;        // neck radius at the shoulders, fraction of the box's height
    bool paws;         // paws (wolf, bear) instead of hooves
};

const Look& lookOf(AnimalSpecies s) {
    static const Look deer{{{{-0.5f, 0.55f, 0.6f, 0.05f},
                             {-0.42f, 0.88f, 0.92f, 0.03f},
                             {-0.2f, 0.95f, 0.95f, 0.0f},
                             {0.0f, 0.9f, 0.88f, -0.01f},
                             {0.2f, 0.95f, 1.0f, 0.0f},
                             {0.4f, 0.9f, 1.0f, 0.04f},
                             {0.5f, 0.6f, 0.7f, 0.08f}}},
                           {0.93f, 0.9f, 0.84f, 1.0f},
                           {0.0f, 0.0f, 0.0f, 0.0f},
                           {0.12f, 0.1f, 0.09f, 1.0f},
                           0.12f,
                           0.05f,
                           0.28f,
                           false};
    static const Look moose{{{{-0.5f, 0.6f, 0.65f, 0.02f},
                              {-0.42f, 0.9f, 0.95f, 0.0f},
                              {-0.2f, 0.98f, 0.98f, 0.0f},
                              {0.0f, 0.98f, 1.0f, 0.02f},
                              {0.2f, 1.0f, 1.06f, 0.06f},
                              {0.38f, 0.98f, 1.16f, 0.12f},
                              {0.5f, 0.7f, 0.85f, 0.1f}}},
                            {0.0f, 0.0f, 0.0f, 0.0f},
                            {0.58f, 0.52f, 0.44f, 1.0f},
                            {0.15f, 0.13f, 0.11f, 1.0f},
                            0.12f,
                            0.055f,
                            0.36f,
                            false};
    // Deep and wedge-shaped, highest at the shoulders, hanging low between short legs.
    static const Look boar{{{{-0.5f, 0.62f, 0.75f, -0.12f},
                             {-0.4f, 0.9f, 1.05f, -0.12f},
                             {-0.2f, 0.98f, 1.2f, -0.12f},
                             {0.0f, 1.02f, 1.3f, -0.1f},
                             {0.2f, 1.04f, 1.42f, -0.06f},
                             {0.4f, 1.0f, 1.45f, -0.04f},
                             {0.5f, 0.82f, 1.2f, -0.04f}}},
                           {0.0f, 0.0f, 0.0f, 0.0f},
                           {0.16f, 0.13f, 0.11f, 1.0f},
                           {0.1f, 0.08f, 0.07f, 1.0f},
                           0.13f,
                           0.075f,
                           0.62f,
                           false};
    static const Look wolf{{{{-0.5f, 0.5f, 0.55f, 0.06f},
                             {-0.4f, 0.8f, 0.78f, 0.06f},
                             {-0.2f, 0.8f, 0.72f, 0.1f},
                             {0.0f, 0.86f, 0.86f, 0.04f},
                             {0.2f, 0.96f, 1.0f, 0.0f},
                             {0.4f, 0.92f, 1.0f, 0.0f},
                             {0.5f, 0.62f, 0.72f, 0.05f}}},
                           {0.86f, 0.84f, 0.78f, 1.0f},
                           {0.0f, 0.0f, 0.0f, 0.0f},
                           {0.2f, 0.19f, 0.18f, 1.0f},
                           0.15f,
                           0.07f,
                           0.34f,
                           true};
    static const Look bear{{{{-0.5f, 0.68f, 0.72f, 0.0f},
                             {-0.4f, 0.96f, 0.98f, 0.0f},
                             {-0.2f, 1.06f, 1.05f, 0.0f},
                             {0.0f, 1.06f, 1.05f, 0.01f},
                             {0.2f, 1.06f, 1.1f, 0.05f},
                             {0.38f, 1.0f, 1.16f, 0.1f},
                             {0.5f, 0.76f, 0.86f, 0.05f}}},
                           {0.0f, 0.0f, 0.0f, 0.0f},
                           {0.0f, 0.0f, 0.0f, 0.0f},
                           {0.12f, 0.09f, 0.07f, 1.0f},
                           0.17f,
                           0.13f,
                           0.42f,
                           true};
    switch (s) {
    case AnimalSpecies::moose:
        return moose;
    case AnimalSpecies::boar:
        return boar;
    case AnimalSpecies::wolf:
        return wolf;
    case AnimalSpecies::bear:
        return bear;
    default:
        return deer;
    }
}

// ---- the pose ----

struct Leg {
    float x, z; // hip in the model, at hip height
    bool front;
    float offset; // of its step in the cycle
};

// The stepping of one leg: its swing (degrees forward from hanging) and knee bend (degrees of tuck).
struct Step {
    float swing = 0.0f;
    float bend = 0.0f;
};

Step stepAt(float q, float amplitude, float duty, float tuck) {
    Step s;
    q -= std::floor(q);
    if (q < duty) {
        const float u = q / duty; // on the ground, pushed back under the body
        s.swing = amplitude * (1.0f - 2.0f * u);
    } else {
        const float u = (q - duty) / (1.0f - duty); // lifted and carried forward
        s.swing = -amplitude * std::cos(pi * u);
        s.bend = tuck * std::sin(pi * u);
    }
    return s;
}

// Where a leg's knee and foot go from its hip: the upper half swung by `upper` degrees (forward positive),
// the lower by `lower`.
void legJoints(const Vec3& hip, float length, float upper, float lower, Vec3& knee, Vec3& foot) {
    const float u = glm::radians(upper), l = glm::radians(lower);
    knee = hip + Vec3(0.0f, -std::cos(u), std::sin(u)) * (length * 0.5f);
    foot = knee + Vec3(0.0f, -std::cos(l), std::sin(l)) * (length * 0.5f);
}

class AnimalBuild {
public:
    AnimalBuild(const AnimalShape& shape, const AnimalPose& pose, const glm::vec4& color)
        : shape_(shape), pose_(pose), coat_(color), look_(lookOf(shape.species)) {
        ts_ = glm::max(shape.torsoSize, Vec3(0.05f));
        tc_ = shape.torsoCenter;
        r_ = std::max(shape.headRadius, 0.03f);
        s_ = pose.state;
        t_ = std::max(pose.time, 0.0f);
        dead_ = s_ == "Dead";
        belly_ = look_.belly.a > 0.0f ? withAlpha(look_.belly, coat_.a) : shade(coat_, 1.25f);
        legs_ = look_.legs.a > 0.0f ? withAlpha(look_.legs, coat_.a) : shade(coat_, 0.8f);
        back_ = shade(coat_, 0.82f);
    }

    // `headAt`, when given, asks only where the skull's centre goes: the legs are built (the feet set the
    // body's height) and the rest is skipped.
    MeshData quadruped(AnimalParts* parts, Vec3* headAt = nullptr) {
        const float fall = dead_ ? std::clamp(t_ / fallSeconds, 0.0f, 1.0f) : 0.0f;
        const float buckle = smooth(0.0f, 0.45f, fall);
        const float roll = fall < 0.3f ? 0.0f : std::pow((fall - 0.3f) / 0.7f, 2.0f); // gathers speed

        // The gait: the stride's phase and how far the legs swing.
        const bool run = s_ == "Run";
        float phase, amplitude;
        if (pose_.stridePhase >= 0.0f) {
            phase = pose_.stridePhase;
            amplitude = (run ? 40.0f : 24.0f) * std::clamp(pose_.groundSpeed / 0.6f, 0.0f, 1.0f);
        } else {
            phase = t_ * (run ? 3.0f : 1.6f);
            amplitude = s_ == "Walk" ? 24.0f : run ? 40.0f : 0.0f;
        }
        const float duty = run ? 0.4f : 0.62f;
        const float tuck = run ? 80.0f : 55.0f;

        // Body: pitched by the gallop, breathing at rest.
        float pitch = run ? 4.0f * std::sin(2.0f * pi * phase) * (amplitude / 40.0f) : 0.0f;
        Vec3 body = tc_;
        if (s_ == "Idle") body.y += ts_.y * 0.015f * std::sin(2.0f * pi * 0.5f * t_);
        if (s_ == "Jump") pitch = -12.0f * std::sin(pi * std::fmod(t_, 1.0f));
        const glm::mat3 bodyTurn =
            glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(pitch), Vec3(1, 0, 0)));

        MeshData m;
        // Legs first, so the feet can set the body's height.
        const float hipY = tc_.y - ts_.y * 0.12f;
        const float spread = std::max(ts_.x * 0.5f - look_.thigh * ts_.x * 1.1f, ts_.x * 0.15f);
        const float frontZ = tc_.z + ts_.z * 0.33f, hindZ = tc_.z - ts_.z * 0.34f;
        const Leg legs[4] = {{-spread, hindZ, false, 0.0f},
                             {-spread, frontZ, true, run ? 0.5f : 0.25f},
                             {spread, hindZ, false, run ? 0.1f : 0.5f},
                             {spread, frontZ, true, run ? 0.6f : 0.75f}};
        // Standing, a foreleg hangs straight and a hind leg bends a little at the hock; both reach the
        // ground.
        const float hindRest = -10.0f, hindLowerRest = 8.0f;
        const float footH = std::max(look_.shin * ts_.x * 1.2f, 0.03f);
        const float foreLength = std::max(hipY - footH, 0.05f);
        const float hindLength = foreLength / (0.5f * std::cos(glm::radians(hindRest)) +
                                               0.5f * std::cos(glm::radians(hindLowerRest)));
        const float thigh = look_.thigh * ts_.x, shin = look_.shin * ts_.x;
        std::vector<std::array<Vec3, 3>> joints;
        float lowest = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const Leg& leg = legs[i];
            // The knee tucks as far as the stride is long: none at a standstill.
            const float stride = std::clamp(amplitude / (run ? 40.0f : 24.0f), 0.0f, 1.0f);
            Step st = stepAt(phase + leg.offset, amplitude, duty, tuck * stride);
            float upper = st.swing + (leg.front ? 0.0f : hindRest);
            float lower = upper - st.bend + (leg.front ? 0.0f : hindLowerRest - hindRest);
            if (s_ == "Attack" && leg.front) upper += 22.0f, lower += 10.0f;
            if (s_ == "Jump") {
                const float j = std::sin(pi * std::fmod(t_, 1.0f));
                if (leg.front)
                    upper += 55.0f * j, lower -= 60.0f * j;
                else
                    upper -= 40.0f * j, lower -= 10.0f * j;
            }
            if (s_ == "IdleLeftLeg" && leg.front && leg.x < 0.0f) {
                const float raise = 0.6f + 0.4f * std::sin(2.0f * pi * 0.5f * t_);
                upper += 30.0f * raise, lower -= 85.0f * raise;
            }
            if (dead_) {
                // The knees give, and stay bent as it goes over.
                upper += (leg.front ? -15.0f : 15.0f) * buckle + (leg.front ? 10.0f : -10.0f) * roll;
                lower = upper - 60.0f * buckle;
            }
            // The hip rides with the body's pitch.
            const Vec3 hip = body + bodyTurn * (Vec3(leg.x, hipY, leg.z) - tc_);
            Vec3 knee, foot;
            legJoints(hip, leg.front ? foreLength : hindLength, upper, lower, knee, foot);
            lowest = std::min(lowest, foot.y - footH);
            joints.push_back({hip, knee, foot});
        }
        // Feet on the ground: the body rides as high as its lowest foot allows (it dips on a long stride),
        // and rises off the ground in a jump.
        const float lift = -lowest;
        for (std::size_t i = 0; i < joints.size(); ++i) {
            auto [hip, knee, foot] = joints[i];
            hip.y += lift, knee.y += lift, foot.y += lift;
            limb(m, {hip, knee}, thigh, shin * 1.15f, 5, i % 2 ? shade(legs_, 1.05f) : legs_);
            limb(m, {knee, foot}, shin * 1.1f, shin * 0.85f, 4, legs_);
            const glm::vec4 feet = withAlpha(look_.feet, coat_.a);
            if (look_.paws)
                ellipsoid(m, foot + Vec3(0.0f, -footH * 0.5f, shin * 0.6f),
                          Vec3(shin * 1.2f, footH * 0.6f, shin * 1.7f), glm::mat3(1.0f), feet, 6, 3);
            else
                m.addPrism(foot, foot + Vec3(0.0f, -footH, shin * 0.3f), shin * 0.95f, shin * 1.05f, 4, feet);
        }
        body.y += lift;
        // Hooves and paws are drawn round the foot: set the lowest of them exactly on the ground.
        float sole = 1e9f;
        for (const auto& v : m.vertices)
            sole = std::min(sole, v.position.y);
        const float jump = s_ == "Jump" ? ts_.y * 0.6f * std::sin(pi * std::fmod(t_, 1.0f)) : 0.0f;
        const float settle = jump - sole;
        for (auto& v : m.vertices)
            v.position.y += settle;
        body.y += settle;

        const std::size_t torsoFirst = m.vertices.size();
        if (!headAt) torso(m, body, bodyTurn);
        const std::size_t torsoEnd = m.vertices.size();
        if (!headAt) extras(m, body, bodyTurn);

        // Neck and head: down to the grass while eating, thrust forward in an attack, nodding on the move.
        const Vec3 neckBase = body + bodyTurn * Vec3(0.0f, ts_.y * 0.18f, ts_.z * 0.4f);
        Vec3 head = shape_.headCenter;
        head.y += body.y - tc_.y; // it rides with the body
        float nod = 0.0f;
        if (s_ == "Eat") {
            const Vec3 v = head - neckBase;
            const float reach = glm::length(v);
            const float down = std::clamp((r_ * 0.9f - neckBase.y) / std::max(reach, 1e-3f), -0.98f, 0.98f);
            const float from = std::atan2(v.y, std::hypot(v.x, v.z));
            const float to = std::asin(down);
            const float chew = 0.04f * std::sin(2.0f * pi * 1.2f * t_);
            const float angle = (from - to) + chew;
            head = neckBase + glm::mat3(glm::rotate(glm::mat4(1.0f), angle, Vec3(1, 0, 0))) * v;
            nod = glm::degrees(angle) * 0.8f;
        }
        if (s_ == "Attack") {
            head.z += ts_.z * 0.15f * std::abs(std::sin(2.0f * pi * 2.0f * t_));
            head.y -= r_ * 0.4f;
            nod = 15.0f;
        }
        if (amplitude > 0.0f && (s_ == "Walk" || run)) {
            head.y += r_ * 0.12f * std::sin(4.0f * pi * phase);
            if (run) nod = -6.0f + pitch;
        }
        if (dead_) {
            const Vec3 v = head - neckBase;
            const float angle = glm::radians(35.0f) * roll;
            head = neckBase + glm::mat3(glm::rotate(glm::mat4(1.0f), angle, Vec3(1, 0, 0))) * v;
            nod = 30.0f * roll;
        }
        if (headAt) {
            // The skull is drawn round `head` (its nod turns it about that point).
            *headAt = dead_ && roll > 0.0f ? Vec3(lyingOver(body, roll) * glm::vec4(head, 1.0f)) : head;
            return {};
        }
        const glm::vec4 neckColour = shape_.species == AnimalSpecies::boar ? shade(coat_, 0.9f) : coat_;
        m.addPrism(neckBase, head, look_.neck * ts_.y, r_ * 0.62f, 6, neckColour);
        const std::size_t headFirst = m.vertices.size();
        const glm::mat4 frame =
            glm::rotate(glm::translate(glm::mat4(1.0f), head), glm::radians(nod), Vec3(1, 0, 0));
        std::size_t skullEnd = 0;
        skull(m, frame, skullEnd);

        if (parts) {
            parts->torso = boundsOf(m, torsoFirst, torsoEnd);
            parts->head = boundsOf(m, headFirst, skullEnd);
        }
        if (dead_ && roll > 0.0f) {
            transformAll(m, lyingOver(body, roll));
            if (parts) {
                parts->torso = boundsOf(m, torsoFirst, torsoEnd);
                parts->head = boundsOf(m, headFirst, skullEnd);
            }
        }
        return m;
    }

    MeshData bird(AnimalParts* parts) {
        MeshData m;
        const Vec3 tc = tc_;
        const float bodyLength = ts_.z * 0.5f;
        const glm::vec4 dark = coat_, white{0.95f, 0.94f, 0.9f, coat_.a},
                        yellow{0.95f, 0.75f, 0.15f, coat_.a};
        // Flaps a while, then soars with the wings raised a little; folded once it falls.
        const float cycle = std::fmod(t_, 4.0f);
        const float flap = cycle < 1.6f ? 32.0f * std::sin(2.0f * pi * 2.2f * cycle) : 8.0f;
        const float beat = dead_ ? 75.0f : flap;
        const std::size_t torsoFirst = m.vertices.size();
        ellipsoid(m, tc, Vec3(ts_.y * 0.7f, ts_.y * 0.6f, bodyLength), glm::mat3(1.0f), dark);
        const std::size_t torsoEnd = m.vertices.size();
        // Tail: a white fan behind.
        const Vec3 tailRoot = tc + Vec3(0.0f, 0.0f, -bodyLength * 0.85f);
        m.addQuad(tailRoot + Vec3(-ts_.y * 0.25f, 0.0f, 0.0f), tailRoot + Vec3(ts_.y * 0.25f, 0.0f, 0.0f),
                  tailRoot + Vec3(ts_.y * 0.6f, -0.02f, -bodyLength * 0.7f),
                  tailRoot + Vec3(-ts_.y * 0.6f, -0.02f, -bodyLength * 0.7f), white);
        // Wings: an inner panel from the shoulder and an outer one with fingered tips, the outer bending
        // more.
        const float half = std::max(ts_.x * 0.5f, ts_.z * 1.3f); // each wing, wider than the body is long
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 shoulder = tc + Vec3(side * ts_.y * 0.5f, ts_.y * 0.25f, bodyLength * 0.15f);
            const float a = glm::radians(beat);
            const Vec3 outDir(side * std::cos(a), std::sin(a), 0.0f);
            const Vec3 elbow = shoulder + outDir * (half * 0.45f);
            const float b = glm::radians(beat * (dead_ ? 1.0f : 1.35f));
            const Vec3 tipDir(side * std::cos(b), std::sin(b), 0.0f);
            const Vec3 tip = elbow + tipDir * (half * 0.5f);
            const Vec3 chord(0.0f, 0.0f, bodyLength * 1.3f); // broad wings
            m.addQuad(shoulder + chord * 0.5f, elbow + chord * 0.45f, elbow - chord * 0.7f,
                      shoulder - chord * 0.5f, dark);
            m.addQuad(elbow + chord * 0.45f, tip + chord * 0.15f, tip - chord * 0.3f, elbow - chord * 0.7f,
                      shade(dark, 0.85f));
            for (int f = 0; f < 4; ++f) {
                const float z = 0.15f - 0.15f * static_cast<float>(f);
                const Vec3 base = tip + chord * z;
                const Vec3 end = base + tipDir * (half * 0.14f) + Vec3(0.0f, 0.0f, -bodyLength * 0.05f * f);
                m.addTriangle(base - chord * 0.06f, base + chord * 0.06f, end, shade(dark, 0.7f));
            }
        }
        // Yellow feet tucked under.
        for (float side : {-1.0f, 1.0f})
            m.addPrism(tc + Vec3(side * ts_.y * 0.25f, -ts_.y * 0.3f, -bodyLength * 0.1f),
                       tc + Vec3(side * ts_.y * 0.25f, -ts_.y * 0.75f, -bodyLength * 0.35f), ts_.y * 0.09f,
                       ts_.y * 0.06f, 4, yellow);
        // A white head and a hooked yellow beak.
        const Vec3 head = shape_.headCenter;
        m.addPrism(tc + Vec3(0.0f, ts_.y * 0.15f, bodyLength * 0.7f), head, ts_.y * 0.42f, r_ * 0.7f, 6,
                   white);
        const std::size_t headFirst = m.vertices.size();
        ellipsoid(m, head, Vec3(r_ * 0.75f, r_ * 0.8f, r_), glm::mat3(1.0f), white);
        const std::size_t headEnd = m.vertices.size();
        m.addPrism(head + Vec3(0.0f, 0.0f, r_ * 0.8f), head + Vec3(0.0f, -r_ * 0.45f, r_ * 1.8f), r_ * 0.35f,
                   0.0f, 4, yellow);
        for (float side : {-1.0f, 1.0f})
            m.addBox(head + Vec3(side * r_ * 0.55f, r_ * 0.2f, r_ * 0.5f), Vec3(r_ * 0.12f),
                     {0.1f, 0.08f, 0.05f, coat_.a});
        if (parts) {
            parts->torso = boundsOf(m, torsoFirst, torsoEnd);
            parts->head = boundsOf(m, headFirst, headEnd);
        }
        if (dead_) {
            // Nose down and rolled as it drops.
            const glm::mat4 r = glm::translate(glm::mat4(1.0f), tc) *
                                glm::mat4_cast(math::fromEuler({60.0f, 0.0f, 25.0f})) *
                                glm::translate(glm::mat4(1.0f), -tc);
            transformAll(m, r);
        }
        return m;
    }

    static constexpr float fallSeconds = 0.9f;

private:
    // A dead animal goes over onto its right side about its middle (`body`), which sinks all the way from
    // where the buckled legs left it to lying on the ground, half the body's width up; `roll` 0 to 1.
    glm::mat4 lyingOver(const Vec3& body, float roll) const {
        float widest = 0.0f;
        for (const Ring& ring : look_.body)
            widest = std::max(widest, ring.width);
        const float lyingHeight = widest * ts_.x * 0.5f;
        const Vec3 to(body.x + (body.y - lyingHeight) * 0.4f * roll, body.y + (lyingHeight - body.y) * roll,
                      body.z);
        return glm::translate(glm::mat4(1.0f), to) *
               glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f * roll), Vec3(0, 0, 1)) *
               glm::translate(glm::mat4(1.0f), -body);
    }

    static MeshBounds boundsOf(const MeshData& m, std::size_t first, std::size_t end) {
        MeshBounds b;
        if (first >= end) return b;
        b.min = b.max = m.vertices[first].position;
        for (std::size_t i = first; i < end; ++i)
            b.min = glm::min(b.min, m.vertices[i].position), b.max = glm::max(b.max, m.vertices[i].position);
        return b;
    }

    static void transformAll(MeshData& m, const glm::mat4& t) {
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(t)));
        for (auto& v : m.vertices) {
            v.position = Vec3(t * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(n * v.normal);
        }
    }

    // The torso: rings from rump to chest, closed at both ends; the back darker, the belly lighter.
    void torso(MeshData& m, const Vec3& body, const glm::mat3& turn) {
        constexpr int sides = 8;
        const auto& rings = look_.body;
        auto point = [&](const Ring& ring, int i) {
            const float a = 2.0f * pi * static_cast<float>(i) / sides + pi / sides;
            const Vec3 local(std::cos(a) * ring.width * ts_.x * 0.5f,
                             std::sin(a) * ring.depth * ts_.y * 0.5f + ring.lift * ts_.y, ring.z * ts_.z);
            return body + turn * local;
        };
        auto tone = [&](int i) {
            const float a = 2.0f * pi * (static_cast<float>(i) + 0.5f) / sides + pi / sides;
            const float up = std::sin(a);
            return up < -0.6f ? belly_ : up > 0.6f ? back_ : coat_;
        };
        const std::size_t first = m.vertices.size();
        for (std::size_t k = 0; k + 1 < rings.size(); ++k)
            for (int i = 0; i < sides; ++i)
                m.addQuad(point(rings[k], i), point(rings[k], i + 1), point(rings[k + 1], i + 1),
                          point(rings[k + 1], i), tone(i));
        const Ring& rump = rings.front();
        const Ring& chest = rings.back();
        const Vec3 rumpEnd = body + turn * Vec3(0.0f, rump.lift * ts_.y, (rump.z - 0.04f) * ts_.z);
        const Vec3 chestEnd = body + turn * Vec3(0.0f, chest.lift * ts_.y, (chest.z + 0.04f) * ts_.z);
        for (int i = 0; i < sides; ++i) {
            m.addTriangle(rumpEnd, point(rump, i + 1), point(rump, i), coat_);
            m.addTriangle(chestEnd, point(chest, i), point(chest, i + 1), coat_);
        }
        outward(m, first, body);
    }

    // What tells the species apart on the body: humps, bristles and tails.
    void extras(MeshData& m, const Vec3& body, const glm::mat3& turn) {
        auto at = [&](float x, float y, float z) {
            return body + turn * Vec3(x * ts_.x, y * ts_.y, z * ts_.z);
        };
        const glm::vec4 bristle = withAlpha(lookOf(AnimalSpecies::boar).legs, coat_.a);
        switch (shape_.species) {
        case AnimalSpecies::moose:
            // The hump over the shoulders and a short tail.
            ellipsoid(m, at(0.0f, 0.5f, 0.3f), Vec3(ts_.x * 0.28f, ts_.y * 0.22f, ts_.z * 0.2f), turn, back_);
            m.addPrism(at(0.0f, 0.3f, -0.5f), at(0.0f, 0.05f, -0.56f), ts_.x * 0.07f, ts_.x * 0.03f, 4,
                       back_);
            break;
        case AnimalSpecies::bear:
            ellipsoid(m, at(0.0f, 0.5f, 0.32f), Vec3(ts_.x * 0.3f, ts_.y * 0.2f, ts_.z * 0.18f), turn, coat_);
            m.addPrism(at(0.0f, 0.2f, -0.52f), at(0.0f, 0.1f, -0.56f), ts_.x * 0.06f, 0.0f, 4, back_);
            break;
        case AnimalSpecies::boar: {
            // A crest of bristles along the spine, tallest at the shoulders, and a thin tail with a tuft.
            for (int i = 0; i < 11; ++i) {
                const float f = static_cast<float>(i) / 10.0f;
                const float z = 0.5f - 0.75f * f;
                const float h = ts_.y * (0.2f - 0.12f * f);
                const Vec3 root = at(0.0f, 0.48f + 0.06f * (1.0f - f), z);
                m.addPrism(root, root + turn * Vec3(0.0f, h, -h * 0.4f), ts_.x * 0.07f, 0.0f, 3, bristle);
            }
            const Vec3 tail = at(0.0f, 0.3f, -0.52f);
            m.addPrism(tail, tail + Vec3(0.0f, -ts_.y * 0.5f, -ts_.z * 0.05f), ts_.x * 0.025f, ts_.x * 0.02f,
                       3, back_);
            m.addPrism(tail + Vec3(0.0f, -ts_.y * 0.45f, -ts_.z * 0.05f),
                       tail + Vec3(0.0f, -ts_.y * 0.65f, -ts_.z * 0.06f), ts_.x * 0.05f, 0.0f, 4, bristle);
            break;
        }
        case AnimalSpecies::wolf: {
            // A bushy tail hanging back and down, a pale tip.
            const Vec3 root = at(0.0f, 0.3f, -0.5f);
            const Vec3 mid = root + turn * Vec3(0.0f, -ts_.y * 0.35f, -ts_.z * 0.22f);
            const Vec3 end = mid + turn * Vec3(0.0f, -ts_.y * 0.55f, -ts_.z * 0.1f);
            const float tailWag = dead_ ? 0.0f : 0.04f * std::sin(2.0f * pi * 1.5f * t_);
            m.addPrism(root, mid + Vec3(tailWag, 0.0f, 0.0f), ts_.x * 0.16f, ts_.x * 0.32f, 6, back_);
            m.addPrism(mid + Vec3(tailWag, 0.0f, 0.0f), end + Vec3(tailWag * 2.0f, 0.0f, 0.0f), ts_.x * 0.32f,
                       ts_.x * 0.22f, 6, coat_);
            m.addPrism(end + Vec3(tailWag * 2.0f, 0.0f, 0.0f),
                       end + Vec3(tailWag * 2.0f, -ts_.y * 0.2f, 0.0f), ts_.x * 0.22f, 0.0f, 6,
                       shade(coat_, 0.5f));
            // The thick ruff round the shoulders.
            ellipsoid(m, at(0.0f, 0.15f, 0.42f), Vec3(ts_.x * 0.55f, ts_.y * 0.5f, ts_.z * 0.12f), turn,
                      back_);
            break;
        }
        case AnimalSpecies::deer:
        case AnimalSpecies::generic: {
            // A short tail, white beneath, flicking now and then.
            const float flick =
                shape_.species == AnimalSpecies::deer && !dead_ && std::fmod(t_, 3.0f) < 0.4f ? 0.6f : 0.0f;
            const Vec3 root = at(0.0f, 0.35f, -0.5f);
            m.addPrism(
                root,
                root + turn * Vec3(0.0f, -ts_.y * (0.35f - flick * 0.5f), -ts_.z * (0.08f + flick * 0.1f)),
                ts_.x * 0.1f, ts_.x * 0.05f, 4, shape_.species == AnimalSpecies::deer ? belly_ : back_);
            break;
        }
        default:
            break;
        }
    }

    // The head in its frame (origin at the skull's centre, z along the muzzle): skull, muzzle, ears, eyes and
    // the species' antlers or tusks. `skullEnd` is where the skull's vertices end.
    void skull(MeshData& m, const glm::mat4& frame, std::size_t& skullEnd) {
        const float r = r_;
        auto p = [&](float x, float y, float z) {
            return Vec3(frame * glm::vec4(x * r, y * r, z * r, 1.0f));
        };
        const glm::mat3 turn(frame);
        const glm::vec4 face = shade(coat_, 1.08f);
        const glm::vec4 nose{0.08f, 0.07f, 0.07f, coat_.a};
        const glm::vec4 eye{0.05f, 0.04f, 0.03f, coat_.a};
        const glm::vec4 bone{0.84f, 0.78f, 0.64f, coat_.a};
        const glm::vec4 ivory{0.93f, 0.9f, 0.8f, coat_.a};
        auto ears = [&](float x, float y, float z, float tipX, float tipY, float tipZ, float size,
                        int sides) {
            for (float side : {-1.0f, 1.0f})
                m.addPrism(p(side * x, y, z), p(side * tipX, tipY, tipZ), size * r, 0.0f, sides, back_);
        };
        auto eyes = [&](float x, float y, float z) {
            for (float side : {-1.0f, 1.0f})
                m.addBox(p(side * x, y, z), Vec3(r * 0.14f), eye);
        };
        switch (shape_.species) {
        case AnimalSpecies::moose: {
            ellipsoid(m, p(0, 0, 0), Vec3(0.62f, 0.66f, 0.8f) * r, turn, face);
            skullEnd = m.vertices.size();
            // The long broad muzzle, drooping to a bulbous nose, and the bell under the throat.
            m.addPrism(p(0, -0.05f, 0.4f), p(0, -0.5f, 1.75f), 0.55f * r, 0.48f * r, 6, face);
            ellipsoid(m, p(0, -0.55f, 1.75f), Vec3(0.52f, 0.42f, 0.36f) * r, turn, shade(coat_, 0.7f));
            m.addPrism(p(0, -0.55f, 0.1f), p(0, -1.5f, 0.0f), 0.12f * r, 0.05f * r, 4, back_);
            ears(0.45f, 0.45f, -0.3f, 0.95f, 0.75f, -0.55f, 0.2f, 4);
            eyes(0.5f, 0.2f, 0.3f);
            // Palms: a beam out to each side, a broad plate with points along its rim.
            for (float s : {-1.0f, 1.0f}) {
                const Vec3 base = p(s * 0.45f, 0.5f, -0.15f);
                const Vec3 beam = p(s * 1.1f, 0.75f, -0.15f);
                m.addPrism(base, beam, 0.12f * r, 0.1f * r, 5, bone);
                const Vec3 rim[] = {p(s * 1.1f, 0.85f, -0.45f), p(s * 2.0f, 1.35f, -0.55f),
                                    p(s * 2.45f, 1.75f, -0.1f), p(s * 2.1f, 1.5f, 0.45f),
                                    p(s * 1.2f, 0.95f, 0.3f)};
                for (int k = 0; k + 1 < 5; ++k)
                    m.addTriangle(beam, rim[k], rim[k + 1], bone);
                for (int k = 0; k < 4; ++k) {
                    const Vec3 a = rim[k], b = rim[k + 1];
                    const Vec3 tip = (a + b) * 0.5f + turn * Vec3(s * 0.35f * r, 0.45f * r, 0.0f);
                    m.addTriangle(a, b, tip, shade(bone, 0.92f));
                }
            }
            break;
        }
        case AnimalSpecies::boar: {
            ellipsoid(m, p(0, 0, 0), Vec3(0.62f, 0.68f, 0.85f) * r, turn, coat_);
            skullEnd = m.vertices.size();
            // A long wedge of a snout, down and forward, ending in the flat disc; tusks curling up beside it.
            m.addPrism(p(0, -0.05f, 0.5f), p(0, -0.55f, 1.95f), 0.55f * r, 0.32f * r, 6, coat_);
            m.addPrism(p(0, -0.55f, 1.95f), p(0, -0.6f, 2.1f), 0.33f * r, 0.33f * r, 8,
                       {0.55f, 0.42f, 0.4f, coat_.a});
            for (float s : {-1.0f, 1.0f}) {
                const Vec3 root = p(s * 0.32f, -0.6f, 1.3f);
                const Vec3 bend = p(s * 0.5f, -0.35f, 1.55f);
                m.addPrism(root, bend, 0.11f * r, 0.08f * r, 4, ivory);
                m.addPrism(bend, p(s * 0.55f, 0.05f, 1.45f), 0.08f * r, 0.0f, 4, ivory);
            }
            ears(0.35f, 0.5f, -0.25f, 0.6f, 1.0f, -0.45f, 0.2f, 3);
            eyes(0.45f, 0.2f, 0.4f);
            // The bristles run on up the neck to the crown.
            for (int i = 0; i < 3; ++i) {
                const Vec3 root = p(0, 0.55f, -0.2f - 0.35f * static_cast<float>(i));
                m.addPrism(root, root + turn * Vec3(0.0f, 0.45f * r, -0.2f * r), 0.14f * r, 0.0f, 3,
                           withAlpha(lookOf(AnimalSpecies::boar).legs, coat_.a));
            }
            break;
        }
        case AnimalSpecies::wolf: {
            ellipsoid(m, p(0, 0, 0), Vec3(0.62f, 0.6f, 0.72f) * r, turn, coat_);
            skullEnd = m.vertices.size();
            // The long narrow snout, pale beneath, a black nose; tall pointed ears.
            m.addPrism(p(0, -0.08f, 0.4f), p(0, -0.28f, 1.85f), 0.36f * r, 0.15f * r, 6, face);
            m.addPrism(p(0, -0.25f, 0.45f), p(0, -0.33f, 1.55f), 0.24f * r, 0.11f * r, 4, belly_);
            m.addBox(p(0, -0.27f, 1.85f), Vec3(0.2f * r), nose);
            ears(0.35f, 0.5f, -0.1f, 0.5f, 1.35f, -0.25f, 0.22f, 3);
            eyes(0.35f, 0.2f, 0.45f);
            break;
        }
        case AnimalSpecies::bear: {
            ellipsoid(m, p(0, 0, 0), Vec3(0.85f, 0.78f, 0.8f) * r, turn, coat_);
            skullEnd = m.vertices.size();
            // A short broad snout, lighter, and round ears on top.
            m.addPrism(p(0, -0.18f, 0.5f), p(0, -0.3f, 1.35f), 0.46f * r, 0.33f * r, 6, shade(coat_, 1.35f));
            m.addBox(p(0, -0.28f, 1.36f), Vec3(0.28f * r, 0.2f * r, 0.12f * r), nose);
            for (float s : {-1.0f, 1.0f})
                ellipsoid(m, p(s * 0.6f, 0.62f, -0.1f), Vec3(0.26f, 0.26f, 0.12f) * r, turn, back_, 6, 4);
            eyes(0.4f, 0.25f, 0.55f);
            break;
        }
        default: {
            // Deer (and the unnamed animal, without antlers): a fine muzzle and big ears.
            ellipsoid(m, p(0, 0, 0), Vec3(0.56f, 0.6f, 0.75f) * r, turn, face);
            skullEnd = m.vertices.size();
            m.addPrism(p(0, -0.1f, 0.4f), p(0, -0.35f, 1.55f), 0.4f * r, 0.22f * r, 6, face);
            m.addBox(p(0, -0.35f, 1.55f), Vec3(0.22f * r), nose);
            m.addPrism(p(0, -0.32f, 0.45f), p(0, -0.42f, 1.25f), 0.24f * r, 0.14f * r, 4, belly_);
            ears(0.4f, 0.4f, -0.2f, 1.05f, 0.85f, -0.35f, 0.22f, 4);
            eyes(0.42f, 0.18f, 0.45f);
            if (shape_.species != AnimalSpecies::deer) break;
            // Antlers: a beam curving up, back and then forward, points rising from it.
            for (float s : {-1.0f, 1.0f}) {
                const Vec3 b0 = p(s * 0.28f, 0.55f, -0.05f), b1 = p(s * 0.85f, 1.25f, -0.4f),
                           b2 = p(s * 1.2f, 1.8f, -0.1f), b3 = p(s * 0.95f, 2.15f, 0.5f);
                limb(m, {b0, b1, b2, b3}, 0.1f * r, 0.05f * r, 4, bone);
                m.addPrism(b1, b1 + turn * Vec3(0.0f, 0.7f * r, 0.3f * r), 0.07f * r, 0.0f, 4, bone);
                m.addPrism(b2, b2 + turn * Vec3(s * -0.1f * r, 0.65f * r, 0.15f * r), 0.06f * r, 0.0f, 4,
                           bone);
                m.addPrism(b0 + turn * Vec3(0.0f, 0.25f * r, 0.0f),
                           b0 + turn * Vec3(s * 0.1f * r, 0.55f * r, 0.5f * r), 0.05f * r, 0.0f, 3, bone);
            }
            break;
        }
        }
    }

    const AnimalShape& shape_;
    const AnimalPose& pose_;
    glm::vec4 coat_;
    const Look& look_;
    Vec3 ts_{0.0f}, tc_{0.0f};
    float r_ = 0.2f;
    std::string s_;
    float t_ = 0.0f;
    bool dead_ = false;
    glm::vec4 belly_{1.0f}, legs_{1.0f}, back_{1.0f};
};

} // namespace

AnimalSpecies AnimalMeshes::speciesOf(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
    if (has("moose") || has("elk")) return AnimalSpecies::moose;
    if (has("deer") || has("stag")) return AnimalSpecies::deer;
    if (has("boar") || has("hog")) return AnimalSpecies::boar;
    if (has("wolf")) return AnimalSpecies::wolf;
    if (has("bear")) return AnimalSpecies::bear;
    if (has("eagle")) return AnimalSpecies::eagle;
    return AnimalSpecies::generic;
}

const char* AnimalMeshes::meshId(AnimalSpecies species) {
    switch (species) {
    case AnimalSpecies::deer:
        return "Deer";
    case AnimalSpecies::moose:
        return "Moose";
    case AnimalSpecies::boar:
        return "Boar";
    case AnimalSpecies::wolf:
        return "Wolf";
    case AnimalSpecies::bear:
        return "Bear";
    case AnimalSpecies::eagle:
        return "Bird";
    default:
        return "Animal";
    }
}

glm::vec4 AnimalMeshes::coatOf(AnimalSpecies species) {
    switch (species) {
    case AnimalSpecies::deer:
        return {0.62f, 0.43f, 0.26f, 1.0f};
    case AnimalSpecies::moose:
        return {0.27f, 0.19f, 0.13f, 1.0f};
    case AnimalSpecies::boar:
        return {0.33f, 0.28f, 0.24f, 1.0f};
    case AnimalSpecies::wolf:
        return {0.56f, 0.54f, 0.5f, 1.0f};
    case AnimalSpecies::bear:
        return {0.38f, 0.24f, 0.13f, 1.0f};
    case AnimalSpecies::eagle:
        return {0.3f, 0.2f, 0.12f, 1.0f};
    default:
        return {0.45f, 0.32f, 0.2f, 1.0f};
    }
}

MeshData AnimalMeshes::build(const AnimalShape& shape, const AnimalPose& pose, const glm::vec4& color,
                             AnimalParts* parts) {
    AnimalBuild build(shape, pose, color);
    if (shape.bird || shape.species == AnimalSpecies::eagle) return build.bird(parts);
    return build.quadruped(parts);
}

Vec3 AnimalMeshes::headCentre(const AnimalShape& shape, const AnimalPose& pose) {
    const glm::vec4 anyCoat(1.0f);
    AnimalBuild build(shape, pose, anyCoat);
    if (shape.bird || shape.species == AnimalSpecies::eagle) {
        AnimalParts parts;
        build.bird(&parts);
        return (parts.head.min + parts.head.max) * 0.5f;
    }
    Vec3 head(0.0f);
    build.quadruped(nullptr, &head);
    return head;
}

} // namespace zeph
