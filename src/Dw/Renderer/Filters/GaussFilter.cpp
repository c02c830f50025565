#include "src/Dw/Renderer/Filters/GaussFilter.h"

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Debug/ScreenDebug.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/GaussFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = RenderInterface::GRC;

constexpr std::uint32_t kClearTarget = 0x1;
constexpr int kBuiltinProgram = 2;
// Engine sampler codes.
constexpr std::uint32_t kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2;
constexpr std::uint32_t kAddressWrap = 0, kAddressClamp = 2;
constexpr std::uint32_t kAddressFourthCode = 7;

struct Target {
  RenderInterface::Surface* colour;
  RenderInterface::Surface* depth;
};

Target CurrentTarget() {
  const RenderInterface::RenderTargetSet& targets = RenderInterface::RenderTargetSet::Current();
  return {targets.colour[0], targets.depth};
}

// The current scene ends, the target is activated, a scene begins.
void MakeCurrent(RenderTexture* texture) {
  if (GRC::IsInScene()) RenderInterface::EndScene();
  texture->Bind();
  RenderInterface::BeginScene();
}

void MakeCurrent(const Target& target) {
  if (GRC::IsInScene()) RenderInterface::EndScene();
  RenderInterface::RenderTargetSet& targets = RenderInterface::RenderTargetSet::Current();
  targets.colour[0] = target.colour;
  targets.depth = target.depth;
  RenderInterface::BeginScene();
}

void Sample(int stage, RenderTexture* texture, std::uint32_t minFilter) {
  GRC::SetTexture(stage, texture->GetColorTexture(0));
  GRC::SetSamplerFilter(stage, kFilterLinear, minFilter, kFilterNone, 0);
  GRC::SetSamplerAddress(stage, kAddressClamp, kAddressClamp, kAddressWrap, 0);
}

void SetPixelConstant(const RenderInterface::PixelShader* shader, const char* name, const float value[4]) {
  if (shader == nullptr) return;
  shader->SetConstant(shader->GetConstantTable().Find(name), value);
}

void SetVertexConstants(const RenderInterface::VertexShader* shader, const char* name, const float* values,
                        D3D::UINT registers) {
  if (shader == nullptr) return;
  const int handle = shader->GetConstantTable().Find(name);
  if (handle == 0) return;  // the program lacks it
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    cache->SetVertexShaderConstantF(shader->GetConstantTable().GetRegister(handle), values, registers);
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

RenderInterface::VertexShader* MakeVertex(const std::vector<std::uint32_t>& code) {
  return RenderInterface::VertexShader::Create(reinterpret_cast<const D3D::DWORD*>(code.data()));
}

RenderInterface::PixelShader* MakePixel(const std::vector<std::uint32_t>& code) {
  return RenderInterface::PixelShader::Create(
      reinterpret_cast<const D3D::DWORD*>(code.data()),
      static_cast<std::uint32_t>(code.size() * sizeof(std::uint32_t)));
}

}  // namespace

// ---- Gauss -----------------------------------------------------------------------

GaussFilter::GaussFilter()
    : vertexShader_(MakeVertex(GetGaussVertexProgramCode())),
      pixelShader_(MakePixel(GetGaussPixelProgramCode())) {}

GaussFilter::~GaussFilter() {
  delete vertexShader_;
  delete pixelShader_;
}

bool GaussFilter::Apply(const Math::Matrix&, DrawContext&) {
  if (source_ == nullptr || work_ == nullptr) return true;
  const Target remembered = CurrentTarget();
  Copy();
  MakeCurrent(remembered);
  Blur(1.0f);
  GRC::SetDefaultVertexShader(kBuiltinProgram);
  GRC::SetDefaultPixelShader(kBuiltinProgram);
  return true;
}

void GaussFilter::Copy() {
  MakeCurrent(work_);
  GRC::Clear(kClearTarget, kClearBlack, 1.0f, 0);
  GRC::SetDefaultVertexShader(kBuiltinProgram);
  GRC::SetDefaultPixelShader(kBuiltinProgram);
  Sample(0, source_, kFilterLinear);
  GRC::DrawScreenQuad();
}

