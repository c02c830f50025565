#include "src/Dw/Renderer/Filters/LUTColorCorrectionFilter.h"

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {
constexpr std::uint32_t kArgbFormat = 4;  // A8R8G8B8
constexpr std::uint32_t kFrameStage = 0;
constexpr std::uint32_t kTableStage = 1;
// Managed: the table survives a device reset.
constexpr std::uint32_t kManagedPool = 2;

std::uint32_t Entry(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
}  // namespace

LUTColorCorrectionFilter::LUTColorCorrectionFilter() {
  for (int i = 0; i < kEntries; ++i) {
    const auto v = static_cast<std::uint32_t>(i);
    table_[i] = Entry(v, v, v);
  }
  texture_ = RI::BaseTexture::Create(kEntries, 1, 1, 0, kArgbFormat, kManagedPool);
  programs_.Create(ColorCorrectionPrograms::LookUpVertex(), ColorCorrectionPrograms::LookUpPixel());
  aspectHandle_ = programs_.VertexConstant("s_aspect");
  vignettingHandle_ = programs_.PixelConstant("s_vignettingValue");
}

LUTColorCorrectionFilter::~LUTColorCorrectionFilter() {
  delete texture_;
}

void LUTColorCorrectionFilter::SetTable(const std::uint8_t (&triples)[kEntries][3]) {
  for (int i = 0; i < kEntries; ++i) table_[i] = Entry(triples[i][0], triples[i][1], triples[i][2]);
  dirty_ = 1;
}

void LUTColorCorrectionFilter::UploadTable() {
  if (dirty_ == 0 || texture_ == nullptr) return;
  texture_->UploadLevel(0, 0, kArgbFormat, false, table_, 0);
  dirty_ = 0;
}

Math::Vector LUTColorCorrectionFilter::GetVignettingValue() const {
  return Math::Vector{vignetteOffset_, vignettePower_, vignetteStrength_, static_cast<float>(vignetteMode_)};
}

bool LUTColorCorrectionFilter::Apply(const Math::Matrix&, DrawContext&) {
  UploadTable();
  BeginTargetPass(destination_);
  BindSamplerNoMip(kFrameStage, ColourOf(source_), kFilterPoint);
  BindSamplerNoMip(kTableStage, texture_, kFilterPoint);
  programs_.Bind();
  const float w =
      source_ != nullptr && source_->GetWidth() != 0 ? static_cast<float>(source_->GetWidth()) : 1.0f;
  const float h = source_ != nullptr ? static_cast<float>(source_->GetHeight()) : 1.0f;
  const float aspect[4] = {h / w, 0.0f, 0.0f, 0.0f};
  SetVertexConstant(programs_.Vertex(), aspectHandle_, aspect);
  const Math::Vector v = GetVignettingValue();
  const float value[4] = {v.x, v.y, v.z, v.w};
  SetPixelConstant(programs_.Pixel(), vignettingHandle_, value);
  DrawFilterQuad();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
