/*
 * Paints the daily reward pictures in code and hands them to a sprite registry under fixed ids.
 * registerAll lists the ids and calls draw for each; draw picks a painter by id, and the painter
 * fills its own Canvas and returns the finished Picture. Shapes are closures giving a signed
 * distance, so a painter can join two with min or turn one into an outline with fabs. The order of
 * fills matters, since each blends over what is already there: shadows go first, highlights and
 * sparkles last.
 */
#include "content/DailyRewardPictures.h"

#include "platform/ui/SpriteRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zeph {

namespace {

struct Colour {
    float r, g, b, a = 1.0f;
};

// t is not clamped here, so a value outside 0..1 runs past the two colours; callers whose shape
// can leave that range clamp it themselves.
Colour mix(const Colour& x, const Colour& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A factor above 1 brightens, so channels are capped at 1; alpha stays as it was.
Colour scaled(const Colour& c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// A picture painted with shapes given as signed distances (pixels, negative inside): each shape covers a
// pixel by how far its edge lies from the pixel's centre, so edges come out smooth.
class Canvas {
public:
    Canvas(int width, int height)
        : w_(width), h_(height),
          px_(static_cast<std::size_t>(width) * height, Colour{0.0f, 0.0f, 0.0f, 0.0f}) {}

    // Visits the whole canvas for each shape. An edge through a pixel's centre (distance 0) covers
    // it by 0.5, an edge half a pixel beyond the centre (-0.5) covers it fully, and at +0.5 or
    // more the pixel is skipped without calling paint.
    template <class Distance, class Paint> void fill(Distance distance, Paint paint) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
                const float cover = std::clamp(0.5f - distance(fx, fy), 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                Colour c = paint(fx, fy);
                over(x, y, c, c.a * cover);
            }
    }
    template <class Distance> void fill(Distance distance, const Colour& c) {
        fill(distance, [&](float, float) { return c; });
    }

    Picture picture() const {
        Picture p;
        p.width = w_;
        p.height = h_;
        p.rgba.resize(px_.size() * 4u);
        for (std::size_t i = 0; i < px_.size(); ++i) {
            const Colour& c = px_[i];
            // Stored straight (not premultiplied), as decoded pictures are.
            const float a = c.a;
            // Undoes the premultiplication. A clear pixel has alpha 0, so it gets factor 0 instead
            // of a division by zero. White at half cover is held as 0.5 in all four channels and
            // comes out as 255, 255, 255, 128.
            const float k = a > 0.0f ? 1.0f / a : 0.0f;
            const float channels[4] = {c.r * k, c.g * k, c.b * k, a};
            for (int j = 0; j < 4; ++j)
                p.rgba[i * 4u + static_cast<std::size_t>(j)] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(channels[j], 0.0f, 1.0f) * 255.0f));
        }
        return p;
    }

    int width() const { return w_; }
    int height() const { return h_; }

private:
    // Premultiplied "over".
    void over(int x, int y, const Colour& c, float alpha) {
        // alpha already holds the colour's own alpha times the cover, so c.a must not be applied
        // again.
        Colour& d = px_[static_cast<std::size_t>(y) * w_ + x];
        d.r = c.r * alpha + d.r * (1.0f - alpha);
        d.g = c.g * alpha + d.g * (1.0f - alpha);
        d.b = c.b * alpha + d.b * (1.0f - alpha);
        d.a = alpha + d.a * (1.0f - alpha);
    }

    int w_, h_;
    std::vector<Colour> px_; // premultiplied, starts clear
};

// ---- distances ----

