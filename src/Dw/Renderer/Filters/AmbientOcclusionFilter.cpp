#include "src/Dw/Renderer/Filters/AmbientOcclusionFilter.h"

#include <cmath>

#include "platform/Kernel/Rand.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/AmbientOcclusionFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {

constexpr std::uint32_t kHalfFloatRgba = 7;    // A16B16G16R16F
constexpr std::uint32_t kFloatRgbaSource = 8;  // A32B32G32R32F source data
constexpr float kTwoPi = 6.2831854820251465f;
constexpr std::uint32_t kStage0 = 0, kStage1 = 1;
// Managed: the noise survives a device reset.
constexpr std::uint32_t kManagedPool = 2;

}  // namespace

AmbientOcclusionFilter::AmbientOcclusionFilter() {
  float table[kNoiseEntries][4];
  BuildNoiseTable(table);
  noise_ = RI::BaseTexture::Create(kNoiseSize, kNoiseSize, 1, 0, kHalfFloatRgba, kManagedPool);
  if (noise_ != nullptr) noise_->UploadLevel(0, 0, kFloatRgbaSource, false, table, 0);
  namespace P = AmbientOcclusionPrograms;
  const FilterShader::Code vertex = P::Vertex();
  occlusion_.Create(vertex, P::OcclusionPixel());
  multiply_.Create(vertex, P::MultiplyPixel());
  subtract_.Create(vertex, P::SubtractPixel());
  showOcclusion_.Create(vertex, P::OcclusionViewPixel());
  showDepth_.Create(vertex, P::DepthViewPixel());
  showNormal_.Create(vertex, P::NormalViewPixel());
  focalHandle_ = occlusion_.PixelConstant("g_FocalLength");
  static_assert(AmbientOcclusionPrograms::kBlurWindowCount == 4);
}

AmbientOcclusionFilter::~AmbientOcclusionFilter() {
  delete noise_;
}

void AmbientOcclusionFilter::BuildNoiseTable(float (&table)[kNoiseEntries][4]) {
  Platform::srand(kNoiseSeed);
  for (auto& entry : table) {
    const float r = static_cast<float>(Platform::rand()) / 32767.0f;
    const float b = r * kTwoPi * 0.25f;
    entry[0] = std::cos(b);
    entry[1] = std::sin(b);
    entry[2] = r;
    entry[3] = 0.0f;
  }
}

void AmbientOcclusionFilter::ComputeFocalLength(const Math::Matrix& projection, float (&out)[2]) {
  Math::Matrix q;
  projection.Inverse(q);
  Math::Vector a, b;
  q.Transform(a, Math::Vector{-1.0f, -1.0f, 1.0f, 1.0f});
  q.Transform(b, Math::Vector{1.0f, 1.0f, 1.0f, 1.0f});
  const float az = a.w != 0.0f ? a.z / a.w : a.z;
  const float bx = b.w != 0.0f ? b.x / b.w : b.x;
  const float by = b.w != 0.0f ? b.y / b.w : b.y;
  out[0] = bx != 0.0f ? std::fabs(az) / std::fabs(bx) : 0.0f;
  out[1] = by != 0.0f ? std::fabs(az) / std::fabs(by) : 0.0f;
}

void AmbientOcclusionFilter::BuildOcclusionQuad(std::uint32_t width, std::uint32_t height,
                                                QuadVertex (&out)[4]) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float dx = width != 0 ? 1.0f / w : 0.0f, dy = height != 0 ? 1.0f / h : 0.0f;
  const float nu = w / kNoiseSize, nv = h / kNoiseSize;
  out[0] = QuadVertex{-1.0f - dx, 1.0f + dy, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f};
  out[1] = QuadVertex{1.0f - dx, 1.0f + dy, 0.0f, 1.0f, 0.0f, nu, 0.0f, 1.0f, 1.0f};
  out[2] = QuadVertex{1.0f - dx, dy - 1.0f, 0.0f, 1.0f, 1.0f, nu, nv, 1.0f, -1.0f};
  out[3] = QuadVertex{-1.0f - dx, dy - 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, nv, -1.0f, -1.0f};
}

void AmbientOcclusionFilter::SetTargets(RenderTexture* destination, RenderTexture* source,
                                        RenderTexture* halfA, RenderTexture* halfB) {
  destination_ = destination;
  source_ = source;
  half_[0] = halfA;
  half_[1] = halfB;
}

void AmbientOcclusionFilter::Pass(RenderTexture* target, const ProgramPair& programs) {
  BeginTargetPass(target);
  programs.Bind();
}

