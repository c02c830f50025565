#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class VertexBuffer;
class IndexBuffer;
class VertexShader;
class PixelShader;
class VertexDeclaration;
struct Display;
class Surface;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

namespace Dw = ::YORB::Ulka::Engine::Dw::RenderInterface;

// The effects engine's device over the engine's Direct3D 9 render layer.
// Every setter keeps its value so the matching getter answers without the
// device, turns the effects engine's enumerations into Direct3D values and
// hands the state to the render layer's state cache, which drops a value
// equal to the one it holds. The states the render layer's own records keep
// (the immediate layer's switches, blend factors and sampler records) are
// kept there; the rest in the core's record. Scene thread only.
class Core {
 public:
  static constexpr std::uint32_t kFirstVertexSampler = 257;
  static constexpr int kVertexSamplers = 4;
  static constexpr int kSamplers = 16;
  static constexpr int kStencilFaces = 2;

  struct VertexSamplerRecord {
    Dw::BaseTexture* texture = nullptr;
    std::uint32_t addressU = 0;
    std::uint32_t addressV = 0;
    std::uint32_t borderColor = 0;
    std::uint16_t maxMipLevel = 0;
    std::uint16_t mipValue = 0;
    std::int8_t lodBias = 0;  // eighths
  };
  struct StencilRecord {
    std::uint32_t function = 0;
    std::uint32_t reference = 0;
    std::uint32_t mask = 0;
    std::uint32_t writeMask = 0;
  };
  // What the core keeps beyond the render layer's records.
  struct StateRecord {
    std::uint32_t zFunc = 0;
    std::uint32_t blendOp = 0;
    std::uint32_t blendOpAlpha = 0;
    std::uint32_t alphaFunc = 0;
    float alphaRef = 0.0f;
    std::uint32_t slopeScaledDepthBias = 0;
    float depthBias = 0.0f;
    std::uint8_t stencilEnable = 0;
    std::uint8_t twoSidedStencil = 0;
    std::uint8_t pointSpriteEnable = 0;
    std::uint32_t fillMode = 0;
    std::uint32_t pointSize = 0;
    std::uint32_t blendFactor = 0;
    std::uint32_t colorWriteMask = 0;
    std::int32_t scissor[4] = {0, 0, 0, 0};
    StencilRecord stencil[kStencilFaces];
    VertexSamplerRecord vertexSamplers[kVertexSamplers];
  };

  virtual ~Core() = default;

  // Render states.
  void SetAlphaTestEnable(bool on);
  bool GetAlphaTestEnable() const;
  void SetAlphaBlendEnable(bool on);
  bool GetAlphaBlendEnable() const;
  void SetZEnable(bool on);
  bool GetZEnable() const;
  void SetZWriteEnable(bool on);
  bool GetZWriteEnable() const;
  void SetZFunc(std::uint32_t function);
  std::uint32_t GetZFunc() const { return state_.zFunc; }
  void SetAlphaTest(std::uint32_t function, float reference);
  std::uint32_t GetAlphaFunc() const { return state_.alphaFunc; }
  float GetAlphaRef() const { return state_.alphaRef; }
  void SetBlendOp(std::uint32_t colour, std::uint32_t alpha);
  void SetBlendOpBoth(std::uint32_t operation) { SetBlendOp(operation, operation); }
  void SetBlendFactors(std::uint32_t source, std::uint32_t destination, std::uint32_t sourceAlpha,
                       std::uint32_t destinationAlpha);
  void SetBlendFactorsBoth(std::uint32_t source, std::uint32_t destination) {
    SetBlendFactors(source, destination, source, destination);
  }
  void SetBlendFactor(std::uint32_t colour);
  // The first value's 32 bits are the slope-scaled bias as the device takes it.
  void SetDepthBias(std::uint32_t slopeScaledBits, float bias);
  void SetAlphaToCoverage(bool on);
  void SetCullMode(std::uint32_t mode);
  std::uint32_t GetCullMode() const;
  void SetFillMode(std::uint32_t mode);
  void SetColorWriteEnable(std::uint32_t mask);
  void SetPointSize(std::uint32_t sizeBits);
  void SetPointSpriteEnable(bool on);
  void SetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void SetScissorTestEnable(bool on);
  void SetStencilEnable(bool on);
  bool GetStencilEnable() const { return state_.stencilEnable != 0; }
  void SetTwoSidedStencil(bool on);
  // Face 0 the back (counter-clockwise) face, 1 the front; other faces are ignored.
  void SetStencilFunc(std::uint32_t face, std::uint32_t function, std::uint32_t reference,
                      std::uint32_t mask);
  void SetStencilWriteMask(std::uint32_t face, std::uint32_t mask);

