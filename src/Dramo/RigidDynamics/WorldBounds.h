#pragma once

#include <cstdint>

#include "src/Dramo/RigidDynamics/Records.h"

// The per-step passes that bring derived data up to date: body world matrices
// from position and orientation, and every shape's world matrix and box.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class RigidWorld;

// Rotation rows of a unit quaternion (row-vector convention) and the position.
void QuaternionToMatrix(const Vector& q, const Vector& position, Matrix& out);

// Every body state's world matrix (its motion field).
void UpdateBodyMatrices(BodyState* states, std::int32_t count);

// For each record i: sleeping mark, body flags and tolerance from its body;
// world matrix and box when the body is awake (a sleeping shape keeps both).
// Records of free slots (no shape) are skipped.
void UpdateShapeWorldStates(const ShapeRecord* records, ShapeWorldState* states, std::int32_t count,
                            const BodyState* bodies);
// The name the solver uses.
inline void UpdateShapes(const ShapeRecord* records, ShapeWorldState* states, std::int32_t count,
                         const BodyState* bodies) {
  UpdateShapeWorldStates(records, states, count, bodies);
}

// World box of a shape record under world matrix w.
void ShapeWorldBounds(const ShapeRecord& record, const Matrix& w, Vector& min, Vector& max);

// The axis-aligned box of the eight corners of [lo, hi] carried by w.
void TransformedBoxBounds(const Vector& lo, const Vector& hi, const Matrix& w, Vector& min, Vector& max);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
