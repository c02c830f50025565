#include "src/Dw/Renderer/Shadows/ShadowShaderDrivers.h"

#include <cstdio>
#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/ShaderConstantTable.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"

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

const RenderInterface::ShaderConstantTable* TableOf(const PixelShader& program) {
  return program.GetShader() != nullptr ? &program.GetShader()->GetConstantTable() : nullptr;
}

ShadowDriverBase::Handle Find(const PixelShader& program, const char* name) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  return table != nullptr ? table->Find(name) : 0;
}

void FindRows(const PixelShader& program, const char* name, ShadowDriverBase::Handle out[4]) {
  for (int i = 0; i < 4; ++i) {
    char element[64];
    std::snprintf(element, sizeof element, "%s[%d]", name, i);
    out[i] = Find(program, element);
  }
}

// The handles were looked up in the program's own table, which is the table
// of the pixel program the draw selected whenever a material commits it.
void Set(const PixelShader& program, ShadowDriverBase::Handle handle, const float value[4]) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  if (handle <= 0 || table == nullptr || static_cast<std::uint32_t>(handle) > table->GetCount() ||
      cache == nullptr)
    return;
  cache->SetPixelShaderConstantF(table->GetRegister(handle), value, 1);
}

void SetRows(const PixelShader& program, const ShadowDriverBase::Handle handles[4], const Math::Matrix& m) {
  for (int i = 0; i < 4; ++i) Set(program, handles[i], m.m[i]);
}

// "mask" selects the alpha channel of the material's mask texture; "uvIndex"
// its uv pair. Both zero when the material has no alpha mask.
void SetMask(const PixelShader& program, ShadowDriverBase::Handle mask, ShadowDriverBase::Handle uvIndex,
             const DrawContext& context) {
  float maskValue[4] = {0, 0, 0, 0};
  float uv[4] = {0, 0, 0, 0};
  if (context.depthAlpha != 0) {
    if (context.depthAlphaChannel >= 0 && context.depthAlphaChannel < 4)
      maskValue[context.depthAlphaChannel] = 1.0f;
    uv[0] = static_cast<float>(context.depthAlphaValue);
  }
  Set(program, mask, maskValue);
  Set(program, uvIndex, uv);
}

}  // namespace

float ShadowDepthBias(const DrawContext& context) {
  const float bias = context.depthBiasOverride >= 0.0f ? context.depthBiasOverride : context.depthBias;
  return context.splitBiasScale * bias;
}

bool DepthBufferShaderDriver::Initialize(PixelShader& program) {
  mask_ = Find(program, "mask");
  uvIndex_ = Find(program, "uvIndex");
  FindRows(program, "worldViewMatrix", worldView_);
  FindRows(program, "viewProjectionMatrix", viewProjection_);
  zBias_ = Find(program, "shadowBufferZBias");
  return true;
}

void DepthBufferShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const float b = ShadowDepthBias(context);
  SetState(kSlopeScaleDepthBias, Bits(context.slopeScaleBias));
  SetState(kDepthBias, Bits(b * kDeviceBiasScale / kDepthSteps));
  const float zBias[4] = {b * kShaderBiasScale, 0, 0, 0};
  Set(program, zBias_, zBias);
  SetRows(program, worldView_, context.view);
  SetRows(program, viewProjection_, context.projection);
  SetMask(program, mask_, uvIndex_, context);
}

bool DepthBufferTrapezoidSceShaderDriver::Initialize(PixelShader& program) {
  mask_ = Find(program, "mask");
  uvIndex_ = Find(program, "uvIndex");
  FindRows(program, "worldViewProjectionMatrix", worldViewProjection_);
  zBias_ = Find(program, "shadowBufferZBias");
  return true;
}

void DepthBufferTrapezoidSceShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  SetRows(program, worldViewProjection_, context.projection);
  SetMask(program, mask_, uvIndex_, context);
  const float zBias[4] = {ShadowDepthBias(context) * kDeviceBiasScale / kDepthSteps, 0, 0, 0};
  Set(program, zBias_, zBias);
}

bool VarianceDepthDrawShaderDriver::Initialize(PixelShader& program) {
  FindRows(program, "viewMatrix", view_);
  normalizeFactor_ = Find(program, "normalizeFactor");
  zBias_ = Find(program, "shadowBufferZBias");
  return true;
}

void VarianceDepthDrawShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  SetRows(program, view_, context.storedLightView);
  const float f = 1.0f / context.varianceDepthRange.x;
  const float factor[4] = {f, f, f, f};
  Set(program, normalizeFactor_, factor);
  const float zBias[4] = {context.depthBias, 0, 0, 0};
  Set(program, zBias_, zBias);
}

bool DepthDrawShaderDriver::Initialize(PixelShader& program) {
  mask_ = Find(program, "mask");
  uvIndex_ = Find(program, "uvIndex");
  return true;
}

void DepthDrawShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  SetMask(program, mask_, uvIndex_, context);
}

bool TextureProjectionShaderDriver::Initialize(PixelShader& program) {
  FindRows(program, "texProjectionMatrix", matrix_);
  direction_ = Find(program, "projectionDir");
  return true;
}

void TextureProjectionShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  if (context.projectionFlag == 0) return;
  RenderInterface::BaseTexture* texture = context.projectionTexture;
  const float width =
      texture != nullptr && texture->GetWidth() != 0 ? static_cast<float>(texture->GetWidth()) : 1.0f;
  const float height =
      texture != nullptr && texture->GetHeight() != 0 ? static_cast<float>(texture->GetHeight()) : 1.0f;
  // x' = 0.5 x + (0.5 + 0.5 / width) w, y' = -0.5 y + (0.5 + 0.5 / height) w, z' = 0.
  Math::Matrix t;
  t.SetRows(Math::Vector{0.5f, 0, 0, 0}, Math::Vector{0, -0.5f, 0, 0}, Math::Vector{0, 0, 0, 0},
            Math::Vector{0.5f + 0.5f / width, 0.5f + 0.5f / height, 0, 1});
  Math::Matrix m, transposed;
  t.Multiply(m, context.extraMatrix);  // the projector's matrix, then T
  m.Transpose(transposed);
  SetRows(program, matrix_, transposed);
  Set(program, direction_, &context.projectionDirection.x);
  SetState(kSlopeScaleDepthBias, 0);
  SetState(kDepthBias, Bits(kReceiverDepthBias / kDepthSteps));
  GRC::SetTexture(0, texture);
  GRC::SetSamplerAddress(0, kAddressClamp, kAddressClamp, kAddressClamp, 0);
}

bool FlatColorShaderDriver::Initialize(PixelShader& program) {
  colour_ = Find(program, "flatColor");
  return true;
}

void FlatColorShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  Set(program, colour_, &context.color.x);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
