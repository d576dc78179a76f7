#include "board/fire_fly_dead.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/math.h"
#include "platform/render/texture.h"

ENGINE_REGISTER(FireFlyDead, engine::Component) { ENGINE_FIELD(image); }

namespace {

struct Rgba {
  float r, g, b, a;
};

// Puts `top` over `under` (straight alpha).
Rgba Over(const Rgba& top, const Rgba& under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba WithAlpha(Rgba c, float coverage) {
  c.a *= std::clamp(coverage, 0.f, 1.f);
  return c;
}

// Coverage of a disc of radius r at distance d from its centre, with a one-pixel soft edge.
float Disc(float d, float r) { return std::clamp(r - d + 0.5f, 0.f, 1.f); }

// Distance from p to the segment ab.
float Segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
  const engine::Vector2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
  return glm::length(p - (a + ab * t));
}

struct Drop {
  float angle;     // degrees
  float distance;  // pixels from the centre
  float radius;    // pixels
};
// The splashes of glowing goo round the body, fixed so that every mark looks alike.
constexpr std::array<Drop, 9> kDrops{{{8, 33, 5},
                                      {40, 24, 3},
                                      {75, 38, 4},
                                      {118, 30, 6},
                                      {160, 40, 3},
                                      {200, 34, 5},
                                      {238, 22, 3.5f},
                                      {282, 38, 4.5f},
                                      {325, 29, 3}}};
// The legs, from the body outwards: (x0, y0, x1, y1) from the centre, pixels.
constexpr std::array<std::array<float, 4>, 6> kLegs{{{-6, 5, -13, 16},
                                                     {0, 6, 1, 19},
                                                     {6, 5, 14, 15},
                                                     {-6, -5, -15, -14},
                                                     {0, -6, -2, -18},
                                                     {6, -5, 13, -16}}};

}  // namespace

std::shared_ptr<engine::Sprite> FireFlyDead::MakeSplatSprite() {
  constexpr int n = kSplatSize;
  constexpr float c = (n - 1) * 0.5f;
  constexpr float kRad = std::numbers::pi_v<float> / 180;
  const Rgba goo{0.86f, 1, 0.3f, 1};
  const Rgba gooDark{0.55f, 0.78f, 0.12f, 1};
  const Rgba body{0.2f, 0.17f, 0.1f, 1};
  const Rgba wing{0.95f, 0.97f, 1, 0.6f};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4));
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const engine::Vector2 q{static_cast<float>(x) - c, static_cast<float>(y) - c};
      const float d = glm::length(q);
      Rgba p{0, 0, 0, 0};
      // The last of its light, a soft glow round the splat.
      const float glow = std::max(0.f, 1 - d / (n * 0.48f));
      p = Over(WithAlpha({0.85f, 1, 0.4f, 0.5f}, glow * glow), p);
      // Goo: streaks out to the drops, the drops, and the smear of the glowing tail.
      for (const Drop& drop : kDrops) {
        const engine::Vector2 at{std::cos(drop.angle * kRad) * drop.distance,
                                 std::sin(drop.angle * kRad) * drop.distance};
        p = Over(WithAlpha(gooDark, Disc(Segment(q, {0, 0}, at), drop.radius * 0.35f)), p);
        p = Over(WithAlpha(goo, Disc(glm::length(q - at), drop.radius)), p);
      }
      p = Over(
          WithAlpha(goo,
                    Disc(glm::length((q - engine::Vector2(12, 0)) / engine::Vector2(1.5f, 1)), 10)),
          p);
      // Legs, then the flattened body and its wings.
      for (const auto& leg : kLegs) {
        p = Over(WithAlpha(body, Disc(Segment(q, {leg[0], leg[1]}, {leg[2], leg[3]}), 1.2f)), p);
      }
      p = Over(WithAlpha(body, Disc(glm::length(q / engine::Vector2(1.7f, 1)), 7)), p);
      p = Over(WithAlpha(body, Disc(glm::length(q - engine::Vector2(-13, 0)), 5)), p);
      p = Over(
          WithAlpha(wing,
                    Disc(glm::length((q - engine::Vector2(-2, 8)) / engine::Vector2(1.8f, 1)), 5)),
          p);
      p = Over(
          WithAlpha(wing,
                    Disc(glm::length((q - engine::Vector2(-2, -8)) / engine::Vector2(1.8f, 1)), 5)),
          p);
      const std::size_t i = static_cast<std::size_t>((y * n + x) * 4);
      rgba[i] = static_cast<std::uint8_t>(std::lround(p.r * 255));
      rgba[i + 1] = static_cast<std::uint8_t>(std::lround(p.g * 255));
      rgba[i + 2] = static_cast<std::uint8_t>(std::lround(p.b * 255));
      rgba[i + 3] = static_cast<std::uint8_t>(std::lround(p.a * 255));
    }
  }
  auto texture = std::make_shared<engine::Texture>("FireFlyDead", n, n, std::move(rgba));
  return std::make_shared<engine::Sprite>("FireFlyDead", std::move(texture));
}