void AmbientOcclusionFilter::OcclusionPass(const DrawContext& context) {
  Pass(half_[0], occlusion_);
  float focal[2];
  ComputeFocalLength(context.projection, focal);
  const float value[4] = {focal[0], focal[1], radius_, strength_};
  SetPixelConstant(occlusion_.Pixel(), focalHandle_, value);
  BindSampler(kStage0, depthTexture_, kFilterPoint);
  BindSampler(kStage1, noise_, kFilterPoint, kAddressWrap);
  DrawOcclusionQuad();
}

int AmbientOcclusionFilter::GetBlurWindow() const {
  return AmbientOcclusionPrograms::kBlurWindows[AmbientOcclusionPrograms::BlurWindowIndex(blurRadius_)];
}

const ProgramPair& AmbientOcclusionFilter::BlurPrograms(bool horizontal, int window, int* handle) {
  const int axis = horizontal ? 0 : 1;
  ProgramPair& pair = blur_[window][axis];
  if (pair.Pixel() == nullptr) {
    namespace P = AmbientOcclusionPrograms;
    pair.Create(P::Vertex(), P::BlurPixel(horizontal, P::kBlurWindows[window]));
    blurHandles_[window][axis] = pair.PixelConstant("g_Parameter");
  }
  *handle = blurHandles_[window][axis];
  return pair;
}

void AmbientOcclusionFilter::BlurHorizontal() {
  Blur(true);
}

void AmbientOcclusionFilter::BlurVertical() {
  Blur(false);
}

void AmbientOcclusionFilter::Blur(bool horizontal) {
  RenderTexture* target = horizontal ? half_[1] : half_[0];
  RenderTexture* from = horizontal ? half_[0] : half_[1];
  int handle = 0;
  const ProgramPair& programs =
      BlurPrograms(horizontal, AmbientOcclusionPrograms::BlurWindowIndex(blurRadius_), &handle);
  Pass(target, programs);
  // Radii above the widest window count all of its taps, evenly on both sides.
  const float k = blurRadius_;
  const float m = (k + 1.0f) * 0.5f;
  const float falloff = 1.0f / (2.0f * m * m);
  const std::uint32_t w = CurrentTargetWidth(), h = CurrentTargetHeight();
  float value[4];
  if (horizontal) {
    value[0] = w != 0 ? 1.0f / static_cast<float>(w) : 0.0f;
    value[1] = depthWeight_;
  } else {
    value[0] = depthWeight_;
    value[1] = h != 0 ? 1.0f / static_cast<float>(h) : 0.0f;
  }
  value[2] = k;
  value[3] = falloff;
  SetPixelConstant(programs.Pixel(), handle, value);
  BindSampler(kStage0, depthTexture_, kFilterPoint);
  BindSampler(kStage1, ColourOf(from), kFilterLinear);
  DrawOcclusionQuad();
}

void AmbientOcclusionFilter::Combine(const ProgramPair& programs) {
  Pass(destination_, programs);
  BindSampler(kStage0, ColourOf(source_), kFilterPoint);
  BindSampler(kStage1, ColourOf(half_[0]), kFilterLinear);
  DrawOcclusionQuad();
}

void AmbientOcclusionFilter::ShowOcclusion() {
  Pass(destination_, showOcclusion_);
  BindSampler(kStage0, ColourOf(half_[0]), kFilterLinear);
  DrawOcclusionQuad();
}

void AmbientOcclusionFilter::ShowDepth() {
  Pass(destination_, showDepth_);
  BindSampler(kStage0, depthTexture_, kFilterPoint);
  DrawOcclusionQuad();
}

void AmbientOcclusionFilter::ShowNormal() {
  Pass(destination_, showNormal_);
  BindSampler(kStage0, depthTexture_, kFilterPoint);
  DrawOcclusionQuad();
}

bool AmbientOcclusionFilter::Apply(const Math::Matrix&, DrawContext& context) {
  if (mode_ < kMultiply || mode_ > kShowNormal) return false;
  GRC::SetAlphaBlend(false);
  GRC::SetAlphaTest(false);
  GRC::SetDepthTest(false);
  switch (mode_) {
    case kShowDepth:
      ShowDepth();
      return true;
    case kShowNormal:
      ShowNormal();
      return true;
    default:
      break;
  }
  OcclusionPass(context);
  if (blurRadius_ > 0.0f) {
    BlurHorizontal();
    BlurVertical();
  }
  if (mode_ == kShowOcclusion)
    ShowOcclusion();
  else
    Combine(mode_ == kMultiply ? multiply_ : subtract_);
  return true;
}

void DrawOcclusionQuad() {
  AmbientOcclusionFilter::QuadVertex quad[4];
  AmbientOcclusionFilter::BuildOcclusionQuad(CurrentTargetWidth(), CurrentTargetHeight(), quad);
  GRC::DrawUserPrimitives(GRC::kTriangleFan, 4, kFormatXyzTex3, sizeof quad[0], quad);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
