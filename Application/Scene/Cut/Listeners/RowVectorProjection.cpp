#include "Application/Scene/Cut/Listeners/RowVectorProjection.h"

#include <cmath>

namespace Application::Scene::Cut::Listeners {

namespace Math = YORB::Ulka::Engine::Math;

namespace {
constexpr float kHalf = 0.5f;

Math::Matrix Multiply(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
  }
  return out;
}
}  // namespace

void MakeTextureProjectionMatrix(Math::Matrix& out, float fieldOfView, float aspect, float nearPlane,
                                 float farPlane) {
  const float c = 1.0f / std::tan(fieldOfView * kHalf);
  const float depth = nearPlane - farPlane;
  Math::Matrix perspective{};
  perspective.m[0][0] = c / aspect;
  perspective.m[1][1] = c;
  perspective.m[2][2] = (nearPlane + farPlane) / depth;
  perspective.m[2][3] = -1.0f;
  perspective.m[3][2] = 2.0f * nearPlane * farPlane / depth;
  Math::Matrix depthMap{};
  depthMap.m[0][0] = 1.0f;
  depthMap.m[1][1] = 1.0f;
  depthMap.m[2][2] = kHalf;
  depthMap.m[3][2] = kHalf;
  depthMap.m[3][3] = 1.0f;
  out = Multiply(perspective, depthMap);
}

}  // namespace Application::Scene::Cut::Listeners
