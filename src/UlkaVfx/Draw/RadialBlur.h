#pragma once

// The radial blur screen effect and the post-effect pass that runs it. The
// blur modules write their requests into `State()`; the renderer's
// post-effect chain asks `IsRadialBlurActive` and runs `DrawRadialBlur`.

#include <cstdint>
#include <functional>

#include "src/Vfx/VekControl/Controls/FilterRadialBlur.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

using RadialBlurState = Vfx::VekControl::Controls::RadialBlurState;

// The mesh a blur request may name (the request's `mesh` points to one) to
// draw in place of the screen quad: an indexed triangle strip of
// `primitiveCount` triangles over `vertexCount` vertices of one stream.
struct RadialBlurMesh {
  Dw::RenderInterface::VertexBuffer* meshVertexBuffer = nullptr;
  Dw::RenderInterface::IndexBuffer* meshIndexBuffer = nullptr;
  const Dw::RenderInterface::VertexDeclaration* meshDeclaration = nullptr;
  std::uint32_t meshStride = 0;
  std::uint32_t meshVertexCount = 0;
  std::uint32_t meshPrimitiveCount = 0;
};

class RadialBlurShader {
 public:
  // The blur's drawing proper (copy, target, variant programs, quad or mesh):
  // handed the state and the three textures.
  using Drawer =
      std::function<void(const RadialBlurState&, Dw::RenderInterface::BaseTexture* target,
                         Dw::RenderInterface::BaseTexture* input, Dw::RenderInterface::BaseTexture* work)>;

  static constexpr std::uint8_t kNoSampler = 255;

  RadialBlurShader();
  ~RadialBlurShader();
  RadialBlurShader(const RadialBlurShader&) = delete;
  RadialBlurShader& operator=(const RadialBlurShader&) = delete;

  // Creates the six variants' programs on the current device and looks up
  // their constants and samplers; false when a program could not be made
  // (the blur then draws without its own programs).
  bool Initialize();
  bool IsInitialized() const { return initialized_; }
  // Gives the programs and the parameter texture back (Initialize makes
  // them again).
  void Release() { ReleasePrograms(); }
  // The sampler of a variant's pixel program; kNoSampler when it has none.
  std::uint8_t GetBlurSampler(std::uint8_t variant) const;
  std::uint8_t GetParameterSampler(std::uint8_t variant) const;
  // The 1x1 texture (texel bytes 255, 128, 128, 128) the parameter sampler
  // reads without a custom texture; null before Initialize.
  Dw::RenderInterface::BaseTexture* GetParameterTexture() const { return parameterTexture_; }

  RadialBlurState& State() { return state_; }
  const RadialBlurState& State() const { return state_; }
  void SetDrawer(Drawer drawer) { drawer_ = std::move(drawer); }

  // Set and with a strength (the colour's fourth component) above 0.
  bool IsActive() const;
  // Draws once, then clears `active` and `claimed`: a module must ask again
  // in the next frame. Without a drawer the blur draws through the render
  // interface (DrawThroughRenderInterface).
  void Draw(Dw::RenderInterface::BaseTexture* target, Dw::RenderInterface::BaseTexture* input,
            Dw::RenderInterface::BaseTexture* work);

  // The blur's own draw: the source is a copy of the input in `work` when the
  // input is the target, else the target first receives a copy of the input
  // and the input is sampled; then the source is bound with linear filtering
  // and the screen quad drawn into the target with blending, or, for a mesh
  // request, the mesh (a `RadialBlurMesh`; nothing without its buffers),
  // culling off.
  void DrawThroughRenderInterface(Dw::RenderInterface::BaseTexture* target,
                                  Dw::RenderInterface::BaseTexture* input,
                                  Dw::RenderInterface::BaseTexture* work);

 private:
  struct Variant {
    Dw::RenderInterface::VertexShader* vertex = nullptr;
    Dw::RenderInterface::PixelShader* pixel = nullptr;
    std::uint8_t blurSampler = kNoSampler;
    std::uint8_t parameterSampler = kNoSampler;
    int pixelBlur = 0, pixelScale = 0, vertexColor = 0, vertexBlur = 0, vertexMatrix = 0;
  };
  void ReleasePrograms();
  static void DrawMesh(const RadialBlurMesh& mesh);
  void BindVariant(const Variant& variant) const;

  RadialBlurState state_;
  Drawer drawer_;
  Variant variants_[RadialBlurState::kVariantCount];
  Dw::RenderInterface::BaseTexture* parameterTexture_ = nullptr;
  bool initialized_ = false;
};

// One pass of the post-effect chain: sets the blur's pass state (no depth,
// blending, alpha test, stencil, lighting, culling or alpha-to-coverage; all
// colour channels; the default programs of index 2; identity transforms),
// draws the blur when it is active and gives every state it changed back.
void DrawRadialBlur(RadialBlurShader& blur, Dw::RenderInterface::BaseTexture* target,
                    Dw::RenderInterface::BaseTexture* input, Dw::RenderInterface::BaseTexture* work);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
