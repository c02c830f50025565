#pragma once

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "platform/Shell/ShellTypes.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class CubeTexture;
class VolumeTexture;
class Surface;
class VertexDeclaration;
class VertexBuffer;
class IndexBuffer;
class VertexShader;
class PixelShader;
struct Display;
struct VertexElement;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Vfx::RenderInterface {

// The device the effects engine draws through: render, sampler and stencil
// states in the engine's own enumerations, textures, programs and their
// constants, streams, draws, targets, scenes, resource creation and
// displays. Resources are the render layer's objects, held as opaque
// handles. Scene thread only.
class ICore : public Common::Object {
 public:
  // Render states (the Get* answer what was last set).
  virtual void SetAlphaTestEnable(bool on) = 0;
  virtual bool GetAlphaTestEnable() const = 0;
  virtual void SetAlphaBlendEnable(bool on) = 0;
  virtual bool GetAlphaBlendEnable() const = 0;
  virtual void SetZEnable(bool on) = 0;
  virtual bool GetZEnable() const = 0;
  virtual void SetZWriteEnable(bool on) = 0;
  virtual bool GetZWriteEnable() const = 0;
  // Comparisons 0-7: never, less, equal, less-equal, greater, not-equal,
  // greater-equal, always.
  virtual void SetZFunc(std::uint32_t function) = 0;
  virtual std::uint32_t GetZFunc() const = 0;
  // The reference 0.0 to 1.0.
  virtual void SetAlphaTest(std::uint32_t function, float reference) = 0;
  virtual std::uint32_t GetAlphaFunc() const = 0;
  virtual float GetAlphaRef() const = 0;
  // Operations 0 add, 1 minimum, 2 maximum, 3 subtract, 4 reverse subtract.
  virtual void SetBlendOp(std::uint32_t colour, std::uint32_t alpha) = 0;
  virtual void SetBlendOpBoth(std::uint32_t operation) = 0;
  virtual void SetBlendFactors(std::uint32_t source, std::uint32_t destination, std::uint32_t sourceAlpha,
                               std::uint32_t destinationAlpha) = 0;
  virtual void SetBlendFactorsBoth(std::uint32_t source, std::uint32_t destination) = 0;
  // Colours carry red in the low byte.
  virtual void SetBlendFactor(std::uint32_t colour) = 0;
  virtual void SetDepthBias(std::uint32_t slopeScaledBits, float bias) = 0;
  virtual void SetAlphaToCoverage(bool on) = 0;
  // 0 none, 1 clockwise, 2 counter-clockwise.
  virtual void SetCullMode(std::uint32_t mode) = 0;
  virtual std::uint32_t GetCullMode() const = 0;
  // 0 point, 1 wireframe, 2 solid.
  virtual void SetFillMode(std::uint32_t mode) = 0;
  virtual void SetColorWriteEnable(std::uint32_t mask) = 0;
  virtual void SetPointSize(std::uint32_t sizeBits) = 0;
  virtual void SetPointSpriteEnable(bool on) = 0;
  virtual void SetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
  virtual void SetScissorTestEnable(bool on) = 0;
  virtual void SetStencilEnable(bool on) = 0;
  virtual bool GetStencilEnable() const = 0;
  virtual void SetTwoSidedStencil(bool on) = 0;
  // Face 0 the back (counter-clockwise) face, 1 the front.
  virtual void SetStencilFunc(std::uint32_t face, std::uint32_t function, std::uint32_t reference,
                              std::uint32_t mask) = 0;
  virtual void SetStencilWriteMask(std::uint32_t face, std::uint32_t mask) = 0;
  // Operations 0 keep, 1 zero, 2 replace, 3 increment and clamp, 4
  // decrement and clamp, 5 increment, 6 decrement, 7 invert.
  virtual void SetStencilOps(std::uint32_t face, std::uint32_t fail, std::uint32_t depthFail,
                             std::uint32_t pass) = 0;

  // Pixel samplers.
  virtual void SetTexture(int stage, Dw::RenderInterface::BaseTexture* texture) = 0;
  virtual void SetSamplerBorderColor(int sampler, std::uint32_t colour) = 0;
  virtual void SetSamplerMipAndAnisotropy(int sampler, std::uint16_t maxMip, std::uint16_t value,
                                          std::uint8_t maxAnisotropy) = 0;
  virtual void SetSamplerAddress(int sampler, std::uint32_t u, std::uint32_t v, std::uint32_t w,
                                 std::uint32_t fourth) = 0;
  virtual void SetSamplerFilter(int sampler, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                                float lodBias) = 0;

  // Vertex samplers 0-3.
  virtual void SetVertexTexture(int n, Dw::RenderInterface::BaseTexture* texture) = 0;
  virtual void SetVertexSamplerAddress(int n, std::uint32_t u, std::uint32_t v) = 0;
  virtual void SetVertexSamplerBorderColor(int n, std::uint32_t colour) = 0;
  virtual void SetVertexSamplerLodBias(int n, float bias) = 0;
  virtual void SetVertexSamplerMaxMipLevel(int n, std::uint16_t level, std::uint16_t value) = 0;

