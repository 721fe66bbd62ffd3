// The animals as the levels build them, one model per species: what tells each apart; and for every kind, of
// whatever size, the hit zones inside the mesh's head and body, legs that step as fast as the animal goes,
// grazing and the fall on death.
#include "content/AnimalMeshes.h"
#include "content/GameMeshes.h"

#include "ShippedCatalog.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StrideCycle.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRegistry.h"
#include "platform/render/Renderer.h"
#include "scenes/AnimalBuilder.h"
#include "scenes/AnimalKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace zeph;
using zeph::test::shippedCatalog;

namespace {

const glm::vec4 coat{0.5f, 0.35f, 0.2f, 1.0f};

bool samePositions(const MeshData& a, const MeshData& b) {
    if (a.vertices.size() != b.vertices.size()) return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
        if (glm::distance(a.vertices[i].position, b.vertices[i].position) > 1e-4f) return false;
    return true;
}

Vec3 centreOf(const MeshBounds& b) {
    return (b.min + b.max) * 0.5f;
}

// How much of box a lies inside box b, as a fraction of a's volume.
float insideFraction(const MeshBounds& a, const MeshBounds& b) {
    const Vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    const Vec3 d = glm::max(hi - lo, Vec3(0.0f));
    const Vec3 s = glm::max(a.size(), Vec3(1e-6f));
    return (d.x * d.y * d.z) / (s.x * s.y * s.z);
}

// Every shipped kind, built as a level builds it, standing facing +z, each at its own spot 20 m along x so
// that a ray at one never meets another.
class SpeciesTest : public ::testing::Test {
protected:
    struct Built {
        const AnimalKind* kind;
        AnimalSpecies species;
        BuiltAnimal animal;
    };

    SpeciesTest() {
        GameMeshes::registerAll(registry);
        engine.beginBuild();
        for (const AnimalKind& kind : shippedCatalog().animals) {
            const bool bird = AnimalMeshes::speciesOf(kind.name) == AnimalSpecies::eagle;
            BuiltAnimal b = AnimalBuilder::buildBody(engine, nullptr, kind, bird ? "Eagle" : "Body", false);
            b.body->transform().setPosition({static_cast<float>(kinds.size()) * 20.0f, 0.0f, 0.0f});
            kinds.push_back({&kind, AnimalBuilder::speciesOf(kind, b.body->name), b});
        }
        // The first kind of each species stands for it where the species' look is tested.
        for (const Built& k : kinds)
            bodies.try_emplace(k.species, k.animal);
        engine.endBuild();
        engine.runFrames(2);
    }

    static Renderer& model(const BuiltAnimal& b) { return *b.body->find("Model")->get<Renderer>(); }
    Renderer& model(AnimalSpecies s) { return model(bodies.at(s)); }
    static AnimalShape shapeOf(const BuiltAnimal& b, AnimalSpecies s) {
        AnimalShape shape;
        EXPECT_TRUE(GameMeshes::animalShape(model(b).object(), shape));
        shape.species = s;
        shape.bird = s == AnimalSpecies::eagle;
        return shape;
    }
    AnimalShape shapeOf(AnimalSpecies s) { return shapeOf(bodies.at(s), s); }
    static AnimalShape shapeOf(const Built& k) { return shapeOf(k.animal, k.species); }
    // Every kind on four legs.
    std::vector<Built> beasts() const {
        std::vector<Built> out;
        for (const Built& k : kinds)
            if (k.species != AnimalSpecies::eagle) out.push_back(k);
        return out;
    }
    static MeshData mesh(const Built& k, const AnimalPose& pose = {}, AnimalParts* parts = nullptr) {
        return AnimalMeshes::build(shapeOf(k.animal, k.species), pose, model(k.animal).material.color, parts);
    }
    MeshData mesh(AnimalSpecies s, const AnimalPose& pose = {}, AnimalParts* parts = nullptr) {
        return AnimalMeshes::build(shapeOf(s), pose, model(s).material.color, parts);
    }

