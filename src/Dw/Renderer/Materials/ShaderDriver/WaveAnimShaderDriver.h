#pragma once

// Vertex programs that sway with the wind ("wavingIndex", the per-channel
// directions and powers of the draw environment's wind power sets) and
// programs that blend mime keys ("mimePercent").

#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class WindParameter;
class WindPowerSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

class WaveAnimShaderDriver : public IVertexShaderDriver {
 public:
  static constexpr int kIndices = 4;
  static constexpr int kMaxSetsOfKind = 5;
  // Power families in lookup order.
  enum Power { kR, kG, kB, k0, k1, k2, k3, kSub, kPowerFamilies };
  enum Direction { kDirR, kDirG, kDirB, kDir, kDirSub, kDirections };

  bool Initialize(VertexShader& program) override;
  void Apply(DrawContext& context, VertexShader& program) override;

  Handle GetIndexHandle() const { return index_; }
  Handle GetMimeHandle() const { return mime_; }
  Handle GetPowerHandle(int family, int i) const { return powers_[family][i]; }

 private:
  Math::Vector KeyDirection(const DrawContext& context, const Math::Vector& rotation, const WindPowerSet& set,
                            std::uint32_t key) const;

  Handle index_ = kNoHandle;
  Handle powers_[kPowerFamilies][kIndices] = {};
  Handle directions_[kDirections] = {};
  Handle mime_ = kNoHandle;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
