#include "letter_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "paint_math.h"

namespace contentgen {

namespace {

float Fract(float v) { return v - std::floor(v); }

// Distance from p to a rounded square centred in a size x size box; negative inside.
float RoundedSquare(float px, float py, float size, float inset, float radius) {
  const float c = size * 0.5f;
  const float half = c - inset - radius;
  const float qx = std::fabs(px - c) - half, qy = std::fabs(py - c) - half;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A stable pseudo-random number in 0..1 for integer coordinates (patterns must come out
// the same on every run and machine).
float Hash(int x, int y, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise in 0..1.
float Noise(float x, float y, int salt) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float tx = SmoothStep(0, 1, x - x0), ty = SmoothStep(0, 1, y - y0);
  const float a = Hash(x0, y0, salt), b = Hash(x0 + 1, y0, salt);
  const float c = Hash(x0, y0 + 1, salt), d = Hash(x0 + 1, y0 + 1, salt);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

Color ParseOr(const std::string& s, Color fallback) {
  auto c = Color::Parse(s);
  return c ? *c : fallback;
}

// The letter field sampled at a point of the output picture.
float LetterDistance(const DistanceField& f, int supersample, float x, float y) {
  return f.Sample(x * supersample, y * supersample);
}

constexpr float kRim = 0.075f;         // rim width, share of the face
constexpr float kFaceRadius = 0.12f;   // corner radius of the inner face
constexpr float kTileRadius = 0.2f;    // corner radius of a word-panel tile
constexpr float kOutline = 0.032f;     // letter outline width
constexpr float kLetterBevel = 0.05f;  // how far in from its edge the letter is fully raised

}  // namespace

LetterPainter::LetterPainter(const ContentData::LetterStyle& style)
    : faceTop_(ParseOr(style.faceTop, {1, 0, 1, 1})),
      faceBottom_(ParseOr(style.faceBottom, {1, 0, 1, 1})),
      frame_(ParseOr(style.frame, {1, 1, 1, 1})),
      letter_(ParseOr(style.letter, {1, 1, 1, 1})),
      outline_(ParseOr(style.outline, {0, 0, 0, 1})),
      patternColor_(ParseOr(style.patternColor, {1, 1, 1, 1})),
      pattern_(style.pattern),
      patternOpacity_(static_cast<float>(style.patternOpacity)) {}

float LetterPainter::PatternMask(float u, float v) const {
  if (pattern_ == "dots") {
    const float rows = 7;
    const float row = std::floor(v * rows);
    const float shift = static_cast<int>(row) % 2 ? 0.5f : 0.0f;
    const float cu = (Fract(u * rows + shift) - 0.5f), cv = (Fract(v * rows) - 0.5f);
    const float d = std::sqrt(cu * cu + cv * cv) - 0.16f;  // in cell units
    return Clamp01(0.5f - d * 40.0f);
  }
  if (pattern_ == "stripes") {
    const float s = Fract((u + v) * 5.0f);
    const float d = std::fabs(s - 0.25f) - 0.25f;
    return Clamp01(0.5f - d * 60.0f);
  }
  if (pattern_ == "checker") {
    const float cu = Fract(u * 6), cv = Fract(v * 6);
    const float edge = std::min({cu, 1 - cu, cv, 1 - cv}) * 60.0f;
    const bool on =
        (static_cast<int>(std::floor(u * 6)) + static_cast<int>(std::floor(v * 6))) % 2 == 0;
    const float a = Clamp01(edge);
    return on ? a : 0.0f;
  }
  if (pattern_ == "waves") {
    const float y = v * 6.0f + 0.18f * std::sin(u * 6.2831853f * 2.0f);
    const float d = std::fabs(Fract(y) - 0.5f) - 0.14f;
    return Clamp01(0.5f - d * 50.0f);
  }
  if (pattern_ == "grain") {
    const float n = Noise(u * 4, v * 4, 7) * 1.6f + Noise(u * 13, v * 13, 11) * 0.4f;
    const float rings =
        0.5f + 0.5f * std::sin((v * 9.0f + n + 0.6f * std::sin(u * 3.1f)) * 6.2831853f);
    return rings * rings;
  }
  if (pattern_ == "chalk") {
    const float dust = Noise(u * 40, v * 40, 3);
    const float smudge = Noise(u * 3, v * 3, 5);
    return Clamp01((dust - 0.62f) * 4.0f) * 0.7f + smudge * 0.3f;
  }
  if (pattern_ == "stars") {
    float best = 0;
    const float cells = 5;
    const int cx = static_cast<int>(std::floor(u * cells)),
              cy = static_cast<int>(std::floor(v * cells));
    for (int j = -1; j <= 1; ++j) {
      for (int i = -1; i <= 1; ++i) {
        const int gx = cx + i, gy = cy + j;
        const float sx = (gx + 0.2f + 0.6f * Hash(gx, gy, 1)) / cells;
        const float sy = (gy + 0.2f + 0.6f * Hash(gx, gy, 2)) / cells;
        const float r = (0.012f + 0.02f * Hash(gx, gy, 3));
        const float dx = u - sx, dy = v - sy;
        const float dist = std::sqrt(dx * dx + dy * dy);
        // A four-pointed twinkle: a round core with two thin rays.
        const float core = Clamp01(1.0f - dist / r);
        const float rays = Clamp01(1.0f - std::fabs(dx) / (r * 0.18f)) *
                               Clamp01(1.0f - std::fabs(dy) / (r * 2.6f)) +
                           Clamp01(1.0f - std::fabs(dy) / (r * 0.18f)) *
                               Clamp01(1.0f - std::fabs(dx) / (r * 2.6f));
        best = std::max(best, Clamp01(core * 1.5f + rays));
      }
    }
    return best;
  }
  return 0;
}

Color LetterPainter::Background(float x, float y, int size, float& faceCoverage,
                                float& tileCoverage) const {
  const float s = static_cast<float>(size);
  const float dFace = RoundedSquare(x, y, s, kRim * s, kFaceRadius * s);
  const float dTile = RoundedSquare(x, y, s, 0.5f, kTileRadius * s);
  faceCoverage = Clamp01(0.5f - dFace);
  tileCoverage = Clamp01(0.5f - dTile);
  const float u = x / s, v = y / s;
  Color face = faceTop_.Mix(faceBottom_, SmoothStep(0.05f, 0.95f, v));
  face = face.Mix(patternColor_.WithAlpha(1), patternOpacity_ * PatternMask(u, v));
  // A soft inner shadow under the rim makes the face read as sunk into the tile.
  const float inner = SmoothStep(0.06f * s, 0.0f, -dFace) * 0.22f;
  face = face.Shade(-inner);
  // The rim catches light on its upper side.
  const Color rim = frame_.Shade(0.18f * (1 - v) - 0.1f * v);
  Color c = rim.Mix(face, faceCoverage);
  c.a = 1;
  return c;
}

void LetterPainter::PaintLetter(Image& img, const DistanceField& letter, int ss, int size) const {
  const float s = static_cast<float>(size);
  const float outline = kOutline * s;
  const float shadowX = 0.018f * s, shadowY = 0.026f * s, shadowBlur = 0.03f * s;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float d = LetterDistance(letter, ss, px, py);
      const float ds = LetterDistance(letter, ss, px - shadowX, py - shadowY);
      const float shadow = 0.32f * SmoothStep(shadowBlur, -shadowBlur, ds - outline);
      img.Blend(x, y, {0, 0, 0, 1}, shadow);
      img.Blend(x, y, outline_, Clamp01(0.5f - (d - outline)));
      // The letter is lit from above: lighter at its top.
      const Color fill = letter_.Shade(0.12f * (1 - py / s) - 0.06f);
      img.Blend(x, y, fill, Clamp01(0.5f - d));
    }
  }
}

LetterPainter::Face LetterPainter::PaintFace(const DistanceField& letter, int ss, int size) const {
  const float s = static_cast<float>(size);
  Face face{Image(size, size), Image(size, size)};
  std::vector<float> height(static_cast<std::size_t>(size) * size);
  const float outline = kOutline * s;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      float faceCov, tileCov;
      face.albedo.Set(x, y, Background(px, py, size, faceCov, tileCov));
      // Height: the tile's outer edge bevels up over the rim, the face lies a little lower,
      // the letter with its outline stands out of it.
      const float edge = std::min({px, py, s - px, s - py});
      float h = 0.55f * SmoothStep(0.0f, kRim * s * 0.9f, edge) - 0.12f * faceCov;
      const float d = LetterDistance(letter, ss, px, py);
      h += 0.45f * SmoothStep(0.0f, kLetterBevel * s, -(d - outline));
      height[static_cast<std::size_t>(y) * size + x] = h;
    }
  }
  PaintLetter(face.albedo, letter, ss, size);
  // Normals of the height field (tangent space, +y towards the top of the picture).
  const float strength = 0.09f * s;
  auto H = [&](int x, int y) {
    x = std::clamp(x, 0, size - 1);
    y = std::clamp(y, 0, size - 1);
    return height[static_cast<std::size_t>(y) * size + x];
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (H(x + 1, y) - H(x - 1, y)) * 0.5f * strength;
      const float dy = (H(x, y + 1) - H(x, y - 1)) * 0.5f * strength;
      float nx = -dx, ny = dy, nz = 1;
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= len;
      ny /= len;
      nz /= len;
      face.normal.Set(x, y, {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f, 1});
    }
  }
  return face;
}

Image LetterPainter::PaintTile(const DistanceField& letter, int ss, int size) const {
  Image tile(size, size);
  std::vector<float> coverage(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float faceCov, tileCov;
      const Color c = Background(x + 0.5f, y + 0.5f, size, faceCov, tileCov);
      coverage[static_cast<std::size_t>(y) * size + x] = tileCov;
      tile.Set(x, y, c.WithAlpha(tileCov));
    }
  }
  PaintLetter(tile, letter, ss, size);
  // The letter's shadow must not spill past the tile's rounded corners.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Color c = tile.Get(x, y);
      c.a = std::min(c.a, coverage[static_cast<std::size_t>(y) * size + x]);
      tile.Set(x, y, c);
    }
  }
  return tile;
}

}  // namespace contentgen
