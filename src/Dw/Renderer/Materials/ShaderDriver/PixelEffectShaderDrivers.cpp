#include "src/Dw/Renderer/Materials/ShaderDriver/PixelEffectShaderDrivers.h"

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/SceneServices.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {

namespace GRC = RenderInterface::GRC;

constexpr std::uint32_t kFilterNone = 0;
constexpr std::uint32_t kFilterLinear = 2;
constexpr std::uint32_t kAddressClamp = 2;
// The sampler record keeps twelve levels although only level 0 is sampled.
constexpr std::uint16_t kRecordedLevels = 12;
constexpr float kByte = 255.0f;

std::atomic<std::int32_t> gLiveDistortionDrivers{0};

// One level, no anisotropy, linear filtering, clamped on all three axes.
void BindClamped(int sampler, RenderInterface::BaseTexture* texture) {
  GRC::SetTexture(sampler, texture);
  GRC::SetSamplerMipAndAnisotropy(sampler, 0, kRecordedLevels, 1);
  GRC::SetSamplerFilter(sampler, kFilterLinear, kFilterLinear, kFilterNone, 0);
  GRC::SetSamplerAddress(sampler, kAddressClamp, kAddressClamp, kAddressClamp, 0);
}

std::int32_t SamplerRegister(const RenderInterface::ShaderConstantTable* table, Handle handle) {
  return handle != kNoHandle ? static_cast<std::int32_t>(RegisterOf(table, handle)) : -1;
}

}  // namespace

bool ZPixelClipShaderDriver::Initialize(PixelShader& program) {
  distance_ = Find(TableOf(program), "pixelClippingDistance");
  return distance_ != kNoHandle;
}

void ZPixelClipShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const float nearDistance = context.pixelClipNear;
  const float farDistance = context.pixelClipFar;
  if (!(nearDistance > 0.0f && farDistance > nearDistance)) return;
  const float v[4] = {nearDistance, farDistance, 0.0f, 0.0f};
  UploadPixel(program, distance_, v);
}

bool CellShaderDriver::Initialize(PixelShader& program) {
  colour_ = Find(TableOf(program), "cellShadeColor");
  return colour_ != kNoHandle;
}

void CellShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const float v = static_cast<float>(context.cellEdgeColour[3]) / kByte;
  const float shade = static_cast<float>((context.cellShade & kShadeMask) * 4) / kByte;
  const float value[4] = {v, v, v, shade};
  UploadPixel(program, colour_, value);
}

bool AlphaOffsetShaderDriver::Initialize(PixelShader& program) {
  offset_ = Find(TableOf(program), "alphaOffset");
  return offset_ != kNoHandle;
}

float AlphaOffsetShaderDriver::OffsetFor(std::uint32_t multisampleIndex) {
  switch (multisampleIndex) {
    case 0:
      return 0.125f;
    case 1:
      return 0.0625f;
    case 2:
      return 0.03125f;
    default:
      return 0.0f;
  }
}

void AlphaOffsetShaderDriver::Apply(DrawContext&, PixelShader& program) {
  const float value[4] = {OffsetFor(GRC::GetTargetMultisampleIndex()), 0.0f, 0.0f, 1.0f};
  UploadPixel(program, offset_, value);
}

bool DrawEnvCubeBlendShaderDriver::Initialize(PixelShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  sampler_ = SamplerRegister(table, Find(table, "drawEnvCubeMap"));
  ratio_ = Find(table, "drawEnvBlendRatio");
  return sampler_ >= 0;
}

void DrawEnvCubeBlendShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const float r = context.cubeBlendRatio;
  float ratio = 1.0f;
  if (context.cubeBlendEnv != nullptr && r > 0.0f && r < 1.0f && context.cubeBlendIndex >= 0) {
    const TextureResourceNode* node = context.cubeBlendEnv->GetCubeMap(context.cubeBlendIndex);
    const TextureRecord* record = node != nullptr ? node->GetRecord() : nullptr;
    if (record != nullptr && record->GetTexture() != nullptr) {
      BindClamped(sampler_, record->GetTexture());
      ratio = r;
    }
  }
  const float value[4] = {ratio, 0.0f, 0.0f, 0.0f};
  UploadPixel(program, ratio_, value);
}

DistortionShaderDriver::DistortionShaderDriver() {
  ++gLiveDistortionDrivers;
}

DistortionShaderDriver::~DistortionShaderDriver() {
  --gLiveDistortionDrivers;
}

std::int32_t DistortionShaderDriver::GetLiveCount() {
  return gLiveDistortionDrivers.load();
}

bool DistortionShaderDriver::Initialize(PixelShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  xVector_ = Find(table, "blackRefractScreenXVector");
  yVector_ = Find(table, "blackRefractScreenYVector");
  texture_ = Find(table, "screenTexture");
  sampler_ = SamplerRegister(table, texture_);
  return xVector_ != kNoHandle || yVector_ != kNoHandle || texture_ != kNoHandle;
}

void DistortionShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  Math::Matrix t;
  context.view.Transpose(t);
  UploadPixel(program, xVector_, t.m[0]);
  UploadPixel(program, yVector_, t.m[1]);
  if (sampler_ >= 0) BindClamped(sampler_, context.screenTexture);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