auto roundedBox(float cx, float cy, float halfW, float halfH, float radius) {
    // Measures from an inner box shrunk by the radius, then subtracts the radius to round the
    // corners, so the radius must not exceed either half size. With half sizes 88 and 28 and
    // radius 23, the centre gives max(-65, -5) - 23 = -28, the distance to the nearest edge.
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - (halfW - radius);
        const float qy = std::fabs(y - cy) - (halfH - radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

auto ellipse(float cx, float cy, float rx, float ry) {
    // Exact for a circle, approximate otherwise: the distance is scaled by the shorter radius, so
    // edges at the long ends come out softer. With radii 50 and 9, one pixel past the long end
    // gives 0.02 * 9 = 0.18, not 1. Both radii must be above 0.
    return [=](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        return (std::sqrt(u * u + v * v) - 1.0f) * std::min(rx, ry);
    };
}

auto circle(float cx, float cy, float r) {
    return ellipse(cx, cy, r, r);
}

// A thick line from (ax, ay) to (bx, by) with round ends.
auto segment(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        // Position of the nearest point along the line; the clamp keeps it between the ends, which
        // makes them round. The two ends must differ, or this divides zero by zero.
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - halfWidth;
    };
}

// A five-pointed star pointing up, its points at `outer` from the centre; `sharpness` from 0 (a pentagon)
// to 1 (needle points).
auto star(float cx, float cy, float outer, float sharpness) {
    return [=](float x, float y) {
        const float k1x = 0.809016994f, k1y = -0.587785252f;
        const float k2x = -k1x, k2y = k1y;
        // Mirrors the point about the star's axes until a single edge stands for all ten, then
        // measures to that edge from the tip.
        float px = std::fabs(x - cx), py = cy - y; // y up
        float d = std::max(k1x * px + k1y * py, 0.0f);
        px -= 2.0f * d * k1x;
        py -= 2.0f * d * k1y;
        d = std::max(k2x * px + k2y * py, 0.0f);
        px -= 2.0f * d * k2x;
        py -= 2.0f * d * k2y;
        px = std::fabs(px);
        py -= outer;
        // The inner corners lie at this fraction of `outer` from the centre: sharpness 0.6 gives
        // 0.628, so a star of 21 has them about 13.2 pixels out.
        const float rf = 1.0f - std::clamp(sharpness, 0.0f, 1.0f) * 0.62f;
        const float bax = rf * -k1y, bay = rf * k1x - 1.0f;
        const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, outer);
        const float side = py * bax - px * bay;
        return std::hypot(px - bax * h, py - bay * h) * (side < 0.0f ? -1.0f : 1.0f);
    };
}

const Colour gold{1.0f, 0.82f, 0.26f};
const Colour deepGold{0.78f, 0.52f, 0.1f};
const Colour darkGold{0.55f, 0.34f, 0.05f};
const Colour white{1.0f, 1.0f, 1.0f};

// ---- the buttons ----

Picture button(const Colour& base) {
    Canvas c(192, 72);
    const float cx = 96.0f, cy = 36.0f;
    // A soft drop shadow, the rim, then the face with its light from above.
    c.fill(roundedBox(cx, cy + 3.0f, 92.0f, 32.0f, 26.0f), Colour{0.0f, 0.0f, 0.0f, 0.35f});
    c.fill(roundedBox(cx, cy, 92.0f, 32.0f, 26.0f), scaled(base, 1.35f));
    // The face is 4 pixels smaller on each side than the shape below it, which leaves that much
    // rim showing.
    c.fill(roundedBox(cx, cy, 88.0f, 28.0f, 23.0f),
           [&](float, float y) { return mix(scaled(base, 1.15f), scaled(base, 0.72f), y / 72.0f); });
    c.fill(roundedBox(cx, cy - 13.0f, 80.0f, 9.0f, 9.0f), Colour{1.0f, 1.0f, 1.0f, 0.16f});
    return c.picture();
}

// ---- coins ----

// One coin lying flat, its top face centred at (cx, cy).
void flatCoin(Canvas& c, float cx, float cy, float rx, float ry, float thickness) {
    auto top = ellipse(cx, cy, rx, ry);
    auto bottom = ellipse(cx, cy + thickness, rx, ry);
    auto band = [=](float x, float y) {
        // The coin's side is the box between the two ellipses joined with both of them. It is
        // painted before the top, which then hides all but the lower rim.
        const float side = std::max(std::fabs(x - cx) - rx, std::max(cy - y, y - (cy + thickness)));
        return std::min(std::min(top(x, y), bottom(x, y)), side);
    };
    c.fill(band, [&](float x, float) {
        // The edge is lit from the left.
        return mix(deepGold, darkGold, std::clamp((x - (cx - rx)) / (2.0f * rx), 0.0f, 1.0f));
    });
    c.fill(top, [&](float x, float y) {
        return mix(Colour{1.0f, 0.93f, 0.55f}, gold,
                   std::clamp((x - cx + y - cy) / (rx + ry) + 0.5f, 0.0f, 1.0f));
    });
    // fabs of the distance turns the ellipse into a ring along its outline, 1.2 to either side.
    c.fill([=](float x, float y) { return std::fabs(ellipse(cx, cy, rx * 0.72f, ry * 0.72f)(x, y)) - 1.2f; },
           Colour{0.85f, 0.6f, 0.12f, 0.9f});
}

