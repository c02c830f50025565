#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/RenderInterface/ICore.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class VertexBuffer;
class IndexBuffer;
class VertexShader;
class PixelShader;
class VertexDeclaration;
struct Display;
class Surface;
class CubeTexture;
class VolumeTexture;
struct VertexElement;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

// The effects engine's device over the engine's Direct3D 9 render layer.
// Every setter keeps its value so the matching getter answers without the
// device, turns the effects engine's enumerations into Direct3D values and
// hands the state to the render layer's state cache, which drops a value
// equal to the one it holds. The states the render layer's own records keep
// (the immediate layer's switches, blend factors and sampler records) are
// kept there; the rest in the core's record. Scene thread only.
class Core final : public Vfx::RenderInterface::ICore {
 public:
  static constexpr std::uint32_t kFirstVertexSampler = 257;
  static constexpr int kVertexSamplers = 4;
  static constexpr int kSamplers = 16;
  static constexpr int kStencilFaces = 2;

  struct VertexSamplerRecord {
    Dw::RenderInterface::BaseTexture* texture = nullptr;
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
    const void* userVertices = nullptr;
    const void* userIndices = nullptr;
    std::uint32_t userIndexMode = 0;
    std::uint32_t colorWriteMask = 0;
    std::int32_t scissor[4] = {0, 0, 0, 0};
    StencilRecord stencil[kStencilFaces];
    std::uint32_t stencilOps[kStencilFaces][3] = {};  // fail, depth-fail, pass
    VertexSamplerRecord vertexSamplers[kVertexSamplers];
  };

  using Surface = Dw::RenderInterface::Surface;
  using RECT = ::Platform::D3D9::RECT;

  // Render states.
  void SetAlphaTestEnable(bool on) override;
  bool GetAlphaTestEnable() const override;
  void SetAlphaBlendEnable(bool on) override;
  bool GetAlphaBlendEnable() const override;
  void SetZEnable(bool on) override;
  bool GetZEnable() const override;
  void SetZWriteEnable(bool on) override;
  bool GetZWriteEnable() const override;
  void SetZFunc(std::uint32_t function) override;
  std::uint32_t GetZFunc() const override { return state_.zFunc; }
  void SetAlphaTest(std::uint32_t function, float reference) override;
  std::uint32_t GetAlphaFunc() const override { return state_.alphaFunc; }
  float GetAlphaRef() const override { return state_.alphaRef; }
  void SetBlendOp(std::uint32_t colour, std::uint32_t alpha) override;
  void SetBlendOpBoth(std::uint32_t operation) override { SetBlendOp(operation, operation); }
  void SetBlendFactors(std::uint32_t source, std::uint32_t destination, std::uint32_t sourceAlpha,
                       std::uint32_t destinationAlpha) override;
  void SetBlendFactorsBoth(std::uint32_t source, std::uint32_t destination) override {
    SetBlendFactors(source, destination, source, destination);
  }
  void SetBlendFactor(std::uint32_t colour) override;
  // The first value's 32 bits are the slope-scaled bias as the device takes it.
  void SetDepthBias(std::uint32_t slopeScaledBits, float bias) override;
  void SetAlphaToCoverage(bool on) override;
  void SetCullMode(std::uint32_t mode) override;
  std::uint32_t GetCullMode() const override;
  void SetFillMode(std::uint32_t mode) override;
  void SetColorWriteEnable(std::uint32_t mask) override;
  void SetPointSize(std::uint32_t sizeBits) override;
  void SetPointSpriteEnable(bool on) override;
  void SetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void SetScissorTestEnable(bool on) override;
  void SetStencilEnable(bool on) override;
  bool GetStencilEnable() const override { return state_.stencilEnable != 0; }
  void SetTwoSidedStencil(bool on) override;
  // Face 0 the back (counter-clockwise) face, 1 the front; other faces are ignored.
  void SetStencilFunc(std::uint32_t face, std::uint32_t function, std::uint32_t reference,
                      std::uint32_t mask) override;
  void SetStencilWriteMask(std::uint32_t face, std::uint32_t mask) override;
  // Through the render layer's stencil-operation table; operations beyond
  // it set keep.
  void SetStencilOps(std::uint32_t face, std::uint32_t fail, std::uint32_t depthFail,
                     std::uint32_t pass) override;

  // Pixel samplers 0-15 (others ignored).
  void SetTexture(int stage, Dw::RenderInterface::BaseTexture* texture) override;
  void SetSamplerBorderColor(int sampler, std::uint32_t colour) override;
  void SetSamplerMipAndAnisotropy(int sampler, std::uint16_t maxMip, std::uint16_t value,
                                  std::uint8_t maxAnisotropy) override;
  void SetSamplerAddress(int sampler, std::uint32_t u, std::uint32_t v, std::uint32_t w,
                         std::uint32_t fourth) override;
  void SetSamplerFilter(int sampler, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                        float lodBias) override;

