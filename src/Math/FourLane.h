#pragma once

// Four-lane transcendental helpers on engine vectors: every lane is computed
// independently, inputs are read before the outputs are written (outputs may
// alias the input), and no alignment is needed.

#include <cstddef>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math {

// Sine and cosine of four angles (radians) at once. The angle is reduced to
// r in [-pi/4, pi/4] around the nearest multiple q of pi/2 (two-constant
// reduction), r is fed to two short minimax polynomials, and the quadrant
// picks and signs the results. Absolute error about 1e-7 for |x| up to a few
// thousand; the reduction loses accuracy beyond that.
void SinCos4(Vector& sine, Vector& cosine, const Vector& angles);

// 1/v in every lane: the processor's estimate refined by one Newton step.
Vector& Reciprocal4(Vector& out, const Vector& v);

// Reciprocal4 of each of `count` vectors, out[i] = 1/in[i], with the same
// bits. `out` may be `in` but must not overlap it otherwise. For arrays: the
// loop is unrolled and its place in the program fixed, so its speed does not
// depend on where the linker puts the caller.
void Reciprocal4(Vector* out, const Vector* in, std::size_t count);

// 1/sqrt(v) in every lane: the processor's estimate refined by one Newton step.
Vector& ReciprocalRoot4(Vector& out, const Vector& v);

}  // namespace YORB::Ulka::Engine::Math
