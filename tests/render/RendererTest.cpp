/*
 * Checks how a Renderer holds its materials: the first as a value of its own, the others in a list
 * after it, and beside them a shared pointer to the asset the first one came from. The tests build
 * scene objects in the fixture's Engine, add a renderer, then change or copy it and read the
 * materials back. A copy must own its materials yet point at the same asset, and a skinned
 * renderer must be found as a plain one.
 */
#include "platform/render/Renderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/SkinnedRenderer.h"

#include <gtest/gtest.h>

using namespace zeph;

namespace {

// GoogleTest builds a new fixture for each test, so no scene object is left over from the test
// before.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() { Log::setEcho(false); }
    Engine engine;
};

TEST_F(RendererTest, CopiesOfATemplateEachHaveTheirOwnMaterials) {
    // Held as const, so the edits below can reach only a renderer's own material values, not the
    // asset.
    auto bodyAsset =
        std::make_shared<const Material>(Material{"Standard", {0.45f, 0.32f, 0.2f, 1.0f}, "deer"});
    SceneObject& deer = engine.createObject("deer template");
    Renderer& original = deer.add<Renderer>(bodyAsset);
    original.mesh = "deer";
    // The first extra material is slot 1, slot 0 being the one taken from bodyAsset, so
    // materialAt(1) below is the antlers.
    original.extraMaterials.push_back(Material{"Standard", {0.1f, 0.1f, 0.1f, 1.0f}, "antlers"});

    Renderer* a = engine.copyOf(deer, {5, 0, 0}, Quat{1, 0, 0, 0}).get<Renderer>();
    Renderer* b = engine.copyOf(deer, {9, 0, 0}, Quat{1, 0, 0, 0}).get<Renderer>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->mesh, "deer");
    EXPECT_EQ(a->materials(), original.materials());

    // One animal glows in the infrared view and its texture scrolls; nobody else changes.
    a->material.shader = "Mobile/Particles/Additive";
    a->material.mainTextureOffset = {0.25f, 0.0f};
    a->materialAt(1).color.a = 0.5f;
    EXPECT_EQ(b->material.shader, "Standard");
    EXPECT_EQ(b->material.mainTextureOffset, glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(b->materialAt(1).color.a, 1.0f);
    EXPECT_EQ(original.material.shader, "Standard");
    // The asset they came from is shared and untouched.
    EXPECT_EQ(a->sharedMaterial, bodyAsset);
    EXPECT_EQ(b->sharedMaterial, bodyAsset);
    EXPECT_EQ(bodyAsset->shader, "Standard");
}

TEST_F(RendererTest, MaterialSlotsListInOrder) {
    Renderer& r = engine.createObject("rock").add<Renderer>();
    EXPECT_EQ(r.materialCount(), 1);
    EXPECT_EQ(r.material, Material{});

    Material moss{"Terrain", {0.2f, 0.4f, 0.1f, 1.0f}, "moss", {0, 0}, {4, 4}};
    Material stone{"Standard", {0.5f, 0.5f, 0.5f, 1.0f}, "stone"};
    r.setMaterials({stone, moss});
    EXPECT_EQ(r.materialCount(), 2);
    EXPECT_EQ(r.material, stone);
    EXPECT_EQ(r.materialAt(1), moss);
    EXPECT_EQ(r.materials(), (std::vector<Material>{stone, moss}));

    // An empty list drops moss and puts a default Material in slot 0, so the count goes from 2 to
    // 1, not to 0.
    r.setMaterials({});
    EXPECT_EQ(r.materialCount(), 1) << "a renderer always has a first material";
    EXPECT_EQ(r.material, Material{});
}

TEST_F(RendererTest, ASkinnedRendererIsARendererAndItsCopyFollowsItsOwnBones) {
    SceneObject& animal = engine.createObject("animal");
    SceneObject& hips = engine.createObject("hips", &animal);
    SkinnedRenderer& skin = animal.add<SkinnedRenderer>(Material{"Standard", {1, 1, 1, 1}});
    skin.rootBone = &hips;
    EXPECT_EQ(animal.getInChildren<Renderer>(), &skin);
    EXPECT_EQ(skin.material.shader, "Standard");

    SceneObject& copy = engine.copyOf(animal);
    auto* copied = copy.get<SkinnedRenderer>();
    ASSERT_NE(copied, nullptr);
    // A pointer copied as it stood would still name the first animal's hips, and the copy would
    // follow the wrong skeleton.
    EXPECT_EQ(copied->rootBone.get(), copy.find("hips"));
    EXPECT_NE(copied->rootBone.get(), &hips);
}

TEST_F(RendererTest, AnEmptySharedMaterialOnlyForgetsTheAsset) {
    Renderer& r = engine.createObject("tree").add<Renderer>(Material{"Leaves"});
    r.setSharedMaterial(std::make_shared<const Material>(Material{"Bark"}));
    EXPECT_EQ(r.material.shader, "Bark");
    // Null clears only the link to the asset; the Bark values already taken into the renderer's
    // own material stay.
    r.setSharedMaterial(nullptr);
    EXPECT_EQ(r.sharedMaterial, nullptr);
    EXPECT_EQ(r.material.shader, "Bark");
}

} // namespace
