#include "src/UlkaVfx/RenderInterface/Core.h"

#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/Dw/Display/SceneServices.h"
#include "src/Dw/Threading/FrameServices.h"
#include "src/UlkaVfx/RenderInterface/StateTables.h"

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

namespace Dw = ::YORB::Ulka::Engine::Dw::RenderInterface;

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = Dw::GRC;
using Dw::RenderStateCache;

// Direct3D 9 render and sampler state numbers the core sets.
enum RenderState : std::uint32_t {
  kZEnable = 7,
  kFillMode = 8,
  kZWriteEnable = 14,
  kAlphaTestEnable = 15,
  kCullMode = 22,
  kZFunc = 23,
  kAlphaRef = 24,
  kAlphaFunc = 25,
  kAlphaBlendEnable = 27,
  kStencilEnable = 52,
  kStencilFunc = 56,
  kStencilRef = 57,
  kStencilMask = 58,
  kStencilWriteMask = 59,
  kPointSize = 154,
  kPointSpriteEnable = 156,
  kColorWriteEnable = 168,
  kBlendOp = 171,
  kScissorTestEnable = 174,
  kSlopeScaledDepthBias = 175,
  kTwoSidedStencil = 185,
  kCcwStencilFunc = 189,
  kColorWriteEnable1 = 190,
  kColorWriteEnable2 = 191,
  kColorWriteEnable3 = 192,
  kBlendFactor = 193,
  kDepthBias = 195,
  kBlendOpAlpha = 209,
};
enum SamplerState : std::uint32_t {
  kAddressU = 1,
  kAddressV = 2,
  kBorderColor = 4,
  kMipMapLodBias = 8,
  kMaxMipLevel = 9,
};
constexpr float kAlphaRefScale = 255.0f;
constexpr std::uint32_t kTextureKind2D = 0;
constexpr std::uint32_t kTextureKindVolume = 1;
constexpr std::uint32_t kTextureKindCube = 2;
constexpr std::uint32_t kManagedPool = 1;
constexpr std::uint32_t kFirstAdapter = 0;
constexpr int kImmediateBackEnd = 1;
constexpr std::uint32_t kColorWriteBits = 0xF;

RenderStateCache* Cache() {
  return RenderStateCache::GetInstance();
}

void SetRS(std::uint32_t state, std::uint32_t value) {
  if (RenderStateCache* cache = Cache())
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(state), value);
}

// For operations that set several states: the cache is looked up once.
void SetRS(RenderStateCache* cache, std::uint32_t state, std::uint32_t value) {
  cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(state), value);
}

void SetSS(std::uint32_t sampler, std::uint32_t state, std::uint32_t value) {
  if (RenderStateCache* cache = Cache())
    cache->SetSamplerState(sampler, static_cast<D3D::D3DSAMPLERSTATETYPE>(state), value);
}

std::uint32_t FloatBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

bool ValidSampler(int s) {
  return s >= 0 && s < Core::kSamplers;
}
bool ValidVertexSampler(int n) {
  return n >= 0 && n < Core::kVertexSamplers;
}
std::uint32_t VertexSampler(int n) {
  return Core::kFirstVertexSampler + static_cast<std::uint32_t>(n);
}

Dw::ImmediateState& Layer() {
  return GRC::GetImmediateState();
}

}  // namespace

// ---- render states ----

