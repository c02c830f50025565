#include "src/Dw/Renderer/Filters/GlareFilter.h"

#include <memory>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/GlareFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

const float GlareFilter::kLevelGain[kQualityRows][kLevels] = {
    {1.4f, 1.3f, 1.2f, 1.2f, 0.0f, 0.0f},
    {1.3f, 1.2f, 1.2f, 1.2f, 1.5f, 0.5f},
    {1.0f, 1.1f, 1.2f, 1.4f, 1.6f, 2.0f},
};

namespace {

constexpr std::uint32_t kArgbFormat = 4;  // A8R8G8B8

// The fallback level targets shared by every glare filter. They belong to
// all live filters together: the last filter to go releases them, and they
// are made again when the source size differs from the one they were made
// for.
struct SharedFallback {
  std::unique_ptr<RenderTexture> targets[GlareFilter::kFallbackLevels][2];
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int users = 0;

  void Release() {
    for (auto& level : targets)
      for (auto& t : level) t.reset();
    width = height = 0;
  }
};

SharedFallback& Fallback() {
  static SharedFallback shared;
  return shared;
}

void Vec(float (&out)[4], float x, float y = 0.0f, float z = 0.0f, float w = 0.0f) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

}  // namespace

GlareGhost::GlareGhost() {
  programs_.Create(FilterShader::PassThroughVertexProgram(), GlarePrograms::GhostPixel());
  brightnessHandle_ = programs_.PixelConstant("s_ghostBrightness");
}

void GlareGhost::Draw(RenderTexture* target, RenderTexture* input) {
  BeginTargetPass(target);
  BindSamplerNoMip(0, ColourOf(input), kFilterLinear);
  programs_.Bind();
  float v[4];
  Vec(v, brightness_);
  SetPixelConstant(programs_.Pixel(), brightnessHandle_, v);
  DrawFilterQuad();
}

GlareFilter::GlareFilter() {
  ++Fallback().users;
  const FilterShader::Code pass = FilterShader::PassThroughVertexProgram();
  programs_.brightPass.Create(pass, GlarePrograms::BrightPassPixel());
  programs_.copy.Create(pass, GlarePrograms::CopyPixel());
  programs_.blur.Create(pass, GlarePrograms::BlurPixel());
  programs_.composite.Create(pass, GlarePrograms::CompositePixel());
  thresholdHandle_ = programs_.brightPass.PixelConstant("s_threshold");
  saturationHandle_ = programs_.brightPass.PixelConstant("s_saturation");
  latitudeRcpHandle_ = programs_.brightPass.PixelConstant("s_latitudeRCP");
  colorSampler_ = programs_.brightPass.PixelSampler("s_colorSampler");
  brightLdrHandle_ = programs_.brightPass.PixelConstant("s_ldrScale");
  blend0Handle_ = programs_.blur.PixelConstant("s_blendFactor0");
  blend1Handle_ = programs_.blur.PixelConstant("s_blendFactor1");
  offset0Handle_ = programs_.blur.PixelConstant("s_texelOffset0");
  offset1Handle_ = programs_.blur.PixelConstant("s_texelOffset1");
  blendFactorHandle_ = programs_.composite.PixelConstant("s_blendFactor");
  colorScaleRcpHandle_ = programs_.composite.PixelConstant("s_colorScaleRCP");
  compositeLdrHandle_ = programs_.composite.PixelConstant("s_ldrScale");
}

GlareFilter::~GlareFilter() {
  SharedFallback& shared = Fallback();
  if (--shared.users == 0) shared.Release();
}

int GlareFilter::FallbackTargetCount() {
  int n = 0;
  for (const auto& level : Fallback().targets)
    for (const auto& t : level) n += t != nullptr;
  return n;
}

float GlareFilter::LevelGain(std::int32_t quality, int level) {
  if (level < 0 || level >= kLevels) return 0.0f;
  const int row = quality < 0 ? 0 : (quality >= kQualityRows ? kQualityRows - 1 : quality);
  return kLevelGain[row][level];
}

void GlareFilter::SetTargets(RenderTexture* source, RenderTexture* destination,
                             RenderTexture* const (&reduced)[kReducedTargets]) {
  source_ = source;
  destination_ = destination;
  bright_ = reduced[0];
  levels_[0][0] = reduced[2];
  levels_[0][1] = reduced[3];
  bool all = true;
  for (int i = 4; i < kReducedTargets; ++i) all = all && reduced[i] != nullptr;
  if (all) {
    for (int level = 1; level < kLevels; ++level) {
      levels_[level][0] = reduced[2 + 2 * level];
      levels_[level][1] = reduced[3 + 2 * level];
    }
    return;
  }
  SharedFallback& shared = Fallback();
  const std::uint32_t w = source != nullptr ? source->GetWidth() : 0;
  const std::uint32_t h = source != nullptr ? source->GetHeight() : 0;
  if (shared.width != w || shared.height != h) {
    // Targets made for another source size would blur the wrong pyramid.
    shared.Release();
    shared.width = w;
    shared.height = h;
  }
  for (int k = 0; k < kFallbackLevels; ++k) {
    const int shift = k + 3;
    if (shared.targets[k][0] == nullptr) {
      const std::uint32_t lw = (w >> shift) != 0 ? (w >> shift) : 1;
      const std::uint32_t lh = (h >> shift) != 0 ? (h >> shift) : 1;
      const RenderTextureDescription d{lw, lh, kArgbFormat, 0, 1, 0, 0, 0};
      shared.targets[k][0] = CreateRenderTexture(d);
      shared.targets[k][1] = CreateRenderTexture(d);
    }
    levels_[k + 1][0] = shared.targets[k][0].get();
    levels_[k + 1][1] = shared.targets[k][1].get();
  }
}