    Engine engine;
    MeshRegistry registry;
    std::vector<Built> kinds; // in the catalogue's order
    std::map<AnimalSpecies, BuiltAnimal> bodies;
};

const AnimalSpecies quadrupeds[] = {AnimalSpecies::deer, AnimalSpecies::moose, AnimalSpecies::boar,
                                    AnimalSpecies::wolf, AnimalSpecies::bear};
const AnimalSpecies everySpecies[] = {AnimalSpecies::deer, AnimalSpecies::moose, AnimalSpecies::boar,
                                      AnimalSpecies::wolf, AnimalSpecies::bear,  AnimalSpecies::eagle};

TEST(AnimalSpecies, KindAndBodyNamesPickTheSpeciesAndItsMesh) {
    struct Case {
        const char* name;
        AnimalSpecies species;
        const char* mesh;
    };
    const Case cases[] = {
        {"Shiras moose", AnimalSpecies::moose, "Moose"}, {"Whitetail deer", AnimalSpecies::deer, "Deer"},
        {"Wild boar", AnimalSpecies::boar, "Boar"},      {"Boar", AnimalSpecies::boar, "Boar"},
        {"Grey wolf", AnimalSpecies::wolf, "Wolf"},      {"Brown bear", AnimalSpecies::bear, "Bear"},
        {"Eagle", AnimalSpecies::eagle, "Bird"},         {"Hare", AnimalSpecies::generic, "Animal"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimalMeshes::speciesOf(c.name), c.species) << c.name;
        EXPECT_STREQ(AnimalMeshes::meshId(c.species), c.mesh) << c.name;
    }
    // A body called "Eagle" is the bird whatever its kind; a spawner's "Boar" of an unnamed kind is a boar.
    AnimalKind hare;
    hare.name = "Hare";
    EXPECT_EQ(AnimalBuilder::speciesOf(hare, "Eagle"), AnimalSpecies::eagle);
    EXPECT_EQ(AnimalBuilder::speciesOf(hare, "Boar"), AnimalSpecies::boar);
    EXPECT_EQ(AnimalBuilder::speciesOf(hare, "Body"), AnimalSpecies::generic);
}

TEST_F(SpeciesTest, EveryShippedKindShowsItsSpeciesMeshThroughTheRegistry) {
    ASSERT_EQ(bodies.size(), std::size(everySpecies)) << "a kind of each species ships";
    for (const Built& k : kinds) {
        SCOPED_TRACE(k.kind->name);
        Renderer& r = model(k.animal);
        EXPECT_EQ(r.mesh, AnimalMeshes::meshId(k.species));
        const MeshRegistry::Recipe* recipe = registry.find(r.mesh);
        ASSERT_NE(recipe, nullptr);
        EXPECT_TRUE(recipe->perFrame);
        EXPECT_TRUE(samePositions(recipe->build(r), mesh(k, GameMeshes::animalPose(r.object()))));
        EXPECT_NE(k.animal.body->get<StrideCycle>(), nullptr);
    }
}

// What a hunter tells the species apart by, read from the mesh's geometry and colours.
struct Features {
    bool antlers = false; // bone above the skull
    float antlerSpan = 0.0f;
    bool tusks = false;     // ivory near the snout
    float tailReach = 0.0f; // how far behind the body box, in body lengths
    float wingspan = 0.0f;  // across, in body lengths
};

bool near(const glm::vec4& a, const glm::vec3& b) {
    return glm::length(glm::vec3(a) - b) < 0.03f;
}

Features featuresOf(const MeshData& m, const AnimalShape& shape) {
    Features f;
    const float skullTop = shape.headCenter.y + shape.headRadius;
    const float boxBack = shape.torsoCenter.z - shape.torsoSize.z * 0.5f;
    const MeshBounds b = m.bounds();
    for (const auto& v : m.vertices) {
        if (near(v.color, {0.84f, 0.78f, 0.64f}) && v.position.y > skullTop) {
            f.antlers = true;
            f.antlerSpan = std::max(f.antlerSpan, 2.0f * std::abs(v.position.x));
        }
        if (near(v.color, {0.93f, 0.9f, 0.8f}) && v.position.z > shape.headCenter.z) f.tusks = true;
    }
    f.tailReach = (boxBack - b.min.z) / shape.torsoSize.z;
    f.wingspan = b.size().x / std::max(shape.torsoSize.z, 1e-3f);
    return f;
}

TEST_F(SpeciesTest, EachSpeciesCarriesWhatTellsItApart) {
    std::map<AnimalSpecies, Features> f;
    for (AnimalSpecies s : everySpecies)
        f[s] = featuresOf(mesh(s), shapeOf(s));
    using S = AnimalSpecies;
    // Antlers on the deer and the moose only, the moose's broad palms spreading far wider.
    for (AnimalSpecies s : everySpecies)
        EXPECT_EQ(f[s].antlers, s == S::deer || s == S::moose) << AnimalMeshes::meshId(s);
    EXPECT_GT(f[S::moose].antlerSpan, f[S::deer].antlerSpan * 1.5f);
    EXPECT_GT(f[S::moose].antlerSpan, shapeOf(S::moose).headRadius * 3.5f);
    // Tusks on the boar alone.
    for (AnimalSpecies s : everySpecies)
        EXPECT_EQ(f[s].tusks, s == S::boar) << AnimalMeshes::meshId(s);
    // The wolf's long bushy tail reaches well behind its body; the others' stay short.
    for (AnimalSpecies s : quadrupeds)
        if (s != S::wolf) {
            EXPECT_LT(f[s].tailReach, f[S::wolf].tailReach * 0.6f) << AnimalMeshes::meshId(s);
        }
    EXPECT_GT(f[S::wolf].tailReach, 0.25f);
    // The eagle is all wings: far wider than it is long, unlike any beast.
    EXPECT_GT(f[S::eagle].wingspan, 2.0f);
    for (AnimalSpecies s : quadrupeds)
        EXPECT_LT(f[s].wingspan, 1.0f) << AnimalMeshes::meshId(s);
}

TEST_F(SpeciesTest, TheBoarsBackBristlesTheBearIsTheBulkiestAndTheMooseHasAHump) {
    using S = AnimalSpecies;
    // Bristles: dark spikes along the spine, above the body box's top.
    auto spinePoints = [&](AnimalSpecies s) {
        const AnimalShape shape = shapeOf(s);
        const float top = shape.torsoCenter.y + shape.torsoSize.y * 0.5f;
        int n = 0;
        for (const auto& v : mesh(s).vertices)
            if (v.position.y > top + shape.torsoSize.y * 0.08f &&
                std::abs(v.position.z - shape.torsoCenter.z) < shape.torsoSize.z * 0.3f)
                ++n;
        return n;
    };
    EXPECT_GT(spinePoints(S::boar), 20) << "a crest of bristles on the boar's back";
    EXPECT_GT(spinePoints(S::moose), 0) << "the moose's hump";
    EXPECT_EQ(spinePoints(S::deer), 0) << "a smooth back on the deer";
    // The bear's build: the biggest bounds of the beasts after the moose's antlers are left out, and the
    // widest for its length.
    auto widthPerLength = [&](AnimalSpecies s) {
        const MeshBounds b = mesh(s).bounds();
        return b.size().x / b.size().z;
    };
    for (AnimalSpecies s : {S::deer, S::boar, S::wolf})
        EXPECT_GT(widthPerLength(S::bear), widthPerLength(s) * 1.2f) << AnimalMeshes::meshId(s);
}

TEST_F(SpeciesTest, EveryKindsHitZonesSitInItsMeshsHeadAndBody) {
    ASSERT_EQ(kinds.size(), shippedCatalog().animals.size());
    for (const Built& k : kinds) {
        SCOPED_TRACE(k.kind->name);
        const AnimalShape shape = shapeOf(k.animal, k.species);
        AnimalParts parts;
        mesh(k, {}, &parts);
        // The skull round the head sphere's centre and about its size.
        EXPECT_LT(glm::distance(centreOf(parts.head), shape.headCenter), shape.headRadius * 0.35f);
        EXPECT_GT(parts.head.size().y, shape.headRadius * 0.9f);
        EXPECT_LT(parts.head.size().y, shape.headRadius * 2.2f);
        // The torso where the body box is: mostly inside it and filling most of it.
        const MeshBounds box{shape.torsoCenter - shape.torsoSize * 0.5f,
                             shape.torsoCenter + shape.torsoSize * 0.5f};
        EXPECT_GT(insideFraction(parts.torso, box), 0.6f);
        if (k.species == AnimalSpecies::eagle) {
            // The bird's box spans its wings: the body sits in its middle and the wings reach its ends.
            EXPECT_LT(glm::distance(centreOf(parts.torso), shape.torsoCenter), shape.torsoSize.y * 0.5f);
            EXPECT_GE(mesh(k).bounds().size().x, shape.torsoSize.x * 0.95f);
        } else {
            EXPECT_GT(insideFraction(box, parts.torso), 0.6f);
        }
    }
}

TEST_F(SpeciesTest, AShotAtAnyKindsDrawnHeadMeetsItsHeadZoneAndAtItsBodyItsBody) {
    Physics::syncTransforms();
    for (const Built& k : kinds) {
        if (k.species == AnimalSpecies::eagle) continue; // a bird is shot out of the sky, not from the side
        SCOPED_TRACE(k.kind->name);
        const Transform& t = model(k.animal).object().transform();
        // From either side and from the front, 10 m off, at the drawn skull's middle and the drawn torso's.
        auto shoot = [&](const Vec3& at, const Vec3& from) {
            const Vec3 world = t.transformPoint(at);
            RayHit hit;
            EXPECT_TRUE(Physics::raycast(world + from * 10.0f, -from, hit, 20.0f));
            if (!hit.collider) return std::string("nothing");
            // The zone of this animal, not of a neighbour's.
            EXPECT_EQ(hit.collider->object().parent(), k.animal.body) << hit.collider->object().name;
            return hit.collider->object().tag;
        };
        AnimalParts parts;
        mesh(k, {}, &parts);
        for (const Vec3 from : {Vec3(1, 0, 0), Vec3(-1, 0, 0)}) {
            EXPECT_EQ(shoot(centreOf(parts.head), from), "Head");
            const std::string body = shoot(centreOf(parts.torso), from);
            EXPECT_TRUE(body == "AnimalBody" || body == "HitBox") << body;
        }
        EXPECT_EQ(shoot(centreOf(parts.head), Vec3(0, 0, 1)), "Head") << "from the front";
    }
}

TEST_F(SpeciesTest, LegsStepWithTheStrideAndStandStillWhenTheAnimalDoes) {
    for (const Built& s : beasts()) {
        SCOPED_TRACE(s.kind->name);
        auto walk = [&](float phase, float speed) { return mesh(s, {"Walk", 0.0f, 1.0f, phase, speed}); };
        // Standing in the walk state: the stride's phase moves nothing.
        EXPECT_TRUE(samePositions(walk(0.0f, 0.0f), walk(0.5f, 0.0f)));
        EXPECT_TRUE(samePositions(walk(0.3f, 0.0f), mesh(s, {"Idle", 0.0f, 1.0f, 0.3f, 0.0f})));
        // Going: the legs are elsewhere at every quarter of the stride, and back after a whole one.
        EXPECT_FALSE(samePositions(walk(0.0f, 3.0f), walk(0.25f, 3.0f)));
        EXPECT_FALSE(samePositions(walk(0.25f, 3.0f), walk(0.5f, 3.0f)));
        EXPECT_TRUE(samePositions(walk(0.1f, 3.0f), walk(0.1f + 1e-6f, 3.0f)));
        // Feet stay on the ground all through the stride.
        for (float p = 0.0f; p < 1.0f; p += 0.125f)
            EXPECT_NEAR(walk(p, 3.0f).bounds().min.y, 0.0f, 0.01f) << "phase " << p;
    }
}

// How far the forefeet travel over a stride: from the farthest ahead to the farthest behind that a foot is on
// the ground.
float strideLength(const std::function<MeshData(float)>& at, float middle) {
    float ahead = -1e9f, behind = 1e9f;
    for (float p = 0.0f; p < 1.0f; p += 0.02f)
        for (const auto& v : at(p).vertices)
            if (v.position.y < 0.03f && v.position.z > middle)
                ahead = std::max(ahead, v.position.z), behind = std::min(behind, v.position.z);
    return ahead - behind;
}

TEST_F(SpeciesTest, TheRunReachesFurtherThanTheWalkAndASlowWalkLessThanABriskOne) {
    for (const Built& s : beasts()) {
        SCOPED_TRACE(s.kind->name);
        const float middle = shapeOf(s).torsoCenter.z;
        const float slow = strideLength(
            [&](float p) {
                return mesh(s, {"Walk", 0.0f, 1.0f, p, 0.2f});
            },
            middle);
        const float brisk = strideLength(
            [&](float p) {
                return mesh(s, {"Walk", 0.0f, 1.0f, p, 3.0f});
            },
            middle);
        const float run = strideLength(
            [&](float p) {
                return mesh(s, {"Run", 0.0f, 1.0f, p, 10.0f});
            },
            middle);
        EXPECT_GT(brisk, slow * 1.2f);
        EXPECT_GT(run, brisk * 1.2f);
    }
}

TEST_F(SpeciesTest, AGrazingAnimalPutsItsMuzzleDownToTheGrass) {
    for (const Built& s : beasts()) {
        SCOPED_TRACE(s.kind->name);
        const AnimalShape shape = shapeOf(s);
        AnimalParts standing, grazing;
        mesh(s, {"Idle", 0.0f, 1.0f}, &standing);
        mesh(s, {"Eat", 0.5f, 1.0f}, &grazing);
        EXPECT_LT(grazing.head.max.y, standing.head.max.y - shape.headRadius);
        EXPECT_LT(grazing.head.min.y, shape.headRadius) << "near the ground";
        EXPECT_GT(grazing.head.min.y, -0.02f) << "not through it";
    }
}

// The cheap question the head zone asks each frame gets the answer the drawn mesh gives, in every pose.
TEST_F(SpeciesTest, TheHeadCentreIsWhereTheWholeMeshDrawsTheSkull) {
    const AnimalPose poses[] = {
        {"Idle", 0.7f, 1.0f},
        {"Eat", 0.0f, 1.0f},
        {"Eat", 1.3f, 1.0f},
        {"Walk", 0.0f, 1.0f, 0.3f, 2.0f},
        {"Run", 0.0f, 1.0f, 0.6f, 9.0f},
        {"Run", 0.4f, 1.0f},
        {"IdleLeftLeg", 0.5f, 1.0f},
        {"Attack", 0.2f, 1.0f},
        {"Jump", 0.4f, 1.0f},
        {"Dead", 0.2f, 1.0f},
        {"Dead", 1.5f, 1.0f},
    };
    for (AnimalSpecies s : everySpecies) {
        const AnimalShape shape = shapeOf(s);
        for (const AnimalPose& pose : poses) {
            SCOPED_TRACE(std::string(AnimalMeshes::meshId(s)) + " " + pose.state + " at " +
                         std::to_string(pose.time));
            AnimalParts parts;
            mesh(s, pose, &parts);
            EXPECT_LT(glm::distance(AnimalMeshes::headCentre(shape, pose), centreOf(parts.head)),
                      shape.headRadius * 0.15f);
        }
    }
}

// Standing, walking, running, grazing, on the alert with a foreleg raised and attacking: a shot from the
// side at the middle of the skull the renderer draws meets the "Head" zone, and the mesh's build, read
// from the zones, stays as it was at rest.
TEST_F(SpeciesTest, AShotAtTheDrawnHeadMeetsTheHeadZoneInEveryPose) {
    struct State {
        const char* name;
        float speed; // metres per second the body goes forward
    };
    const State states[] = {{"Idle", 0.0f}, {"Walk", 2.0f},        {"Run", 9.0f},
                            {"Eat", 0.0f},  {"IdleLeftLeg", 0.0f}, {"Attack", 0.0f}};
    for (AnimalSpecies s : quadrupeds) {
        const AnimalShape atRest = shapeOf(s);
        BuiltAnimal& animal = bodies.at(s);
        Transform& body = animal.body->transform();
        for (const State& state : states) {
            SCOPED_TRACE(std::string(AnimalMeshes::meshId(s)) + " " + state.name);
            animal.animator->setTrigger(state.name);
            for (int frame = 0; frame < 40; ++frame) {
                body.setPosition(body.position() + Vec3(0.0f, 0.0f, state.speed / 60.0f));
                engine.runFrames(1);
            }
            ASSERT_EQ(animal.animator->currentState(), state.name);
            const AnimalShape shape = shapeOf(s);
            EXPECT_LT(glm::distance(shape.headCenter, atRest.headCenter), 1e-3f) << "the build moved";
            AnimalParts parts;
            AnimalMeshes::build(shape, GameMeshes::animalPose(model(s).object()), model(s).material.color,
                                &parts);
            const Vec3 at = model(s).object().transform().transformPoint(centreOf(parts.head));
            Physics::syncTransforms();
            RayHit hit;
            ASSERT_TRUE(Physics::raycast(at + Vec3(10.0f, 0.0f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f), hit, 20.0f));
            EXPECT_EQ(hit.collider->object().tag, "Head");
        }
    }
}

TEST_F(SpeciesTest, ADeadAnimalBucklesFallsOnItsSideAndThenLiesStill) {
    for (const Built& s : beasts()) {
        SCOPED_TRACE(s.kind->name);
        AnimalParts standing;
        mesh(s, {}, &standing);
        auto torso = [&](float t) {
            AnimalParts parts;
            mesh(s, {"Dead", t, 1.0f}, &parts);
            return parts.torso;
        };
        // The shot lands before it drops; then its body goes down over most of a second, never rising.
        EXPECT_GT(centreOf(torso(0.0f)).y, centreOf(standing.torso).y * 0.95f);
        float last = 1e9f;
        for (float t = 0.0f; t <= 1.2f; t += 0.1f) {
            const float middle = centreOf(torso(t)).y;
            EXPECT_LE(middle, last + 0.005f) << "at " << t << " s";
            last = middle;
        }
        EXPECT_LT(centreOf(torso(0.6f)).y, centreOf(standing.torso).y * 0.9f) << "well on its way down";
        // On the ground, on its side: the body lower than it stood and lying wider than it is high.
        const MeshData lying = mesh(s, {"Dead", 1.5f, 1.0f});
        const MeshBounds down = torso(1.5f);
        EXPECT_NEAR(down.min.y, 0.0f, standing.torso.size().x * 0.1f) << "lying on the ground";
        EXPECT_LT(centreOf(down).y, centreOf(standing.torso).y * 0.7f);
        EXPECT_GT(down.size().y, standing.torso.size().x * 0.8f) << "its width now stands up";
        EXPECT_GT(lying.bounds().size().x, lying.bounds().size().y * 0.8f);
        EXPECT_TRUE(samePositions(lying, mesh(s, {"Dead", 3.0f, 1.0f}))) << "and still";
    }
}

TEST_F(SpeciesTest, AShotEaglesStoppedAnimatorFoldsItsWings) {
    // The controller fires "Dead" and disables the bird's animator in one go, so the state never changes.
    BuiltAnimal& eagle = bodies.at(AnimalSpecies::eagle);
    const float flying = registry.find("Bird")->build(model(AnimalSpecies::eagle)).bounds().size().x;
    eagle.animator->setTrigger("Dead");
    eagle.animator->setEnabled(false);
    const MeshBounds falling = registry.find("Bird")->build(model(AnimalSpecies::eagle)).bounds();
    EXPECT_LT(falling.size().x, flying * 0.7f);
}

} // namespace