void Core::SetAlphaTestEnable(bool on) {
  Layer().states.alphaTest = on ? 1 : 0;
  SetRS(kAlphaTestEnable, on ? 1 : 0);
}
bool Core::GetAlphaTestEnable() const {
  return Layer().states.alphaTest != 0;
}
void Core::SetAlphaBlendEnable(bool on) {
  Layer().states.alphaBlend = on ? 1 : 0;
  SetRS(kAlphaBlendEnable, on ? 1 : 0);
}
bool Core::GetAlphaBlendEnable() const {
  return Layer().states.alphaBlend != 0;
}
void Core::SetZEnable(bool on) {
  Layer().states.depthTest = on ? 1 : 0;
  SetRS(kZEnable, on ? 1 : 0);
}
bool Core::GetZEnable() const {
  return Layer().states.depthTest != 0;
}
void Core::SetZWriteEnable(bool on) {
  Layer().states.depthWrite = on ? 1 : 0;
  SetRS(kZWriteEnable, on ? 1 : 0);
}
bool Core::GetZWriteEnable() const {
  return Layer().states.depthWrite != 0;
}
void Core::SetZFunc(std::uint32_t function) {
  state_.zFunc = function;
  SetRS(kZFunc, ComparisonToD3D(function));
}
void Core::SetAlphaTest(std::uint32_t function, float reference) {
  state_.alphaFunc = function;
  state_.alphaRef = reference;
  RenderStateCache* cache = Cache();
  if (cache == nullptr) return;
  SetRS(cache, kAlphaFunc, ComparisonToD3D(function));
  SetRS(cache, kAlphaRef, static_cast<std::uint32_t>(reference * kAlphaRefScale));
}
void Core::SetBlendOp(std::uint32_t colour, std::uint32_t alpha) {
  state_.blendOp = colour;
  state_.blendOpAlpha = alpha;
  RenderStateCache* cache = Cache();
  if (cache == nullptr) return;
  SetRS(cache, kBlendOp, BlendOpToD3D(colour));
  SetRS(cache, kBlendOpAlpha, BlendOpToD3D(alpha));
}
void Core::SetBlendFactors(std::uint32_t source, std::uint32_t destination, std::uint32_t sourceAlpha,
                           std::uint32_t destinationAlpha) {
  GRC::SetBlendFactors(source, destination, sourceAlpha, destinationAlpha);
}
void Core::SetBlendFactor(std::uint32_t colour) {
  state_.blendFactor = colour;
  SetRS(kBlendFactor, SwapRedBlue(colour));
}
void Core::SetDepthBias(std::uint32_t slopeScaledBits, float bias) {
  state_.slopeScaledDepthBias = slopeScaledBits;
  state_.depthBias = bias;
  RenderStateCache* cache = Cache();
  if (cache == nullptr) return;
  SetRS(cache, kSlopeScaledDepthBias, slopeScaledBits);
  SetRS(cache, kDepthBias, FloatBits(DepthBiasToD3D(bias)));
}
void Core::SetAlphaToCoverage(bool on) {
  Layer().states.alphaToCoverage = on ? 1 : 0;
  GRC::SetAlphaToCoverage(on);
}
void Core::SetCullMode(std::uint32_t mode) {
  Layer().states.cull = mode;
  SetRS(kCullMode, CullToD3D(mode));
}
std::uint32_t Core::GetCullMode() const {
  return Layer().states.cull;
}
void Core::SetFillMode(std::uint32_t mode) {
  state_.fillMode = mode;
  SetRS(kFillMode, FillToD3D(mode));
}
void Core::SetColorWriteEnable(std::uint32_t mask) {
  state_.colorWriteMask = mask;
  const std::uint32_t bits = mask & kColorWriteBits;
  for (std::uint32_t state : {kColorWriteEnable, kColorWriteEnable1, kColorWriteEnable2, kColorWriteEnable3})
    SetRS(state, bits);
}
void Core::SetPointSize(std::uint32_t sizeBits) {
  state_.pointSize = sizeBits;
  SetRS(kPointSize, sizeBits);
}
void Core::SetPointSpriteEnable(bool on) {
  state_.pointSpriteEnable = on ? 1 : 0;
  SetRS(kPointSpriteEnable, on ? 1 : 0);
}
void Core::SetScissorRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  state_.scissor[0] = x;
  state_.scissor[1] = y;
  state_.scissor[2] = width;
  state_.scissor[3] = height;
  D3D::RECT rect{};
  rect.left = x;
  rect.top = y;
  rect.right = x + width;
  rect.bottom = y + height;
  if (RenderStateCache* cache = Cache()) cache->SetScissorRect(&rect);
}
void Core::SetScissorTestEnable(bool on) {
  Layer().states.scissorTest = on ? 1 : 0;
  SetRS(kScissorTestEnable, on ? 1 : 0);
}
void Core::SetStencilEnable(bool on) {
  state_.stencilEnable = on ? 1 : 0;
  SetRS(kStencilEnable, on ? 1 : 0);
}
void Core::SetTwoSidedStencil(bool on) {
  state_.twoSidedStencil = on ? 1 : 0;
  SetRS(kTwoSidedStencil, on ? 1 : 0);
}
void Core::SetStencilFunc(std::uint32_t face, std::uint32_t function, std::uint32_t reference,
                          std::uint32_t mask) {
  if (face >= kStencilFaces) return;
  state_.stencil[face].function = function;
  state_.stencil[face].reference = reference;
  state_.stencil[face].mask = mask;
  RenderStateCache* cache = Cache();
  if (cache == nullptr) return;
  SetRS(cache, face == 0 ? kCcwStencilFunc : kStencilFunc, ComparisonToD3D(function));
  SetRS(cache, kStencilRef, reference);
  SetRS(cache, kStencilMask, mask);
}
void Core::SetStencilWriteMask(std::uint32_t face, std::uint32_t mask) {
  if (face >= kStencilFaces) return;
  state_.stencil[face].writeMask = mask;
  SetRS(kStencilWriteMask, mask);
}
void Core::SetStencilOps(std::uint32_t face, std::uint32_t fail, std::uint32_t depthFail,
                         std::uint32_t pass) {
  if (face >= kStencilFaces) return;
  state_.stencilOps[face][0] = fail;
  state_.stencilOps[face][1] = depthFail;
  state_.stencilOps[face][2] = pass;
  GRC::SetStencilOp(static_cast<int>(face), fail, depthFail, pass);
}

