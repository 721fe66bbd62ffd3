/*
 * Checks on the CPU side how UiBatch groups quads into runs and what each quad leaves in the
 * vertex and index lists, with no GL context set up. A run is a texture plus a stretch of indices,
 * so quads sharing a texture can go out together without changing their order. The first test
 * feeds lists of textures through a helper and compares the runs; the second reads the stored
 * vertices back and then clears the batch.
 */
#include "platform/gles/UiBatch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace zeph;

namespace {

// Corners go bottom-left, top-left, top-right, bottom-right. The checks below on vertices 4 and 6
// rely on this order, and on the sides being 80 wide and 40 high.
const std::array<Vec2, 4> square{Vec2{10, 20}, Vec2{10, 60}, Vec2{90, 60}, Vec2{90, 20}};

std::vector<std::pair<unsigned, int>> runsFor(const std::vector<unsigned>& textures) {
    UiBatch batch;
    for (unsigned t : textures)
        batch.add(square, Vec2(0.0f), Vec2(1.0f), glm::vec4(1.0f), {}, t);
    std::vector<std::pair<unsigned, int>> out;
    // Index position where the next run has to start. A quad takes 6 indices, so a run of 18 is
    // reported as 3 quads.
    int next = 0;
    for (const auto& r : batch.runs()) {
        EXPECT_EQ(r.firstIndex, next); // runs follow each other without gaps
        next += r.indexCount;
        out.emplace_back(r.texture, r.indexCount / 6);
    }
    // The last run has to reach the end of the index list, or trailing quads would belong to no
    // run.
    EXPECT_EQ(next, static_cast<int>(batch.indices().size()));
    return out;
}

} // namespace

TEST(UiBatchTest, OneRunPerTextureChangeWithUntexturedQuadsJoiningAnyRun) {
    using Runs = std::vector<std::pair<unsigned, int>>;
    struct Case {
        std::vector<unsigned> textures;
        Runs runs;
    };
    // Texture 0 means untextured. In the last row each 0 joins the run already open, so 7 7 0
    // gives three quads, 9 9 0 three more, and the final 7 opens a run of its own.
    const Case cases[] = {
        {{}, {}},
        {{0, 0, 0}, {{0, 3}}},
        {{7, 7, 7}, {{7, 3}}},
        {{7, 0, 7, 0}, {{7, 4}}},
        {{0, 7, 0}, {{7, 3}}},                 // a leading plain quad takes the texture of what follows
        {{7, 9, 7}, {{7, 1}, {9, 1}, {7, 1}}}, // order is kept over fewer calls
        {{7, 7, 0, 9, 9, 0, 7}, {{7, 3}, {9, 3}, {7, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.textures));
        EXPECT_EQ(runsFor(c.textures), c.runs);
    }
}

TEST(UiBatchTest, AQuadCarriesItsCornersSizeStyleAndTextureCoordinates) {
    UiBatch batch;
    UiBatch::Style style;
    style.shape = 4.0f;
    style.fillMethod = 1.0f;
    style.fillAmount = 0.25f;
    style.fillOrigin = 1.0f;
    style.fillClockwise = false;
    // A filler quad, so that the one under test starts at vertex 4 and index 6 and a missing base
    // offset would show.
    batch.add(square, Vec2(0.0f), Vec2(1.0f), glm::vec4(1.0f), {}, 0);
    batch.add(square, {0.1f, 0.9f}, {0.3f, 0.5f}, {0.5f, 0.25f, 1.0f, 0.75f}, style, 3);

    ASSERT_EQ(batch.vertices().size(), 8u);
    ASSERT_EQ(batch.indices().size(), 12u);
    // The second quad's triangles use its own four corners.
    for (std::size_t i = 6; i < 12; ++i) {
        EXPECT_GE(batch.indices()[i], 4u);
        EXPECT_LT(batch.indices()[i], 8u);
    }
    const auto& bl = batch.vertices()[4];
    const auto& tr = batch.vertices()[6];
    EXPECT_EQ(Vec2(bl.x, bl.y), square[0]);
    EXPECT_EQ(Vec2(tr.x, tr.y), square[2]);
    EXPECT_EQ(Vec2(bl.u, bl.v), Vec2(0.0f));
    EXPECT_EQ(Vec2(tr.u, tr.v), Vec2(1.0f));
    EXPECT_EQ(Vec2(bl.s, bl.t), Vec2(0.1f, 0.9f));
    EXPECT_EQ(Vec2(tr.s, tr.t), Vec2(0.3f, 0.5f));
    EXPECT_FLOAT_EQ(bl.width, 80.0f);
    EXPECT_FLOAT_EQ(bl.height, 40.0f);
    EXPECT_EQ(glm::vec4(tr.r, tr.g, tr.b, tr.a), glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_FLOAT_EQ(tr.shape, 4.0f);
    EXPECT_FLOAT_EQ(tr.fillMethod, 1.0f);
    EXPECT_FLOAT_EQ(tr.fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(tr.fillOrigin, 1.0f);
    EXPECT_FLOAT_EQ(tr.fillClockwise, 0.0f);

    batch.clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(batch.runs().empty());
}
