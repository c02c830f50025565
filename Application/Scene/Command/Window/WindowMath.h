#pragma once

// The small value types of window drawing: a 4 x 4 float matrix in row-vector
// form (a point is multiplied from the left, the translation is row 3), the
// two-colour font colour, and the clip rectangle with its two flags.

#include <array>
#include <cstdint>

#include "Component/source/Draw/VertexBatch.h"

namespace Application::Scene::Command::Window {

using SColor = Component::Draw::Colour;
using Component::Draw::Rect;

inline constexpr SColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

inline SColor Modulate(const SColor& a, const SColor& b) {
  return SColor{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4 Identity() { return Matrix4{}; }
  static Matrix4 Translation(float x, float y, float z) {
    Matrix4 t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
  }
  static Matrix4 Scaling(float x, float y, float z) {
    Matrix4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
  }
  static Matrix4 FromFloats(const float* values) {
    Matrix4 r;
    for (std::size_t i = 0; i < 16; ++i) r.m[i] = values[i];
    return r;
  }

  float& At(int row, int column) { return m[static_cast<std::size_t>(row * 4 + column)]; }
  float At(int row, int column) const { return m[static_cast<std::size_t>(row * 4 + column)]; }

  // a x b: the transform that applies a first, then b.
  friend Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += a.At(i, k) * b.At(k, j);
        r.At(i, j) = sum;
      }
    return r;
  }
  friend bool operator==(const Matrix4& a, const Matrix4& b) { return a.m == b.m; }

  // The point (x, y, z, 1) times the matrix.
  void TransformPoint(float x, float y, float z, float out[4]) const {
    for (int j = 0; j < 4; ++j) out[j] = x * At(0, j) + y * At(1, j) + z * At(2, j) + At(3, j);
  }
  // Overwrites row 3 with (x, y, z, 1), keeping the other rows.
  void SetTranslationRow(float x, float y, float z) {
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1.0f;
  }
};

// A text colour and the colour of its edge.
struct FontColor {
  SColor text{0.0f, 0.0f, 0.0f, 1.0f};
  SColor edge{0.0f, 0.0f, 0.0f, 0.0f};
};

struct IntRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

// A clip rectangle in screen pixels. Unbounded: the window sets no clip of
// its own (it is clipped by the screen only); valid: the value was set.
struct ClipBounds {
  IntRect rect;
  bool unbounded = true;
  bool valid = false;
  friend bool operator==(const ClipBounds&, const ClipBounds&) = default;
};

// The axis-aligned bounds of a rectangle's four corners under a matrix,
// each value truncated to a whole pixel.
IntRect TransformedBounds(const Matrix4& matrix, float x, float y, float width, float height);

}  // namespace Application::Scene::Command::Window