// ---- pixel samplers ----

void Core::SetTexture(int stage, Dw::BaseTexture* texture) {
  GRC::SetTexture(stage, texture);
}
void Core::SetSamplerBorderColor(int sampler, std::uint32_t colour) {
  if (!ValidSampler(sampler)) return;
  Layer().samplers[sampler].borderColor = colour;
  SetSS(static_cast<std::uint32_t>(sampler), kBorderColor, SwapRedBlue(colour));
}
void Core::SetSamplerMipAndAnisotropy(int sampler, std::uint16_t maxMip, std::uint16_t value,
                                      std::uint8_t maxAnisotropy) {
  GRC::SetSamplerMipAndAnisotropy(sampler, maxMip, value, maxAnisotropy);
}
void Core::SetSamplerAddress(int sampler, std::uint32_t u, std::uint32_t v, std::uint32_t w,
                             std::uint32_t fourth) {
  GRC::StoreSamplerAddress(sampler, u, v, w, fourth);
  GRC::SetSamplerAddress(sampler, u, v, w, fourth);
}
void Core::SetSamplerFilter(int sampler, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                            float lodBias) {
  const std::int8_t eighths = LodBiasToEighths(lodBias);
  GRC::StoreSamplerFilter(sampler, mag, min, mip, eighths);
  GRC::SetSamplerFilter(sampler, mag, min, mip, eighths);
}

// ---- vertex samplers ----

void Core::SetVertexTexture(int n, Dw::BaseTexture* texture) {
  if (!ValidVertexSampler(n)) return;
  state_.vertexSamplers[n].texture = texture;
  Dw::BaseTexture* bound = texture != nullptr ? texture : Dw::GRC::GetDefaultWhiteTexture();
  if (RenderStateCache* cache = Cache())
    cache->SetTexture(VertexSampler(n), bound ? bound->GetBaseTexture() : nullptr);
}
void Core::SetVertexSamplerAddress(int n, std::uint32_t u, std::uint32_t v) {
  if (!ValidVertexSampler(n)) return;
  state_.vertexSamplers[n].addressU = u;
  state_.vertexSamplers[n].addressV = v;
  SetSS(VertexSampler(n), kAddressU, AddressToD3D(u));
  SetSS(VertexSampler(n), kAddressV, AddressToD3D(v));
}
void Core::SetVertexSamplerBorderColor(int n, std::uint32_t colour) {
  if (!ValidVertexSampler(n)) return;
  state_.vertexSamplers[n].borderColor = colour;
  SetSS(VertexSampler(n), kBorderColor, SwapRedBlue(colour));
}
void Core::SetVertexSamplerLodBias(int n, float bias) {
  if (!ValidVertexSampler(n)) return;
  const std::int8_t eighths = LodBiasToEighths(bias);
  state_.vertexSamplers[n].lodBias = eighths;
  SetSS(VertexSampler(n), kMipMapLodBias, FloatBits(EighthsToLodBias(eighths)));
}
void Core::SetVertexSamplerMaxMipLevel(int n, std::uint16_t level, std::uint16_t value) {
  if (!ValidVertexSampler(n)) return;
  state_.vertexSamplers[n].maxMipLevel = level;
  state_.vertexSamplers[n].mipValue = value;
  SetSS(VertexSampler(n), kMaxMipLevel, level);
}

// ---- programs and constants ----

