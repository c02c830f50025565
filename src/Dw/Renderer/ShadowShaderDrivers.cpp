#include "src/Dw/Renderer/ShadowShaderDrivers.h"

#include <cstdio>
#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/ImmediateLayer.h"
#include "src/Dw/RenderStateCache.h"
#include "src/Dw/Shaders.h"
#include "src/Dw/Texture.h"
#include "src/Dw/Renderer/DrawContext.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = RenderInterface::GRC;

constexpr D3D::D3DRENDERSTATETYPE kSlopeScaleDepthBias = static_cast<D3D::D3DRENDERSTATETYPE>(175);
constexpr D3D::D3DRENDERSTATETYPE kDepthBias = static_cast<D3D::D3DRENDERSTATETYPE>(195);
// The device's depth bias is in units of the 24-bit depth buffer's step.
constexpr float kDepthSteps = 16777215.0f;
constexpr float kDeviceBiasScale = 100000.0f;
constexpr float kShaderBiasScale = 100.0f;
constexpr float kReceiverDepthBias = 0.0001f;
constexpr std::uint32_t kAddressClamp = 2;

D3D::DWORD Bits(float value) {
  D3D::DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void SetState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) {
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    cache->SetRenderState(state, value);
}

int Find(const RenderInterface::PixelShader& shader, const char* name) {
  return shader.GetConstantTable().Find(name);
}

void FindRows(const RenderInterface::PixelShader& shader, const char* name, int out[4]) {
  for (int i = 0; i < 4; ++i) {
    char element[64];
    std::snprintf(element, sizeof element, "%s[%d]", name, i);
    out[i] = Find(shader, element);
  }
}

void Set(const RenderInterface::PixelShader* shader, int handle, const float value[4]) {
  if (shader != nullptr) shader->SetConstant(handle, value);
}

void SetRows(const RenderInterface::PixelShader* shader, const int handles[4], const Math::Matrix& m) {
  for (int i = 0; i < 4; ++i) Set(shader, handles[i], m.m[i]);
}

// "mask" selects the alpha channel of the material's mask texture; "uvIndex"
// its uv pair. Both zero when the material has no alpha mask.
void SetMask(const RenderInterface::PixelShader* shader, int mask, int uvIndex, const DrawContext& context) {
  float maskValue[4] = {0, 0, 0, 0};
  float uv[4] = {0, 0, 0, 0};
  if (context.depthAlpha != 0) {
    if (context.depthAlphaChannel >= 0 && context.depthAlphaChannel < 4) maskValue[context.depthAlphaChannel] = 1.0f;
    uv[0] = static_cast<float>(context.depthAlphaValue);
  }
  Set(shader, mask, maskValue);
  Set(shader, uvIndex, uv);
}

}  // namespace

float ShadowDepthBias(const DrawContext& context) {
  const float bias = context.depthBiasOverride >= 0.0f ? context.depthBiasOverride : context.depthBias;
  return context.splitBiasScale * bias;
}

bool DepthBufferShaderDriver::Initialize(const RenderInterface::PixelShader& shader) {
  shader_ = &shader;
  mask_ = Find(shader, "mask");
  uvIndex_ = Find(shader, "uvIndex");
  FindRows(shader, "worldViewMatrix", worldView_);
  FindRows(shader, "viewProjectionMatrix", viewProjection_);
  zBias_ = Find(shader, "shadowBufferZBias");
  return true;
}

void DepthBufferShaderDriver::Apply(DrawContext& context) {
  const float b = ShadowDepthBias(context);
  SetState(kSlopeScaleDepthBias, Bits(context.slopeScaleBias));
  SetState(kDepthBias, Bits(b * kDeviceBiasScale / kDepthSteps));
  const float zBias[4] = {b * kShaderBiasScale, 0, 0, 0};
  Set(shader_, zBias_, zBias);
  SetRows(shader_, worldView_, context.view);
  SetRows(shader_, viewProjection_, context.projection);
  SetMask(shader_, mask_, uvIndex_, context);
}

