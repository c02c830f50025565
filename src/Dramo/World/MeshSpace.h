#pragma once

// A mesh block's place in the world as the ray and sweep walks use it: its
// triangles brought to world space one by one, with a shorter way for blocks
// that are only moved.

#include <cmath>

#include "src/Dramo/World/RayGeometry.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

// True when no coordinate of the triangle is infinite or not a number.
inline bool FiniteTriangle(const Triangle& t) {
  float zero = 0.0f;  // x - x is +0 for every finite x, NaN otherwise
  for (const Vector& v : t.v) zero += (v.x - v.x) + (v.y - v.y) + (v.z - v.z);
  return zero == 0.0f;
}

// True when the world matrix only moves: rotation rows of the identity (zeros
// of either sign), a finite move none of whose parts is -0, unit scale.
inline bool MovesOnly(const Matrix& world, const Vector& scale) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (world.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  for (int c = 0; c < 3; ++c) {
    const float move = world.m[3][c];
    if (!std::isfinite(move) || (move == 0.0f && std::signbit(move))) return false;
  }
  return scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f;
}

// The mesh's local space (divided by the scale) and back (scaled rows).
struct MeshSpace {
  Matrix world;
  Vector scale;
  // Where the matrix only moves (MovesOnly), a finite vertex reaches world
  // space by one addition with the same bits as the full product: the
  // products by 1 are exact, adding a zero product to a non-zero sum changes
  // nothing, and a zero sum plus a move that is not -0 takes the move's value.
  bool movesOnly = false;

  Vector ToLocalPoint(const Vector& p) const {
    const Vector l = InverseTransformPoint(world, p);
    return Vector{l.x / scale.x, l.y / scale.y, l.z / scale.z, 1.0f};
  }
  Vector ToWorldPoint(const Vector& p) const {
    return TransformPoint(world, Vector{p.x * scale.x, p.y * scale.y, p.z * scale.z, 1.0f});
  }
  Triangle ToWorld(const Triangle& t, bool mirrored) const {
    if (movesOnly && FiniteTriangle(t)) return Moved(t);
    return Transformed(t, mirrored);
  }
  // The triangle plus the move (for a space that only moves).
  Triangle Moved(const Triangle& t) const {
    const float* move = world.m[3];
    Triangle out;
    for (int i = 0; i < 3; ++i)
      out.v[i] = Vector{t.v[i].x + move[0], t.v[i].y + move[1], t.v[i].z + move[2], 1.0f};
    return out;
  }
  // Every vertex scaled and through the whole matrix; mirrored spaces turn
  // the triangle's winding back.
  Triangle Transformed(const Triangle& t, bool mirrored) const {
    Triangle out{{ToWorldPoint(t.v[0]), ToWorldPoint(t.v[1]), ToWorldPoint(t.v[2])}};
    if (mirrored) {
      const Vector first = out.v[0];
      out.v[0] = out.v[2];
      out.v[2] = first;
    }
    return out;
  }
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