  // Vertex samplers 0-3 (Direct3D samplers 257-260; others ignored).
  void SetVertexTexture(int n, Dw::RenderInterface::BaseTexture* texture) override;
  void SetVertexSamplerAddress(int n, std::uint32_t u, std::uint32_t v) override;
  void SetVertexSamplerBorderColor(int n, std::uint32_t colour) override;
  void SetVertexSamplerLodBias(int n, float bias) override;
  void SetVertexSamplerMaxMipLevel(int n, std::uint16_t level, std::uint16_t value) override;

  // Programs and constants.
  void SetVertexShader(Dw::RenderInterface::VertexShader* shader) override;
  void SetPixelShader(Dw::RenderInterface::PixelShader* shader) override;
  void SetDefaultVertexShader(int index) override;
  void SetDefaultPixelShader(int index) override;
  void SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) override;
  void SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count) override;
  void SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count) override;
  void SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) override;
  void SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count) override;
  void SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count) override;
  void SetVertexProgramVectors(const Math::Vector& first, const Math::Vector& second,
                               const Math::Vector& third) override;

  // Streams and drawing.
  void SetVertexStream(int stream, Dw::RenderInterface::VertexBuffer* buffer, std::uint32_t offset,
                       std::uint32_t stride) override;
  void ApplyVertexStreams(const Dw::RenderInterface::VertexDeclaration* declaration) override;
  void SetIndices(Dw::RenderInterface::IndexBuffer* buffer) override;
  void ResetStreams() override;
  void DrawPrimitive(int code, std::uint32_t firstVertex, std::uint32_t count) override;
  void DrawIndexedPrimitive(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                            std::uint32_t startIndex, std::uint32_t count) override;
  // Kept for the callers that draw from client memory later.
  void SetUserPrimitiveSource(const void* vertices) override { state_.userVertices = vertices; }
  void SetUserIndexSource(const void* indices) override { state_.userIndices = indices; }
  void SetUserIndexMode(std::uint32_t indexFormat) override { state_.userIndexMode = indexFormat; }
  void DrawUserPrimitives(int code, std::uint32_t count, std::uint32_t format, std::uint32_t stride,
                          const void* data) override;
  void DrawIndexedUserPrimitives(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                 std::uint32_t indexFormat, const void* indices, std::uint32_t count,
                                 std::uint32_t vertexFormat, std::uint32_t stride,
                                 const void* vertices) override;
  void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) override;
  bool QueryUnsupported() const override { return false; }

  // Fixed-function transforms and lighting of the render layer's built-in programs.
  void SetTransform(int index, const Math::Matrix& matrix) override;
  Math::Matrix* GetTransform(Math::Matrix* out, int index) const override;
  void SetLightingEnabled(bool on) override;
  bool GetLightingEnabled() const override;

  // Viewport {x, y, width, height} with the depth range kept beside it.
  void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) override;
  void SetDepthRange(float minimum, float maximum) override;
  // Writes x, y, width, height.
  std::uint32_t* GetViewportRect(std::uint32_t* out) const override;

  // Surfaces and the render-target set the next scene binds: colour targets
  // 0-3 (others refused) and the depth-stencil surface.
  static constexpr int kRenderTargets = 4;
  Surface* CreateRenderTargetSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                     std::uint32_t multisample) override;
  Surface* CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                     std::uint32_t multisample) override;
  bool SetRenderTarget0(Surface* surface) override { return SetRenderTarget(0, surface); }
  bool SetRenderTarget(int index, Surface* surface) override;
  Surface* GetRenderTarget(int index) const override;
  bool SetDepthStencil(Surface* surface) override;
  Surface* GetDepthStencil() const override;
  Surface* GetBackBuffer() const override;
  // The current display's depth surface, or null.
  Surface* GetBackBufferDepth() const override;
  void CopySurface(Surface* source, const RECT* sourceRect, Surface* destination, const RECT* destinationRect,
                   int filter) override;
  void ResolveAspectDifference(int mode, Surface* source, Surface* destination, float sourceAspect,
                               float destinationAspect, int copyMode) override;
  // Targets 1-3 beside target 0.
  bool CreateRenderTargets(Surface* second, Surface* third, Surface* fourth) override;

  // Resources: the render layer's new objects, or null.
  Dw::RenderInterface::VertexBuffer* CreateVertexBuffer(std::uint32_t size, std::uint32_t usage,
                                                        std::uint32_t pool, const void* data) override;
  Dw::RenderInterface::IndexBuffer* CreateIndexBuffer(std::uint32_t size, std::uint32_t usage,
                                                      std::uint32_t pool, std::uint32_t indexFormat,
                                                      const void* data) override;
  Dw::RenderInterface::VertexDeclaration* CreateVertexDeclaration(
      const Dw::RenderInterface::VertexElement* elements) override;
  Dw::RenderInterface::BaseTexture* CreateTextureFromMemory(const void* image, std::uint32_t size) override;
  // Kind 0 two-dimensional, 1 volume (depth 1), 2 cube.
  Dw::RenderInterface::BaseTexture* CreateTextureFromDescription(std::uint32_t kind, std::uint32_t width,
                                                                 std::uint32_t height, std::uint32_t levels,
                                                                 std::uint32_t usage, std::uint32_t format,
                                                                 std::uint32_t pool) override;
  Dw::RenderInterface::BaseTexture* CreateTexture(std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t levels, std::uint32_t usage,
                                                  std::uint32_t format, std::uint32_t pool) override;
  Dw::RenderInterface::CubeTexture* CreateCubeTexture(std::uint32_t width, std::uint32_t height,
                                                      std::uint32_t levels, std::uint32_t usage,
                                                      std::uint32_t format, std::uint32_t pool) override;
  Dw::RenderInterface::VolumeTexture* CreateVolumeTexture(std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t depth, std::uint32_t levels,
                                                          std::uint32_t usage, std::uint32_t format,
                                                          std::uint32_t pool) override;
  // A texture from an image in memory with the render layer's image option.
  Dw::RenderInterface::BaseTexture* CreateTextureVariant(const void* image, std::uint32_t option,
                                                         std::uint32_t size) override;
  Dw::RenderInterface::BaseTexture* CreateTextureFromFile(const char* path, std::uint32_t pool) override;
  // A texture from an image of a known kind (the render layer's DDS or TGA).
  Dw::RenderInterface::BaseTexture* CreateResourceVariant(int kind, const void* image,
                                                          std::uint32_t size) override;
  // The three leading values are not the render layer's concern.
  Dw::RenderInterface::VertexShader* CreateVertexShaderFromBuffer(std::uint32_t first, std::uint32_t second,
                                                                  std::uint32_t third,
                                                                  const void* compiled) override;
  Dw::RenderInterface::VertexShader* CreateVertexShader(const void* code, std::uint32_t unused) override;
  Dw::RenderInterface::PixelShader* CreatePixelShaderFromBuffer(std::uint32_t first, std::uint32_t second,
                                                                std::uint32_t size,
                                                                const void* compiled) override;
  Dw::RenderInterface::PixelShader* CreatePixelShader(const void* code, std::uint32_t unused) override;

  // Scenes.
  bool IsInScene() const override;
  bool BeginSceneWith(int a, int b) override;
  bool BeginSceneOne(int value) override { return BeginSceneWith(value, value); }
  bool BeginSceneDefault() override { return BeginSceneWith(1, 1); }
  void EndSceneWith(int a, int b) override;
  void EndSceneOne(int value) override { EndSceneWith(value, value); }
  void EndSceneDefault() override { EndSceneWith(1, 1); }
  // The pre-present listeners run, the display presents, then its back
  // buffer and depth surface are the targets again; returns the depth surface.
  Surface* Present() override;
  // The render layer's end-of-frame step.
  void Flush() override;

  // Start-up and displays.
  bool Initialize(const std::uint32_t (&settings)[6]) override;
  bool InitializeDefault() override;
  void Finalize() override;
  Dw::RenderInterface::Display* CreateDisplayDefault(::Platform::HWND window, int backBufferFormat,
                                                     int depthFormat, int multisample) override;
  Dw::RenderInterface::Display* CreateDisplay(int screenMode, int backBufferFormat, int depthFormat,
                                              int multisample) override;
  ::Platform::HWND GetDisplayHandle(const Dw::RenderInterface::Display* display) const override;
  // The render layer's device record.
  void* GetRenderLayerObject() const override;
  void DestroyDisplay(Dw::RenderInterface::Display* display) override;
  Dw::RenderInterface::Display* GetCurrentDisplay() const override;
  // False while a scene is open and the display differs.
  bool SetCurrentDisplay(Dw::RenderInterface::Display* display) override;
  bool IsDeviceReady() const override;
  float GetDisplayValue() const override;
  std::uint32_t GetDisplayWidth() const override;
  std::uint32_t GetDisplayHeight() const override;
  // The back buffer as width x height 32-bit pixels, rows back to back.
  void ReadBackBufferPixels(void* buffer) const override;

  const StateRecord& GetStateRecord() const { return state_; }

 private:
  StateRecord state_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