void Core::SetVertexShader(Dw::VertexShader* shader) {
  if (shader != nullptr) GRC::SetVertexShader(shader);
}
void Core::SetPixelShader(Dw::PixelShader* shader) {
  if (shader != nullptr) GRC::SetPixelShader(shader);
}
void Core::SetVertexShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) {
  if (RenderStateCache* cache = Cache()) cache->SetVertexShaderConstantF(first, data, count);
}
void Core::SetVertexShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
  if (RenderStateCache* cache = Cache()) cache->SetVertexShaderConstantI(first, data, count);
}
void Core::SetVertexShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
  if (RenderStateCache* cache = Cache()) cache->SetVertexShaderConstantB(first, data, count);
}
void Core::SetPixelShaderConstantF(std::uint32_t first, const float* data, std::uint32_t count) {
  if (RenderStateCache* cache = Cache()) cache->SetPixelShaderConstantF(first, data, count);
}
void Core::SetPixelShaderConstantI(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
  if (RenderStateCache* cache = Cache()) cache->SetPixelShaderConstantI(first, data, count);
}
void Core::SetPixelShaderConstantB(std::uint32_t first, const std::int32_t* data, std::uint32_t count) {
  if (RenderStateCache* cache = Cache()) cache->SetPixelShaderConstantB(first, data, count);
}

void Core::SetVertexProgramVectors(const Math::Vector& first, const Math::Vector& second,
                                   const Math::Vector& third) {
  GRC::SetLight(first, second, third);
}

// ---- streams and drawing ----

void Core::SetVertexStream(int stream, Dw::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride) {
  GRC::SetStreamSource(stream, buffer, offset, stride);
}
void Core::ApplyVertexStreams(const Dw::VertexDeclaration* declaration) {
  GRC::ApplyVertexStreams(declaration);
}
void Core::SetIndices(Dw::IndexBuffer* buffer) {
  GRC::SetIndexBuffer(buffer);
}
void Core::ResetStreams() {
  for (int s = 0; s < Dw::kVertexStreams; ++s) Layer().streams[s] = {};
  Layer().indexBuffer = nullptr;
}
void Core::DrawPrimitive(int code, std::uint32_t firstVertex, std::uint32_t count) {
  if (count != 0) GRC::DrawVertices(code, firstVertex, count);
}
void Core::DrawIndexedPrimitive(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                std::uint32_t startIndex, std::uint32_t count) {
  if (count != 0) GRC::DrawIndexed(code, minVertex, maxVertex, startIndex, count);
}
void Core::DrawUserPrimitives(int code, std::uint32_t count, std::uint32_t format, std::uint32_t stride,
                              const void* data) {
  if (count != 0) GRC::DrawUserPrimitives(code, count, format, stride, data);
}
void Core::DrawIndexedUserPrimitives(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                     std::uint32_t indexFormat, const void* indices, std::uint32_t count,
                                     std::uint32_t vertexFormat, std::uint32_t stride, const void* vertices) {
  if (count != 0)
    GRC::DrawIndexedUserPrimitives(code, minVertex, maxVertex, indexFormat, indices, count, vertexFormat,
                                   stride, vertices);
}
void Core::Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) {
  GRC::Clear(flags, colour, depth, stencil);
}

// ---- transforms, viewport, targets and scenes ----

void Core::SetDefaultVertexShader(int index) {
  GRC::SetDefaultVertexShader(index);
}
void Core::SetDefaultPixelShader(int index) {
  GRC::SetDefaultPixelShader(index);
}
void Core::SetTransform(int index, const Math::Matrix& matrix) {
  GRC::SetTransform(index, matrix);
}
Math::Matrix* Core::GetTransform(Math::Matrix* out, int index) const {
  *out = GRC::GetTransform(index);
  return out;
}
void Core::SetLightingEnabled(bool on) {
  GRC::SetLightingEnabled(on);
}
bool Core::GetLightingEnabled() const {
  return GRC::IsLightingEnabled();
}
void Core::SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
  const Dw::ViewportRecord& kept = GRC::GetViewport();
  Dw::SetViewport(x, y, width, height, kept.minZ, kept.maxZ);
}
void Core::SetDepthRange(float minimum, float maximum) {
  const Dw::ViewportRecord kept = GRC::GetViewport();
  Dw::SetViewport(kept.x, kept.y, kept.width, kept.height, minimum, maximum);
}
std::uint32_t* Core::GetViewportRect(std::uint32_t* out) const {
  const Dw::ViewportRecord& kept = GRC::GetViewport();
  out[0] = kept.x;
  out[1] = kept.y;
  out[2] = kept.width;
  out[3] = kept.height;
  return out;
}
bool Core::SetRenderTarget(int index, Dw::Surface* surface) {
  if (index < 0 || index >= kRenderTargets) return false;
  Dw::RenderTargetSet::Current().colour[index] = surface;
  return true;
}
Dw::Surface* Core::GetRenderTarget(int index) const {
  if (index < 0 || index >= kRenderTargets) return nullptr;
  return Dw::RenderTargetSet::Current().colour[index];
}
bool Core::SetDepthStencil(Dw::Surface* surface) {
  Dw::RenderTargetSet::Current().depth = surface;
  return true;
}
Dw::Surface* Core::GetDepthStencil() const {
  return Dw::RenderTargetSet::Current().depth;
}
bool Core::IsInScene() const {
  return GRC::IsInScene();
}
bool Core::BeginSceneWith(int a, int b) {
  return Dw::BeginScene(a, b);
}
void Core::EndSceneWith(int a, int b) {
  Dw::EndScene(a, b);
}
Dw::Surface* Core::Present() {
  Dw::NotifyRenderInterfaceListeners([](Dw::RenderInterfaceListener& l) { l.OnBeforePresent(); });
  GRC::Present();
  return Dw::RenderTargetSet::Current().BindDisplayTargets();
}
void Core::Flush() {
  GRC::NotifyEndOfFrame();
}