void GaussFilter::Blur(float scale) {
  const Target remembered = CurrentTarget();
  MakeCurrent(source_);
  GRC::Clear(kClearTarget, kClearBlack, 1.0f, 0);
  SetVertexConstants(vertexShader_, "wvpMatrix", kIdentity, 4);
  Sample(0, work_, kFilterPoint);
  const float dx = scale / static_cast<float>(work_->GetWidth());
  const float dy = scale / static_cast<float>(work_->GetHeight());
  GRC::SetVertexShader(vertexShader_);
  GRC::SetPixelShader(pixelShader_);
  const float weights0[4] = {kWeights[0] / kWeightTotal, kWeights[1] / kWeightTotal,
                             kWeights[2] / kWeightTotal, kWeights[3] / kWeightTotal};
  const float w4 = kWeights[4] / kWeightTotal;
  const float weights1[4] = {w4, w4, w4, w4};
  SetPixelConstant(pixelShader_, "s_blendFactor0", weights0);
  SetPixelConstant(pixelShader_, "s_blendFactor1", weights1);
  // The last two pairs share the offset 3: the kernel samples +-3 twice and
  // never +-4. Kept as it is, since the weights were tuned for these taps.
  const float horizontal0[4] = {dx, 0.0f, 2.0f * dx, 0.0f};
  const float horizontal1[4] = {3.0f * dx, 0.0f, 3.0f * dx, 0.0f};
  SetPixelConstant(pixelShader_, "s_texelOffset0", horizontal0);
  SetPixelConstant(pixelShader_, "s_texelOffset1", horizontal1);
  GRC::DrawScreenQuad();

  MakeCurrent(remembered);
  Sample(0, source_, kFilterPoint);
  const float vertical0[4] = {0.0f, dy, 0.0f, 2.0f * dy};
  const float vertical1[4] = {0.0f, 3.0f * dy, 0.0f, 3.0f * dy};
  SetPixelConstant(pixelShader_, "s_texelOffset0", vertical0);
  SetPixelConstant(pixelShader_, "s_texelOffset1", vertical1);
  GRC::DrawScreenQuad();
}

// ---- Variance blur ---------------------------------------------------------------

VarianceBlurFilter::VarianceBlurFilter()
    : VarianceBlurFilter(GetVarianceBlurVertexProgramCode(), GetVarianceBlurPixelProgramCode()) {}

VarianceBlurFilter::VarianceBlurFilter(const std::vector<std::uint32_t>& vertexCode,
                                       const std::vector<std::uint32_t>& pixelCode)
    : vertexShader_(MakeVertex(vertexCode)), pixelShader_(MakePixel(pixelCode)) {}

VarianceBlurFilter::~VarianceBlurFilter() {
  delete vertexShader_;
  delete pixelShader_;
}

bool VarianceBlurFilter::Apply(const Math::Matrix&, DrawContext&) {
  Blur(1.0f, texture_, work_);
  return true;
}

void VarianceBlurFilter::Blur(float scale, RenderTexture* a, RenderTexture* b) {
  if (a == nullptr || b == nullptr) return;
  MakeCurrent(b);
  SetVertexConstants(vertexShader_, "wvpMatrix", kIdentity, 4);
  // A program without "srcSampler" has no register to sample through; the
  // passes then draw without binding a texture rather than use an invalid
  // sampler index.
  std::uint32_t sampler = kAbsentSampler;
  if (pixelShader_ != nullptr) {
    const int handle = pixelShader_->GetConstantTable().Find("srcSampler");
    if (handle != 0) sampler = pixelShader_->GetConstantTable().GetRegister(handle);
  }
  const bool canSample = sampler < static_cast<std::uint32_t>(RenderInterface::kSamplerStages);
  const int stage = static_cast<int>(sampler);
  if (canSample) {
    GRC::SetTexture(stage, a->GetColorTexture(0));
    GRC::SetSamplerFilter(stage, kFilterLinear, kFilterPoint, kFilterNone, 0);
    GRC::SetSamplerAddress(stage, kAddressClamp, kAddressClamp, kAddressWrap, kAddressFourthCode);
  }
  const float total = kWeights[0] + 2.0f * (kWeights[1] + kWeights[2] + kWeights[3]);
  const float blend[4] = {kWeights[0] / total, kWeights[1] / total, kWeights[2] / total, kWeights[3] / total};
  SetPixelConstant(pixelShader_, "blendFactor", blend);
  const float horizontal[4] = {scale / static_cast<float>(a->GetWidth()), 0.0f, 0.0f, 0.0f};
  SetVertexConstants(vertexShader_, "texelIncrement", horizontal, 1);
  GRC::SetVertexShader(vertexShader_);
  GRC::SetPixelShader(pixelShader_);
  GRC::DrawScreenQuad();

  MakeCurrent(a);
  if (canSample) GRC::SetTexture(stage, b->GetColorTexture(0));
  const float vertical[4] = {0.0f, scale / static_cast<float>(a->GetHeight()), 0.0f, 0.0f};
  SetVertexConstants(vertexShader_, "texelIncrement", vertical, 1);
  GRC::DrawScreenQuad();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
