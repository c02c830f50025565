#pragma once

// The compact affine store: a row-vector matrix whose column 3 is
// (0, 0, 0, 1) kept as three rows of four floats (48 bytes), the transform in
// column-vector form (row j holds column j of the matrix, so the translation
// sits in the fourth float of each row). Instance records and per-slot
// transforms are kept this way; expanding transposes back and adds the
// column (0, 0, 0, 1).

#include <xmmintrin.h>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Math {

struct AffineMatrix {
  float rows[3][4];

  // Columns 0 to 2 of m; column 3 is dropped.
  static AffineMatrix& FromMatrix(AffineMatrix& out, const Matrix& m) {
    __m128 r0 = m.Row(0), r1 = m.Row(1), r2 = m.Row(2), r3 = m.Row(3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    Lanes::Store(out.rows[0], r0);
    Lanes::Store(out.rows[1], r1);
    Lanes::Store(out.rows[2], r2);
    return out;
  }

  Matrix& ToMatrix(Matrix& out) const {
    __m128 r0 = Lanes::Load(rows[0]), r1 = Lanes::Load(rows[1]), r2 = Lanes::Load(rows[2]);
    __m128 r3 = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    out.PutRow(0, r0);
    out.PutRow(1, r1);
    out.PutRow(2, r2);
    out.PutRow(3, r3);
    return out;
  }
};

static_assert(sizeof(AffineMatrix) == 48);

}  // namespace YORB::Ulka::Engine::Math
