#pragma once

// Vertex programs that blend two precomputed-radiance blocks: the blend
// factor ("prtOrient"), the 64-entry remapping table built from it
// ("prtTable[%d]") and the mesh's PRT parameters ("prtParam").

#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

class PRTShaderDriver : public IVertexShaderDriver {
 public:
  static constexpr int kTableEntries = 64;

  bool Initialize(VertexShader& program) override;
  void Apply(DrawContext& context, VertexShader& program) override;

  // Component i (0..255) of the table for blend a.
  static float TableValue(int i, float a);

 private:
  Handle orient_ = kNoHandle;
  Handle table_[kTableEntries] = {};
  Handle parameter_ = kNoHandle;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
