#pragma once

// The occlusion pass on a bare Direct3D 9 device, where no render interface
// runs (tools, the device tests and the benchmark): Direct3D queries, render
// states set directly, the fixed-function pipeline with the view and
// projection this object is given, boxes as 12 triangles transformed on the
// processor.

#include "Application/Scene/Query/QueryRenderer.h"
#include "platform/D3D9/D3D9Device.h"

namespace Application::Scene::Query {

class DeviceQueryRenderer : public IQueryRenderer {
 public:
  explicit DeviceQueryRenderer(Platform::D3D9::IDirect3DDevice9* device);
  ~DeviceQueryRenderer() override;
  DeviceQueryRenderer(const DeviceQueryRenderer&) = delete;
  DeviceQueryRenderer& operator=(const DeviceQueryRenderer&) = delete;

  void SetProjection(const Matrix& projection);

  std::unique_ptr<IOcclusionQueryObject> CreateQuery() override;
  void SetRenderState(std::uint32_t state, std::uint32_t value) override;
  void SetBlendFactors(std::uint32_t source, std::uint32_t destination) override;
  void SetDefaultPrograms(int index) override;
  Matrix GetViewTransform() override { return view_; }
  void SetViewTransform(const Matrix& view) override;
  Vector GetViewCameraPosition() override;
  void DrawBox(const Vector& minimum, const Vector& maximum, const Matrix* transform) override;
  void Flush() override;
  void MarkRenderStateDirty() override {}

 private:
  Platform::D3D9::IDirect3DDevice9* device_;
  Platform::D3D9::IDirect3DQuery9* flushQuery_ = nullptr;
  Matrix view_;
};

}  // namespace Application::Scene::Query