// ---- surfaces ----

Dw::Surface* Core::CreateRenderTargetSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                             std::uint32_t multisample) {
  return Dw::Surface::CreateRenderTarget(width, height, format, multisample);
}
Dw::Surface* Core::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                             std::uint32_t multisample) {
  return Dw::Surface::CreateDepthStencil(width, height, format, multisample);
}
void Core::CopySurface(Dw::Surface* source, const RECT* sourceRect, Dw::Surface* destination,
                       const RECT* destinationRect, int filter) {
  if (source == nullptr || destination == nullptr) return;
  GRC::CopySurface(source, sourceRect, destination, destinationRect, filter);
}
void Core::ResolveAspectDifference(int mode, Dw::Surface* source, Dw::Surface* destination,
                                   float sourceAspect, float destinationAspect, int copyMode) {
  if (source == nullptr || destination == nullptr) return;
  GRC::ResolveAspectDifference(mode, source, destination, sourceAspect, destinationAspect, copyMode);
}
bool Core::CreateRenderTargets(Dw::Surface* second, Dw::Surface* third, Dw::Surface* fourth) {
  return GRC::SetMultipleRenderTargets(second, third, fourth);
}

// ---- resources ----

Dw::VertexBuffer* Core::CreateVertexBuffer(std::uint32_t size, std::uint32_t usage, std::uint32_t pool,
                                           const void* data) {
  return Dw::VertexBuffer::Create(size, usage, static_cast<int>(pool), data);
}
Dw::IndexBuffer* Core::CreateIndexBuffer(std::uint32_t size, std::uint32_t usage, std::uint32_t pool,
                                         std::uint32_t indexFormat, const void* data) {
  return Dw::IndexBuffer::Create(size, usage, static_cast<int>(pool), static_cast<int>(indexFormat), data);
}
Dw::VertexDeclaration* Core::CreateVertexDeclaration(const Dw::VertexElement* elements) {
  return elements != nullptr ? Dw::VertexDeclaration::Create(elements) : nullptr;
}
Dw::BaseTexture* Core::CreateTextureFromMemory(const void* image, std::uint32_t size) {
  return Dw::BaseTexture::CreateFromMemory(image, size);
}
Dw::BaseTexture* Core::CreateTextureFromDescription(std::uint32_t kind, std::uint32_t width,
                                                    std::uint32_t height, std::uint32_t levels,
                                                    std::uint32_t usage, std::uint32_t format,
                                                    std::uint32_t pool) {
  switch (kind) {
    case kTextureKind2D:
      return Dw::BaseTexture::Create(width, height, levels, usage, format, pool);
    case kTextureKindVolume:
      return Dw::VolumeTexture::Create(width, height, 1, levels, usage, format, pool);
    case kTextureKindCube:
      return Dw::CubeTexture::Create(width, height, levels, usage, format, pool);
    default:
      return nullptr;
  }
}
Dw::BaseTexture* Core::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                     std::uint32_t usage, std::uint32_t format, std::uint32_t pool) {
  return Dw::BaseTexture::Create(width, height, levels, usage, format, pool);
}
Dw::CubeTexture* Core::CreateCubeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                         std::uint32_t usage, std::uint32_t format, std::uint32_t pool) {
  return Dw::CubeTexture::Create(width, height, levels, usage, format, pool);
}
Dw::VolumeTexture* Core::CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                             std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                                             std::uint32_t pool) {
  return Dw::VolumeTexture::Create(width, height, depth, levels, usage, format, pool);
}
Dw::BaseTexture* Core::CreateTextureVariant(const void* image, std::uint32_t option, std::uint32_t size) {
  return image != nullptr ? Dw::BaseTexture::CreateFromMemory(image, option, size) : nullptr;
}
Dw::BaseTexture* Core::CreateTextureFromFile(const char* path, std::uint32_t pool) {
  return path != nullptr ? Dw::BaseTexture::CreateFromImageFile(path, pool) : nullptr;
}
Dw::BaseTexture* Core::CreateResourceVariant(int kind, const void* image, std::uint32_t size) {
  return Dw::BaseTexture::CreateFromImageOfKind(kind, image, size, kManagedPool);
}
Dw::VertexShader* Core::CreateVertexShaderFromBuffer(std::uint32_t, std::uint32_t, std::uint32_t,
                                                     const void* compiled) {
  return CreateVertexShader(compiled, 0);
}
Dw::VertexShader* Core::CreateVertexShader(const void* code, std::uint32_t) {
  if (code == nullptr) return nullptr;
  return Dw::VertexShader::Create(static_cast<const D3D::DWORD*>(code));
}
Dw::PixelShader* Core::CreatePixelShaderFromBuffer(std::uint32_t, std::uint32_t, std::uint32_t size,
                                                   const void* compiled) {
  if (compiled == nullptr) return nullptr;
  return Dw::PixelShader::Create(static_cast<const D3D::DWORD*>(compiled), size);
}
Dw::PixelShader* Core::CreatePixelShader(const void* code, std::uint32_t) {
  if (code == nullptr) return nullptr;
  return Dw::PixelShader::Create(static_cast<const D3D::DWORD*>(code), 0);
}