bool DepthBufferTrapezoidSceShaderDriver::Initialize(const RenderInterface::PixelShader& shader) {
  shader_ = &shader;
  mask_ = Find(shader, "mask");
  uvIndex_ = Find(shader, "uvIndex");
  FindRows(shader, "worldViewProjectionMatrix", worldViewProjection_);
  zBias_ = Find(shader, "shadowBufferZBias");
  return true;
}

void DepthBufferTrapezoidSceShaderDriver::Apply(DrawContext& context) {
  SetRows(shader_, worldViewProjection_, context.projection);
  SetMask(shader_, mask_, uvIndex_, context);
  const float zBias[4] = {ShadowDepthBias(context) * kDeviceBiasScale / kDepthSteps, 0, 0, 0};
  Set(shader_, zBias_, zBias);
}

bool VarianceDepthDrawShaderDriver::Initialize(const RenderInterface::PixelShader& shader) {
  shader_ = &shader;
  FindRows(shader, "viewMatrix", view_);
  normalizeFactor_ = Find(shader, "normalizeFactor");
  zBias_ = Find(shader, "shadowBufferZBias");
  return true;
}

void VarianceDepthDrawShaderDriver::Apply(DrawContext& context) {
  SetRows(shader_, view_, context.storedLightView);
  const float f = 1.0f / context.varianceDepthRange.x;
  const float factor[4] = {f, f, f, f};
  Set(shader_, normalizeFactor_, factor);
  const float zBias[4] = {context.depthBias, 0, 0, 0};
  Set(shader_, zBias_, zBias);
}

bool DepthDrawShaderDriver::Initialize(const RenderInterface::PixelShader& shader) {
  shader_ = &shader;
  mask_ = Find(shader, "mask");
  uvIndex_ = Find(shader, "uvIndex");
  return true;
}

void DepthDrawShaderDriver::Apply(DrawContext& context) {
  SetMask(shader_, mask_, uvIndex_, context);
}

bool TextureProjectionShaderDriver::Initialize(const RenderInterface::PixelShader& shader) {
  shader_ = &shader;
  FindRows(shader, "texProjectionMatrix", matrix_);
  direction_ = Find(shader, "projectionDir");
  return true;
}

void TextureProjectionShaderDriver::Apply(DrawContext& context) {
  if (context.projectionFlag == 0) return;
  RenderInterface::BaseTexture* texture = context.projectionTexture;
  const float width = texture != nullptr && texture->GetWidth() != 0 ? static_cast<float>(texture->GetWidth()) : 1.0f;
  const float height =
      texture != nullptr && texture->GetHeight() != 0 ? static_cast<float>(texture->GetHeight()) : 1.0f;
  // x' = 0.5 x + (0.5 + 0.5 / width) w, y' = -0.5 y + (0.5 + 0.5 / height) w, z' = 0.
  Math::Matrix t;
  t.SetRows(Math::Vector{0.5f, 0, 0, 0}, Math::Vector{0, -0.5f, 0, 0}, Math::Vector{0, 0, 0, 0},
            Math::Vector{0.5f + 0.5f / width, 0.5f + 0.5f / height, 0, 1});
  Math::Matrix m, transposed;
  t.Multiply(m, context.extraMatrix);  // the projector's matrix, then T
  m.Transpose(transposed);
  SetRows(shader_, matrix_, transposed);
  Set(shader_, direction_, &context.projectionDirection.x);
  SetState(kSlopeScaleDepthBias, 0);
  SetState(kDepthBias, Bits(kReceiverDepthBias / kDepthSteps));
  GRC::SetTexture(0, texture);
  GRC::SetSamplerAddress(0, kAddressClamp, kAddressClamp, kAddressClamp, 0);
}

bool FlatColorShaderDriver::Initialize(const RenderInterface::PixelShader& shader) {
  shader_ = &shader;
  colour_ = Find(shader, "flatColor");
  return true;
}

void FlatColorShaderDriver::Apply(DrawContext& context) {
  Set(shader_, colour_, &context.color.x);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
