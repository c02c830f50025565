#pragma once

// The two separable shadow blurs. They take the post filters' Update / Apply
// form but run outside the post-effect chain: their users set their textures
// directly. GaussFilter blurs the projected-shadow texture (copy into the
// work texture, horizontal pass back into the source, vertical pass into the
// target current at Apply); VarianceBlurFilter blurs a texture in place
// through a work texture with a seven-tap kernel.

#include <cstdint>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class RenderTexture;

class GaussFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  // Tap weights of the centre and the four pairs, out of 56 (10 + 2 (8 + 7 + 5 + 3)).
  static constexpr float kWeightTotal = 56.0f;
  static constexpr float kWeights[5] = {10.0f, 8.0f, 7.0f, 5.0f, 3.0f};
  static constexpr std::uint32_t kClearBlack = 0xFF000000u;

  GaussFilter();
  ~GaussFilter() override;
  GaussFilter(const GaussFilter&) = delete;
  GaussFilter& operator=(const GaussFilter&) = delete;

  // Both arguments are ignored; always true. Its textures are set by its
  // users: it takes no part in the post-effect chain.
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;
  void SetTextures(RenderTexture* source, RenderTexture* work) {
    source_ = source;
    work_ = work;
  }
  RenderTexture* GetSource() const { return source_; }
  RenderTexture* GetWork() const { return work_; }

 private:
  void Copy();
  void Blur(float scale);

  RenderTexture* source_ = nullptr;
  RenderTexture* work_ = nullptr;
  [[maybe_unused]] std::uint32_t word_ = 0;
  RenderInterface::VertexShader* vertexShader_ = nullptr;
  RenderInterface::PixelShader* pixelShader_ = nullptr;
};

class VarianceBlurFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  // (1, 0.8, 0.6, 0.3) / (1 + 2 (0.8 + 0.6 + 0.3)).
  static constexpr float kWeights[4] = {1.0f, 0.8f, 0.6f, 0.3f};

  VarianceBlurFilter();
  // With programs of the caller's (byte code as the render interface takes it).
  VarianceBlurFilter(const std::vector<std::uint32_t>& vertexCode,
                     const std::vector<std::uint32_t>& pixelCode);
  ~VarianceBlurFilter() override;
  VarianceBlurFilter(const VarianceBlurFilter&) = delete;
  VarianceBlurFilter& operator=(const VarianceBlurFilter&) = delete;

  bool Apply(const Math::Matrix& transform, DrawContext& context) override;
  // The texture is blurred in place (A and B the same texture, as asked).
  void SetTexture(RenderTexture* texture) { texture_ = work_ = texture; }
  void SetTextures(RenderTexture* texture, RenderTexture* work) {
    texture_ = texture;
    work_ = work;
  }
  // Horizontal pass a into b, vertical pass b back into a.
  void Blur(float scale, RenderTexture* a, RenderTexture* b);

 private:
  RenderTexture* texture_ = nullptr;
  RenderTexture* work_ = nullptr;
  [[maybe_unused]] std::uint32_t word_ = 0;
  RenderInterface::VertexShader* vertexShader_ = nullptr;
  RenderInterface::PixelShader* pixelShader_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
