#pragma once

// Material textures projected onto the surface from up to two projectors
// placed by material parameters ("textureProjectionScale%d", "...Rotation%d",
// "...Position%d", read from the instance's overrides first): the
// world-to-texture matrices "texProjViewProj0[0..3]" and "texProjViewProj1[0..3]".

#include "src/Dw/Renderer/Core/IShaderDriver.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

class TextureProjectionShaderDriver : public IPixelShaderDriver {
 public:
  static constexpr int kProjectors = 2;
  enum Value { kScale, kRotation, kPosition, kValues };

  bool Initialize(PixelShader& program) override;
  void Apply(DrawContext& context, PixelShader& program) override;

  // The world-to-texture matrix of a projector (before the transpose of the upload).
  static Math::Matrix ProjectorMatrix(const float scale[2], const float rotationDegrees[3],
                                      const float position[3], float nearDistance, float farDistance);

 private:
  // The value's floats from the instance overrides (cached index) or the material; false when neither has it.
  bool Read(const DrawContext& context, int projector, Value value, float* out, int count);

  std::int32_t cached_[kProjectors][kValues] = {{-1, -1, -1}, {-1, -1, -1}};
  Handle rows_[kProjectors][4] = {};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
