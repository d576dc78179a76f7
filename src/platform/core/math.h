// Vector, quaternion and colour types of the engine, and the world's rotation
// conventions: Euler angles are degrees applied Z first, then X, then Y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  friend bool operator==(const Color&, const Color&) = default;
};

Color Lerp(const Color& a, const Color& b, float t);

namespace math {
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Right{1, 0, 0};

Quaternion Identity();
// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Normalised linear interpolation along the shorter arc.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
float Clamp01(float v);
float SmoothStep(float from, float to, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Whether two floats are equal within a small tolerance relative to their size.
bool Approximately(float a, float b);
}  // namespace math

}  // namespace engine
