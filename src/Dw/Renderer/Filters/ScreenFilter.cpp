#include "src/Dw/Renderer/Filters/ScreenFilter.h"

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;

namespace FilterPass {

void BeginTargetPass(RenderTexture* target) {
  RI::EndScene();
  if (target != nullptr) {
    RI::RenderTargetSet& current = RI::RenderTargetSet::Current();
    RI::BaseTexture* colour = target->GetColorTexture(0);
    current.colour[0] = colour != nullptr ? colour->GetLevel0Surface() : nullptr;
    for (int i = 1; i < 4; ++i) current.colour[i] = nullptr;
    current.depth = nullptr;
  }
  RI::BeginScene();
}

std::uint32_t CurrentTargetWidth() {
  const RI::Surface* s = RI::RenderTargetSet::Current().colour[0];
  return s != nullptr ? s->GetWidth() : 0;
}

std::uint32_t CurrentTargetHeight() {
  const RI::Surface* s = RI::RenderTargetSet::Current().colour[0];
  return s != nullptr ? s->GetHeight() : 0;
}

std::uint32_t FindSampler(const RI::ShaderConstantTable& table, const char* name) {
  const int handle = table.Find(name);
  return handle == 0 ? kAbsentSampler : table.GetRegister(handle);
}

void BindSampler(std::uint32_t reg, RI::BaseTexture* texture, std::uint32_t filter, std::uint32_t address) {
  // A program without the sampler has no register to bind; binding at the
  // absent marker would index past the sampler stages.
  if (reg >= static_cast<std::uint32_t>(kSamplerStages)) return;
  const int stage = static_cast<int>(reg);
  RI::GRC::SetTexture(stage, texture);
  RI::GRC::SetSamplerFilter(stage, filter, filter, kFilterNone, 0);
  RI::GRC::SetSamplerAddress(stage, address, address, address, 0);
}

void BindSamplerNoMip(std::uint32_t reg, RI::BaseTexture* texture, std::uint32_t filter,
                      std::uint32_t address) {
  if (reg >= static_cast<std::uint32_t>(kSamplerStages)) return;
  BindSampler(reg, texture, filter, address);
  RI::GRC::SetSamplerMipAndAnisotropy(static_cast<int>(reg), 0, 0, 1);
}

RI::BaseTexture* ColourOf(const RenderTexture* target) {
  return target != nullptr ? target->GetColorTexture(0) : nullptr;
}

void SetVertexConstant(const RI::VertexShader* shader, int handle, const float* values, std::uint32_t count) {
  if (shader == nullptr || handle == 0) return;
  if (RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance())
    cache->SetVertexShaderConstantF(shader->GetConstantTable().GetRegister(handle), values, count);
}

void SetPixelConstant(const RI::PixelShader* shader, int handle, const float* values, std::uint32_t count) {
  if (shader == nullptr || handle == 0) return;
  if (RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance())
    cache->SetPixelShaderConstantF(shader->GetConstantTable().GetRegister(handle), values, count);
}

void SetVertexMatrix(const RI::VertexShader* shader, int handle, const Math::Matrix& matrix) {
  float rows[16];
  matrix.Store(rows);
  SetVertexConstant(shader, handle, rows, 4);
}

int FindConstant(const RI::VertexShader* shader, const char* name) {
  return shader != nullptr ? shader->GetConstantTable().Find(name) : 0;
}

int FindConstant(const RI::PixelShader* shader, const char* name) {
  return shader != nullptr ? shader->GetConstantTable().Find(name) : 0;
}

void BindPrograms(RI::VertexShader* vertex, RI::PixelShader* pixel) {
  RI::GRC::SetVertexShader(vertex);
  RI::GRC::SetPixelShader(pixel);
}

void BuildFilterQuad(std::uint32_t width, std::uint32_t height, QuadVertex (&out)[4]) {
  const float dx = width != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  const float dy = height != 0 ? 1.0f / static_cast<float>(height) : 0.0f;
  out[0] = QuadVertex{-1.0f - dx, 1.0f + dy, 0.0f, 0.0f, 0.0f};
  out[1] = QuadVertex{1.0f - dx, 1.0f + dy, 0.0f, 1.0f, 0.0f};
  out[2] = QuadVertex{1.0f - dx, dy - 1.0f, 0.0f, 1.0f, 1.0f};
  out[3] = QuadVertex{-1.0f - dx, dy - 1.0f, 0.0f, 0.0f, 1.0f};
}

ProgramPair::~ProgramPair() {
  Release();
}

void ProgramPair::Create(const std::vector<std::uint32_t>& vertex, const std::vector<std::uint32_t>& pixel) {
  Release();
  vertex_ = RI::VertexShader::Create(vertex.data());
  pixel_ =
      RI::PixelShader::Create(pixel.data(), static_cast<std::uint32_t>(pixel.size() * sizeof(std::uint32_t)));
}

void ProgramPair::Release() {
  // Never leave the immediate layer pointing at a deleted program.
  RI::ShaderBindings& bound = RI::GRC::GetImmediateState().shaders;
  if (vertex_ != nullptr && bound.vertexShader == vertex_) RI::GRC::SetVertexShader(nullptr);
  if (pixel_ != nullptr && bound.pixelShader == pixel_) RI::GRC::SetPixelShader(nullptr);
  delete vertex_;
  vertex_ = nullptr;
  delete pixel_;
  pixel_ = nullptr;
}

std::uint32_t ProgramPair::PixelSampler(const char* name) const {
  return pixel_ != nullptr ? FindSampler(pixel_->GetConstantTable(), name) : kAbsentSampler;
}

}  // namespace FilterPass

void DrawFilterQuad() {
  FilterPass::QuadVertex quad[4];
  FilterPass::BuildFilterQuad(FilterPass::CurrentTargetWidth(), FilterPass::CurrentTargetHeight(), quad);
  RI::GRC::DrawUserPrimitives(RI::GRC::kTriangleFan, 4, FilterPass::kFormatXyzTex1, FilterPass::kQuadStride,
                              quad);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
