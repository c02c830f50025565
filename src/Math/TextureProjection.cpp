#include "src/Math/TextureProjection.h"

#include <cmath>

namespace YORB::Ulka::Engine::Math {

Matrix& MakeTextureProjectionMatrix(Matrix& out, float fieldOfView, float aspect, float nearDistance,
                                    float farDistance) {
  const float c = 1.0f / std::tan(fieldOfView * 0.5f);
  const float range = nearDistance - farDistance;
  Matrix perspective;
  const Vector r0{c / aspect, 0.0f, 0.0f, 0.0f};
  const Vector r1{0.0f, c, 0.0f, 0.0f};
  const Vector r2{0.0f, 0.0f, (nearDistance + farDistance) / range, -1.0f};
  const Vector r3{0.0f, 0.0f, 2.0f * nearDistance * farDistance / range, 0.0f};
  perspective.SetRows(r0, r1, r2, r3);
  Matrix depthRemap;
  depthRemap.SetRows(Vector{1, 0, 0, 0}, Vector{0, 1, 0, 0}, Vector{0, 0, 0.5f, 0}, Vector{0, 0, 0.5f, 1});
  // depthRemap.Multiply(out, perspective) is perspective * depthRemap.
  return depthRemap.Multiply(out, perspective);
}

}  // namespace YORB::Ulka::Engine::Math
