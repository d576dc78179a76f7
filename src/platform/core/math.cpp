#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

namespace math {

Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Euler(const Vector3& d) {
  return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}
Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Tiny negative angles come back as 359.99999 otherwise.
  if (360.0f - r < 1e-4f) r = 0;
  return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
  // m = Ry * Rx * Rz; glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // cos x from the same column as y: asin(-m12) with a threshold on it would throw z away
  // up to a quarter of a degree before straight up or down.
  float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  float x = std::atan2(-m[2][1], cx);
  float y, z;
  if (cx > 1e-4f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
               a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Repeat(float t, float length) {
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8);
}

}  // namespace math
}  // namespace engine
