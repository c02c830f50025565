#pragma once

// The perspective projection that cameras, cut-scene listeners and the
// renderer's texture projections share: right-handed (view space looks down
// -z), depth mapped to 0 at the near plane and 1 at the far plane, x and y
// exactly those of the -1..1 depth form.

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Math {

// out = P * D with c = cot(fieldOfView / 2):
//   P rows (c / aspect, 0, 0, 0), (0, c, 0, 0), (0, 0, (n + f) / (n - f), -1), (0, 0, 2nf / (n - f), 0)
//   D rows (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 0.5, 0), (0, 0, 0.5, 1)
// fieldOfView is vertical, in radians; aspect is width / height.
Matrix& MakeTextureProjectionMatrix(Matrix& out, float fieldOfView, float aspect, float nearDistance,
                                    float farDistance);

}  // namespace YORB::Ulka::Engine::Math