  // Pixel samplers 0-15 (others ignored).
  void SetTexture(int stage, Dw::BaseTexture* texture);
  void SetSamplerBorderColor(int sampler, std::uint32_t colour);
  void SetSamplerMipAndAnisotropy(int sampler, std::uint16_t maxMip, std::uint16_t value,
                                  std::uint8_t maxAnisotropy);
  void SetSamplerAddress(int sampler, std::uint32_t u, std::uint32_t v, std::uint32_t w,
                         std::uint32_t fourth);
  void SetSamplerFilter(int sampler, std::uint32_t mag, std::uint32_t min, std::uint32_t mip, float lodBias);

  // Vertex samplers 0-3 (Direct3D samplers 257-260; others ignored).
  void SetVertexTexture(int n, Dw::BaseTexture* texture);
  void SetVertexSamplerAddress(int n, std::uint32_t u, std::uint32_t v);
  void SetVertexSamplerBorderColor(int n, std::uint32_t colour);
  void SetVertexSamplerLodBias(int n, float bias);
  void SetVertexSamplerMaxMipLevel(int n, std::uint16_t level, std::uint16_t value);

  // Programs and constants.
  void SetVertexShader(Dw::VertexShader* shader);
  void SetPixelShader(Dw::PixelShader* shader);
  void SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count);
  void SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
  void SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
  void SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count);
  void SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count);
  void SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count);

  // Streams and drawing.
  void SetVertexStream(int stream, Dw::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride);
  void ApplyVertexStreams(const Dw::VertexDeclaration* declaration);
  void SetIndices(Dw::IndexBuffer* buffer);
  void ResetStreams();
  void DrawPrimitive(int code, std::uint32_t firstVertex, std::uint32_t count);
  void DrawIndexedPrimitive(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                            std::uint32_t startIndex, std::uint32_t count);
  void DrawUserPrimitives(int code, std::uint32_t count, std::uint32_t format, std::uint32_t stride,
                          const void* data);
  void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil);
  bool QueryUnsupported() const { return false; }

  // Fixed-function transforms and lighting of the render layer's built-in programs.
  void SetDefaultVertexShader(int index);
  void SetDefaultPixelShader(int index);
  void SetTransform(int index, const Math::Matrix& matrix);
  Math::Matrix* GetTransform(Math::Matrix* out, int index) const;
  void SetLightingEnabled(bool on);
  bool GetLightingEnabled() const;

  // Viewport {x, y, width, height} with the depth range kept beside it.
  void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);
  void SetDepthRange(float minimum, float maximum);
  // Writes x, y, width, height.
  std::uint32_t* GetViewportRect(std::uint32_t* out) const;

  // The render-target set the next scene binds: colour targets 0-3 (others
  // refused) and the depth-stencil surface.
  static constexpr int kRenderTargets = 4;
  bool SetRenderTarget0(Dw::Surface* surface) { return SetRenderTarget(0, surface); }
  bool SetRenderTarget(int index, Dw::Surface* surface);
  Dw::Surface* GetRenderTarget(int index) const;
  bool SetDepthStencil(Dw::Surface* surface);
  Dw::Surface* GetDepthStencil() const;

  // Scenes.
  bool IsInScene() const;
  bool BeginSceneWith(int a, int b);
  bool BeginSceneOne(int value) { return BeginSceneWith(value, value); }
  bool BeginSceneDefault() { return BeginSceneWith(1, 1); }
  void EndSceneWith(int a, int b);
  void EndSceneOne(int value) { EndSceneWith(value, value); }
  void EndSceneDefault() { EndSceneWith(1, 1); }
  // Presents, then binds the display's back buffer and depth surface as the
  // targets again; returns the depth surface.
  Dw::Surface* Present();

  // Displays.
  void DestroyDisplay(Dw::Display* display);
  Dw::Display* GetCurrentDisplay() const;
  // False while a scene is open and the display differs.
  bool SetCurrentDisplay(Dw::Display* display);
  std::uint32_t GetDisplayWidth() const;
  std::uint32_t GetDisplayHeight() const;
  Dw::Surface* GetBackBuffer() const;
  // The current display's depth surface, or null.
  Dw::Surface* GetBackBufferDepth() const;
  bool IsDeviceReady() const;
  // The back buffer as width x height 32-bit pixels, rows back to back.
  void ReadBackBufferPixels(void* buffer) const;

  const StateRecord& GetStateRecord() const { return state_; }

 private:
  StateRecord state_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
