#include "Application/Scene/Query/OcclusionBoundary.h"

#include <cmath>

namespace Application::Scene::Query {

OcclusionBoundary::OcclusionBoundary() {
  matrix_.SetIdentity();
}

void OcclusionBoundaryAABB::Draw(IQueryRenderer& renderer) const {
  renderer.DrawBox(GetMinimum(), GetMaximum(), nullptr);
}

void OcclusionBoundaryMatrixAABB::Draw(IQueryRenderer& renderer) const {
  renderer.DrawBox(GetMinimum(), GetMaximum(), &GetMatrix());
}

void OcclusionBoundaryLookAtAABB::Draw(IQueryRenderer& renderer) const {
  const Matrix saved = renderer.GetViewTransform();
  const Vector eye = renderer.GetViewCameraPosition();
  const Matrix& m = GetMatrix();
  const Vector target{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Looking straight up or down, y cannot be the up axis.
  Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  if (length > 0.0f && std::fabs(dx / length) < kVerticalTolerance &&
      std::fabs(dz / length) < kVerticalTolerance)
    up = Vector{0.0f, 0.0f, 1.0f, 0.0f};
  Matrix view;
  view.SetLookAt(eye, target, up);
  renderer.SetViewTransform(view);
  renderer.SetRenderState(RenderState::kZEnable, 0);
  renderer.SetRenderState(RenderState::kZFunc, RenderState::kCompareAlways);
  renderer.DrawBox(GetMinimum(), GetMaximum(), &m);
  renderer.SetRenderState(RenderState::kZEnable, 1);
  renderer.SetRenderState(RenderState::kZFunc, RenderState::kCompareLessEqual);
  renderer.SetViewTransform(saved);
}

}  // namespace Application::Scene::Query