  // Programs and constants.
  virtual void SetVertexShader(Dw::RenderInterface::VertexShader* shader) = 0;
  virtual void SetPixelShader(Dw::RenderInterface::PixelShader* shader) = 0;
  virtual void SetDefaultVertexShader(int index) = 0;
  virtual void SetDefaultPixelShader(int index) = 0;
  virtual void SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) = 0;
  virtual void SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                        std::uint32_t count) = 0;
  virtual void SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                        std::uint32_t count) = 0;
  virtual void SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) = 0;
  virtual void SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data,
                                       std::uint32_t count) = 0;
  virtual void SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data,
                                       std::uint32_t count) = 0;
  // Three 4-float vectors for the built-in vertex programs (light
  // direction, colour, ambient).
  virtual void SetVertexProgramVectors(const Math::Vector& first, const Math::Vector& second,
                                       const Math::Vector& third) = 0;

  // Streams and drawing (draws with a count of 0 draw nothing).
  virtual void SetVertexStream(int stream, Dw::RenderInterface::VertexBuffer* buffer, std::uint32_t offset,
                               std::uint32_t stride) = 0;
  virtual void ApplyVertexStreams(const Dw::RenderInterface::VertexDeclaration* declaration) = 0;
  virtual void SetIndices(Dw::RenderInterface::IndexBuffer* buffer) = 0;
  virtual void ResetStreams() = 0;
  virtual void DrawPrimitive(int code, std::uint32_t firstVertex, std::uint32_t count) = 0;
  virtual void DrawIndexedPrimitive(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                    std::uint32_t startIndex, std::uint32_t count) = 0;
  virtual void SetUserPrimitiveSource(const void* vertices) = 0;
  virtual void SetUserIndexSource(const void* indices) = 0;
  virtual void SetUserIndexMode(std::uint32_t indexFormat) = 0;
  virtual void DrawUserPrimitives(int code, std::uint32_t count, std::uint32_t format, std::uint32_t stride,
                                  const void* data) = 0;
  virtual void DrawIndexedUserPrimitives(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                         std::uint32_t indexFormat, const void* indices, std::uint32_t count,
                                         std::uint32_t vertexFormat, std::uint32_t stride,
                                         const void* vertices) = 0;
  virtual void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) = 0;
  virtual bool QueryUnsupported() const = 0;

  // Fixed-function transforms and lighting of the built-in programs.
  virtual void SetTransform(int index, const Math::Matrix& matrix) = 0;
  virtual Math::Matrix* GetTransform(Math::Matrix* out, int index) const = 0;
  virtual void SetLightingEnabled(bool on) = 0;
  virtual bool GetLightingEnabled() const = 0;

  // Viewport and depth range.
  virtual void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) = 0;
  virtual void SetDepthRange(float minimum, float maximum) = 0;
  virtual std::uint32_t* GetViewportRect(std::uint32_t* out) const = 0;

  // Render targets and surfaces (a width or height of 0 counts as 1).
  virtual Dw::RenderInterface::Surface* CreateRenderTargetSurface(std::uint32_t width, std::uint32_t height,
                                                                  std::uint32_t format,
                                                                  std::uint32_t multisample) = 0;
  virtual Dw::RenderInterface::Surface* CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height,
                                                                  std::uint32_t format,
                                                                  std::uint32_t multisample) = 0;
  virtual bool SetRenderTarget0(Dw::RenderInterface::Surface* surface) = 0;
  virtual bool SetRenderTarget(int index, Dw::RenderInterface::Surface* surface) = 0;
  virtual Dw::RenderInterface::Surface* GetRenderTarget(int index) const = 0;
  virtual bool SetDepthStencil(Dw::RenderInterface::Surface* surface) = 0;
  virtual Dw::RenderInterface::Surface* GetDepthStencil() const = 0;
  virtual Dw::RenderInterface::Surface* GetBackBuffer() const = 0;
  virtual Dw::RenderInterface::Surface* GetBackBufferDepth() const = 0;
  // Nothing when either surface is null.
  virtual void CopySurface(Dw::RenderInterface::Surface* source, const Platform::D3D9::RECT* sourceRect,
                           Dw::RenderInterface::Surface* destination,
                           const Platform::D3D9::RECT* destinationRect, int filter) = 0;
  virtual void ResolveAspectDifference(int mode, Dw::RenderInterface::Surface* source,
                                       Dw::RenderInterface::Surface* destination, float sourceAspect,
                                       float destinationAspect, int copyMode) = 0;
  virtual bool CreateRenderTargets(Dw::RenderInterface::Surface* second, Dw::RenderInterface::Surface* third,
                                   Dw::RenderInterface::Surface* fourth) = 0;

  // Resources (null when the render layer refuses).
  virtual Dw::RenderInterface::VertexBuffer* CreateVertexBuffer(std::uint32_t size, std::uint32_t usage,
                                                                std::uint32_t pool, const void* data) = 0;
  virtual Dw::RenderInterface::IndexBuffer* CreateIndexBuffer(std::uint32_t size, std::uint32_t usage,
                                                              std::uint32_t pool, std::uint32_t indexFormat,
                                                              const void* data) = 0;
  virtual Dw::RenderInterface::VertexDeclaration* CreateVertexDeclaration(
      const Dw::RenderInterface::VertexElement* elements) = 0;
  virtual Dw::RenderInterface::BaseTexture* CreateTextureFromMemory(const void* image,
                                                                    std::uint32_t size) = 0;
  virtual Dw::RenderInterface::BaseTexture* CreateTextureFromDescription(
      std::uint32_t kind, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
      std::uint32_t usage, std::uint32_t format, std::uint32_t pool) = 0;
  virtual Dw::RenderInterface::BaseTexture* CreateTexture(std::uint32_t width, std::uint32_t height,
                                                          std::uint32_t levels, std::uint32_t usage,
                                                          std::uint32_t format, std::uint32_t pool) = 0;
  virtual Dw::RenderInterface::CubeTexture* CreateCubeTexture(std::uint32_t width, std::uint32_t height,
                                                              std::uint32_t levels, std::uint32_t usage,
                                                              std::uint32_t format, std::uint32_t pool) = 0;
  virtual Dw::RenderInterface::VolumeTexture* CreateVolumeTexture(std::uint32_t width, std::uint32_t height,
                                                                  std::uint32_t depth, std::uint32_t levels,
                                                                  std::uint32_t usage, std::uint32_t format,
                                                                  std::uint32_t pool) = 0;
  virtual Dw::RenderInterface::BaseTexture* CreateTextureVariant(const void* image, std::uint32_t option,
                                                                 std::uint32_t size) = 0;
  virtual Dw::RenderInterface::BaseTexture* CreateTextureFromFile(const char* path, std::uint32_t pool) = 0;
  virtual Dw::RenderInterface::BaseTexture* CreateResourceVariant(int kind, const void* image,
                                                                  std::uint32_t size) = 0;
  virtual Dw::RenderInterface::VertexShader* CreateVertexShaderFromBuffer(std::uint32_t first,
                                                                          std::uint32_t second,
                                                                          std::uint32_t third,
                                                                          const void* compiled) = 0;
  virtual Dw::RenderInterface::VertexShader* CreateVertexShader(const void* code, std::uint32_t unused) = 0;
  virtual Dw::RenderInterface::PixelShader* CreatePixelShaderFromBuffer(std::uint32_t first,
                                                                        std::uint32_t second,
                                                                        std::uint32_t size,
                                                                        const void* compiled) = 0;
  virtual Dw::RenderInterface::PixelShader* CreatePixelShader(const void* code, std::uint32_t unused) = 0;

  // Scenes.
  virtual bool IsInScene() const = 0;
  virtual bool BeginSceneWith(int a, int b) = 0;
  virtual bool BeginSceneOne(int value) = 0;
  virtual bool BeginSceneDefault() = 0;
  virtual void EndSceneWith(int a, int b) = 0;
  virtual void EndSceneOne(int value) = 0;
  virtual void EndSceneDefault() = 0;
  // Presents, then binds the display's back buffer and depth surface as
  // the targets again; answers the depth surface.
  virtual Dw::RenderInterface::Surface* Present() = 0;
  virtual void Flush() = 0;

  // Start-up and displays. The settings are the render layer's start
  // record of six values.
  virtual bool Initialize(const std::uint32_t (&settings)[6]) = 0;
  virtual bool InitializeDefault() = 0;
  virtual void Finalize() = 0;
  // A display over an existing window, on the first adapter, windowed.
  virtual Dw::RenderInterface::Display* CreateDisplayDefault(Platform::HWND window, int backBufferFormat,
                                                             int depthFormat, int multisample) = 0;
  // A display with its own window in a screen mode (0: the default mode).
  virtual Dw::RenderInterface::Display* CreateDisplay(int screenMode, int backBufferFormat, int depthFormat,
                                                      int multisample) = 0;
  virtual Platform::HWND GetDisplayHandle(const Dw::RenderInterface::Display* display) const = 0;
  virtual void* GetRenderLayerObject() const = 0;
  virtual void DestroyDisplay(Dw::RenderInterface::Display* display) = 0;
  virtual Dw::RenderInterface::Display* GetCurrentDisplay() const = 0;
  virtual bool SetCurrentDisplay(Dw::RenderInterface::Display* display) = 0;
  virtual bool IsDeviceReady() const = 0;
  // The current display's aspect (height / width); 0 without a display.
  virtual float GetDisplayValue() const = 0;
  virtual std::uint32_t GetDisplayWidth() const = 0;
  virtual std::uint32_t GetDisplayHeight() const = 0;
  virtual void ReadBackBufferPixels(void* buffer) const = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::RenderInterface