// A stack of `coins` flat coins standing on (cx, baseY).
void stack(Canvas& c, float cx, float baseY, int coins, float rx) {
    const float ry = rx * 0.38f, thickness = rx * 0.22f;
    // Goes from the lowest coin up, so each covers part of the one below. For rx 30 the thickness
    // is 6.6 and the step 6.93, slightly more than a coin, so a sliver of the lower top stays
    // visible in front.
    for (int i = 0; i < coins; ++i)
        flatCoin(c, cx, baseY - thickness - static_cast<float>(i) * thickness * 1.05f - ry * 0.2f, rx, ry,
                 thickness);
}

void sparkle(Canvas& c, float cx, float cy, float size) {
    c.fill(star(cx, cy, size, 0.9f), Colour{1.0f, 1.0f, 0.85f, 0.95f});
}

// Day 1 to 6: one, two or three stacks, growing; the last day: a chest spilling coins.
Picture icon(int day) {
    Canvas c(128, 128);
    c.fill(ellipse(64.0f, 110.0f, 50.0f, 9.0f), Colour{0.0f, 0.0f, 0.0f, 0.28f});
    if (day >= DailyRewardPictures::iconCount) {
        // The lid, open behind the coins, then the coins, the body and its bands and lock.
        c.fill(roundedBox(64.0f, 40.0f, 44.0f, 18.0f, 10.0f), Colour{0.42f, 0.22f, 0.08f});
        c.fill(roundedBox(64.0f, 40.0f, 44.0f, 3.5f, 2.0f), deepGold);
        // Coins sit at x 34 to 94, every other one 4 pixels higher. They reach below y 60, where
        // the chest body painted next hides their lower parts.
        for (int i = 0; i < 5; ++i)
            flatCoin(c, 34.0f + 15.0f * static_cast<float>(i), 58.0f - 4.0f * static_cast<float>(i % 2),
                     12.0f, 5.0f, 3.0f);
        c.fill(roundedBox(64.0f, 84.0f, 48.0f, 24.0f, 6.0f), [](float, float y) {
            return mix(Colour{0.62f, 0.36f, 0.14f}, Colour{0.4f, 0.2f, 0.07f}, (y - 60.0f) / 48.0f);
        });
        for (float x : {30.0f, 98.0f})
            c.fill(roundedBox(x, 84.0f, 5.0f, 24.0f, 2.0f), deepGold);
        c.fill(roundedBox(64.0f, 66.0f, 48.0f, 4.0f, 2.0f), gold);
        c.fill(roundedBox(64.0f, 82.0f, 8.0f, 10.0f, 3.0f), gold);
        c.fill(circle(64.0f, 80.0f, 2.5f), darkGold);
        sparkle(c, 100.0f, 26.0f, 12.0f);
        sparkle(c, 24.0f, 50.0f, 7.0f);
        return c.picture();
    }
    struct Stack {
        float x;
        int coins;
    };
    // Painted in list order, so where stacks overlap the later one is in front; with three, the
    // middle one comes last for that reason.
    std::vector<Stack> stacks;
    switch (day) {
    case 1:
        stacks = {{64.0f, 1}};
        break;
    case 2:
        stacks = {{64.0f, 3}};
        break;
    case 3:
        stacks = {{48.0f, 2}, {78.0f, 4}};
        break;
    case 4:
        stacks = {{46.0f, 4}, {80.0f, 5}};
        break;
    case 5:
        stacks = {{36.0f, 3}, {92.0f, 4}, {64.0f, 6}};
        break;
    default:
        stacks = {{34.0f, 5}, {94.0f, 6}, {64.0f, 8}};
        break;
    }
    // More stacks mean narrower coins, so that they fit the 128 pixel width.
    const float rx = stacks.size() == 1 ? 30.0f : stacks.size() == 2 ? 22.0f : 19.0f;
    for (const Stack& s : stacks)
        stack(c, s.x, 108.0f, s.coins, rx);
    if (day >= 3) sparkle(c, 104.0f, 30.0f, 9.0f);
    if (day >= 5) sparkle(c, 22.0f, 40.0f, 6.0f);
    return c.picture();
}

// ---- decorations ----

