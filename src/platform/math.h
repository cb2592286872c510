// Small value types of the engine: vectors, colours, quaternions and the rotation helpers.
// Rotations are Euler angles in degrees composed as 3D rotations in the fixed order Z, then X,
// then Y (a point is turned about z first); angles read back are normalised to [0, 360).
#pragma once

#include <cmath>

namespace cw {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
};

inline Vec3 scaled(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) {
  return std::sqrt(dot(a, a));
}
inline float distance(Vec3 a, Vec3 b) {
  return length(a - b);
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

/// An angle in degrees brought into [0, 360).
inline float normalizeDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat axisAngle(Vec3 axis, float degrees);
  /// The rotation of Euler angles (degrees): about z, then x, then y.
  static Quat fromEuler(Vec3 degrees);
  /// Euler angles (degrees, each in [0, 360)) of this rotation, inverse of fromEuler.
  Vec3 toEuler() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Vec3 rotate(Vec3 v) const;
  friend Quat operator*(Quat a, Quat b);
};

inline Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline Vec3 Quat::rotate(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

inline Quat Quat::axisAngle(Vec3 axis, float degrees) {
  const float half = degrees * 3.14159265358979f / 360.0f;
  const float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

inline Quat Quat::fromEuler(Vec3 d) {
  // Most turns are about z alone (every tweened spin and swing); the other two factors would
  // be identities, so skip their trigonometry: the rotation is the same.
  if (d.x == 0 && d.y == 0) return axisAngle({0, 0, 1}, d.z);
  return axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
}

inline Vec3 Quat::toEuler() const {
  constexpr float kDeg = 57.2957795130823f;
  // R = Ry * Rx * Rz; the x angle comes from the matrix entry m12 = -sin(x).
  const float m12 = 2 * (y * z - w * x);
  const float sx = m12 > 1 ? 1 : (m12 < -1 ? -1 : m12);
  Vec3 e;
  e.x = std::asin(-sx) * kDeg;
  if (std::fabs(sx) < 0.9999f) {
    e.y = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kDeg;
    e.z = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kDeg;
  } else {
    // Gimbal lock: put the whole turn about the vertical into y.
    e.y = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kDeg;
    e.z = 0;
  }
  return {normalizeDegrees(e.x), normalizeDegrees(e.y), normalizeDegrees(e.z)};
}

}  // namespace cw