// ---- start-up ----

bool Core::Initialize(const std::uint32_t (&settings)[6]) {
  std::uint32_t copy[6];
  std::memcpy(copy, settings, sizeof(copy));
  return Dw::InitializeRenderInterface(copy);
}
bool Core::InitializeDefault() {
  const std::uint32_t zeros[6] = {};
  return Initialize(zeros);
}
void Core::Finalize() {
  Dw::FinalizeRenderInterface();
}
Dw::Display* Core::CreateDisplayDefault(::Platform::HWND window, int backBufferFormat, int depthFormat,
                                        int multisample) {
  if (window == nullptr) return nullptr;
  return Dw::CreateDisplayForWindow(window, backBufferFormat, depthFormat, multisample, kFirstAdapter, false,
                                    kImmediateBackEnd, false);
}
Dw::Display* Core::CreateDisplay(int screenMode, int backBufferFormat, int depthFormat, int multisample) {
  return Dw::CreateDisplay(screenMode, backBufferFormat, depthFormat, multisample);
}
::Platform::HWND Core::GetDisplayHandle(const Dw::Display* display) const {
  return display != nullptr ? display->window : nullptr;
}
void* Core::GetRenderLayerObject() const {
  return Dw::GetDeviceContext();
}
float Core::GetDisplayValue() const {
  const Dw::Display* display = GRC::GetCurrentDisplay();
  return display != nullptr ? display->aspect : 0.0f;
}

// ---- displays ----

void Core::DestroyDisplay(Dw::Display* display) {
  GRC::DestroyDisplay(display);
}
Dw::Display* Core::GetCurrentDisplay() const {
  return GRC::GetCurrentDisplay();
}
bool Core::SetCurrentDisplay(Dw::Display* display) {
  return GRC::SetCurrentDisplay(display);
}
std::uint32_t Core::GetDisplayWidth() const {
  return GRC::GetDisplayWidth();
}
std::uint32_t Core::GetDisplayHeight() const {
  return GRC::GetDisplayHeight();
}
Dw::Surface* Core::GetBackBuffer() const {
  return GRC::GetBackBuffer();
}
Dw::Surface* Core::GetBackBufferDepth() const {
  return GRC::GetCurrentDisplay() != nullptr ? GRC::GetDepthSurface() : nullptr;
}
bool Core::IsDeviceReady() const {
  return GRC::IsDeviceReady();
}
void Core::ReadBackBufferPixels(void* buffer) const {
  if (buffer != nullptr) GRC::ReadBackBuffer(buffer);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