Picture glow() {
    Canvas c(160, 160);
    const float pi = 3.14159265f;
    c.fill([](float x, float y) { return std::hypot(x - 80.0f, y - 80.0f) - 79.0f; },
           [&](float x, float y) {
               const float r = std::hypot(x - 80.0f, y - 80.0f) / 80.0f;
               // Twelve rays. A whole number of them keeps the pattern seamless where atan2 jumps
               // from pi to -pi, and the added pi puts a dim gap, not a ray, straight to the
               // right.
               const float rays = 0.5f + 0.5f * std::cos(12.0f * std::atan2(y - 80.0f, x - 80.0f) + pi);
               // Fades to nothing at the rim. Halfway out, alpha is about 0.33 on a ray and 0.18
               // between rays.
               const float a = std::pow(std::max(0.0f, 1.0f - r), 1.6f) * (0.55f + 0.45f * rays);
               return Colour{1.0f, 0.86f, 0.4f, a};
           });
    return c.picture();
}

Picture tick() {
    Canvas c(64, 64);
    c.fill(circle(32.0f, 33.5f, 29.0f), Colour{0.0f, 0.0f, 0.0f, 0.3f});
    c.fill(circle(32.0f, 32.0f, 29.0f), white);
    c.fill(circle(32.0f, 32.0f, 25.0f), [](float, float y) {
        return mix(Colour{0.42f, 0.85f, 0.36f}, Colour{0.16f, 0.55f, 0.2f}, y / 64.0f);
    });
    // The smaller of the two distances joins both strokes into one shape; they share the point
    // (28, 42), where the round ends form the corner.
    auto mark = [](float x, float y) {
        return std::min(segment(19.0f, 33.0f, 28.0f, 42.0f, 4.2f)(x, y),
                        segment(28.0f, 42.0f, 45.0f, 22.0f, 4.2f)(x, y));
    };
    c.fill(mark, white);
    return c.picture();
}

Picture coinFace() {
    Canvas c(96, 96);
    c.fill(circle(48.0f, 50.0f, 44.0f), darkGold);
    c.fill(circle(48.0f, 47.0f, 44.0f), deepGold);
    c.fill(circle(48.0f, 47.0f, 38.0f), [](float x, float y) {
        return mix(Colour{1.0f, 0.94f, 0.6f}, gold, std::clamp((x + y) / 120.0f, 0.0f, 1.0f));
    });
    c.fill([](float x, float y) { return std::fabs(circle(48.0f, 47.0f, 31.0f)(x, y)) - 1.5f; },
           Colour{0.85f, 0.6f, 0.12f});
    // Centred 1.5 pixels below the disc's centre because the star reaches 21 up but only about 17
    // down.
    c.fill(star(48.0f, 48.5f, 21.0f, 0.6f), Colour{0.88f, 0.62f, 0.12f});
    return c.picture();
}

// draw ties each position to a colour, so the order matters, and a new id also needs its own case
// there.
const char* const buttonIds[] = {"DailyClaimButton", "DailyClaimedButton", "DailyTomorrowButton"};

} // namespace

Picture DailyRewardPictures::draw(const std::string& id) {
    if (id == buttonIds[0]) return button({0.3f, 0.68f, 0.24f});
    if (id == buttonIds[1]) return button({0.33f, 0.42f, 0.52f});
    if (id == buttonIds[2]) return button({0.2f, 0.23f, 0.28f});
    if (id == "DailyGlow") return glow();
    if (id == "DailyTick") return tick();
    if (id == "DailyCoin") return coinFace();
    const std::string prefix = "DailyRewardIcon";
    // Exactly one character may follow the prefix, so iconCount must stay at 9 or below for each
    // day's id to be recognised. A character that is not a digit fails the range check below.
    if (id.rfind(prefix, 0) == 0 && id.size() == prefix.size() + 1) {
        const int day = id.back() - '0';
        if (day >= 1 && day <= iconCount) return icon(day);
    }
    // An unknown id gives a default Picture, not an error.
    return {};
}

// Each id listed here must be one draw knows, or a default Picture is registered under it.
void DailyRewardPictures::registerAll(SpriteRegistry& registry) {
    std::vector<std::string> ids(std::begin(buttonIds), std::end(buttonIds));
    for (const char* decoration : {"DailyGlow", "DailyTick", "DailyCoin"})
        ids.emplace_back(decoration);
    for (int day = 1; day <= iconCount; ++day)
        ids.push_back("DailyRewardIcon" + std::to_string(day));
    for (const std::string& id : ids)
        registry.addPicture(id, std::make_shared<const Picture>(draw(id)));
}

} // namespace zeph