bool GlareFilter::Apply(const Math::Matrix&, DrawContext& context) {
  GRC::SetAlphaBlend(false);
  GRC::SetAlphaTest(false);
  GRC::SetDepthTest(false);
  GRC::SetDepthWrite(false);
  GRC::SetCullMode(kCullNone);
  GRC::SetSamplerFilter(0, kFilterLinear, kFilterLinear, kFilterNone, 0);
  GRC::SetSamplerAddress(0, kAddressClamp, kAddressClamp, kAddressWrap, 0);
  Generate(context);
  const bool ghost = ghostSwitch_ != 0;
  if (ghost) ghost_.Draw(destination_, levels_[1][0]);
  Composite(context, ghost);
  return true;
}

void GlareFilter::Generate(const DrawContext& context) {
  BrightPass(context);
  BindCopyShaders();
  Downsample(bright_, levels_[0][0]);
  for (int level = 1; level < kLevels; ++level) Downsample(levels_[level - 1][0], levels_[level][0]);
  for (int level = 0; level < kLevels; ++level) BlurLevel(level, LevelGain(quality_, level));
}

void GlareFilter::BrightPass(const DrawContext& context) {
  BeginTargetPass(bright_);
  BindSamplerNoMip(colorSampler_, ColourOf(source_), kFilterLinear);
  programs_.brightPass.Bind();
  const float latitude = context.latitudeBase;
  float v[4];
  Vec(v, threshold_ * latitude);
  SetPixelConstant(programs_.brightPass.Pixel(), thresholdHandle_, v);
  Vec(v, saturation_);
  SetPixelConstant(programs_.brightPass.Pixel(), saturationHandle_, v);
  Vec(v, 1.0f / latitude);
  SetPixelConstant(programs_.brightPass.Pixel(), latitudeRcpHandle_, v);
  Vec(v, context.glareLdrScale);
  SetPixelConstant(programs_.brightPass.Pixel(), brightLdrHandle_, v);
  DrawFilterQuad();
}

void GlareFilter::BindCopyShaders() {
  programs_.copy.Bind();
}

void GlareFilter::Downsample(RenderTexture* from, RenderTexture* to) {
  BeginTargetPass(to);
  BindSamplerNoMip(0, ColourOf(from), kFilterLinear);
  programs_.copy.Bind();
  DrawFilterQuad();
}

void GlareFilter::BlurLevel(int level, float gain) {
  RenderTexture* a = levels_[level][0];
  RenderTexture* b = levels_[level][1];
  RI::PixelShader* pixel = programs_.blur.Pixel();
  float v[4];
  const float g = gain / kBlurDivisor;
  Vec(v, 16.0f * g, 4.0f * g, 2.0f * g, g);
  SetPixelConstant(pixel, blend0Handle_, v);
  Vec(v, 0.5f * g);
  SetPixelConstant(pixel, blend1Handle_, v);

  const std::uint32_t width = a != nullptr ? a->GetWidth() : 1;
  const std::uint32_t height = a != nullptr ? a->GetHeight() : 1;
  const float tw = 1.0f / static_cast<float>(width != 0 ? width : 1);
  const float th = 1.0f / static_cast<float>(height != 0 ? height : 1);

  BeginTargetPass(b);
  BindSamplerNoMip(0, ColourOf(a), kFilterLinear);
  programs_.blur.Bind();
  Vec(v, tw, 0.0f, 2.0f * tw, 0.0f);
  SetPixelConstant(pixel, offset0Handle_, v);
  Vec(v, 3.0f * tw, 0.0f, 4.0f * tw, 0.0f);
  SetPixelConstant(pixel, offset1Handle_, v);
  DrawFilterQuad();

  BeginTargetPass(a);
  BindSamplerNoMip(0, ColourOf(b), kFilterLinear);
  programs_.blur.Bind();
  Vec(v, 0.0f, th, 0.0f, 2.0f * th);
  SetPixelConstant(pixel, offset0Handle_, v);
  Vec(v, 0.0f, 3.0f * th, 0.0f, 4.0f * th);
  SetPixelConstant(pixel, offset1Handle_, v);
  DrawFilterQuad();
}

void GlareFilter::Composite(const DrawContext& context, bool overGhosts) {
  BeginTargetPass(destination_);
  BindSamplerNoMip(0, ColourOf(source_), kFilterLinear);
  for (int level = 0; level < kLevels; ++level)
    BindSamplerNoMip(static_cast<std::uint32_t>(level + 1), ColourOf(levels_[level][0]), kFilterLinear);
  programs_.composite.Bind();
  RI::PixelShader* pixel = programs_.composite.Pixel();
  float v[4];
  Vec(v, intensity_ * kIntensityScale);
  SetPixelConstant(pixel, blendFactorHandle_, v);
  Vec(v, 1.0f / context.latitudeBase);
  SetPixelConstant(pixel, colorScaleRcpHandle_, v);
  Vec(v, context.glareLdrScale);
  SetPixelConstant(pixel, compositeLdrHandle_, v);
  if (overGhosts) {
    // The ghosts already lie in the destination: composite + ghosts x (1 - composite).
    GRC::SetBlendOp(kBlendOpAdd, kBlendOpAdd);
    GRC::SetBlendFactors(kBlendOne, kBlendInverseSourceColour, kBlendOne, kBlendInverseSourceAlpha);
    GRC::SetAlphaBlend(true);
  }
  DrawFilterQuad();
  if (overGhosts) GRC::SetAlphaBlend(false);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
