#pragma once

#include "src/Math/Matrix.h"

namespace Application::Scene::Cut::Listeners {

// The perspective projection of row vectors with depth mapped to 0..1:
// with c = cot(fieldOfView / 2) the rows (c / aspect, 0, 0, 0), (0, c, 0, 0),
// (0, 0, (n + f) / (n - f), -1), (0, 0, 2nf / (n - f), 0), multiplied on the
// right by the depth map (z' = z / 2 + w / 2). The field of view is in radians.
void MakeTextureProjectionMatrix(YORB::Ulka::Engine::Math::Matrix& out, float fieldOfView, float aspect,
                                 float nearPlane, float farPlane);

}  // namespace Application::Scene::Cut::Listeners
