#pragma once

// The occlusion pass's device as the program has it: the render interface's
// occlusion queries, its render-state cache, built-in programs, transforms
// and debug box, and the renderer's material memo.

#include "Application/Scene/Query/QueryRenderer.h"

namespace Application::Scene::Query {

class RenderInterfaceQueryRenderer : public IQueryRenderer {
 public:
  std::unique_ptr<IOcclusionQueryObject> CreateQuery() override;
  void SetRenderState(std::uint32_t state, std::uint32_t value) override;
  void SetBlendFactors(std::uint32_t source, std::uint32_t destination) override;
  void SetDefaultPrograms(int index) override;
  Matrix GetViewTransform() override;
  void SetViewTransform(const Matrix& view) override;
  Vector GetViewCameraPosition() override;
  void DrawBox(const Vector& minimum, const Vector& maximum, const Matrix* transform) override;
  // The back ends' polls already ask the device with D3DGETDATA_FLUSH.
  void Flush() override {}
  void MarkRenderStateDirty() override;
};

}  // namespace Application::Scene::Query
