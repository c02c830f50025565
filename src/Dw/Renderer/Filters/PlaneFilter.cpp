#include "src/Dw/Renderer/Filters/PlaneFilter.h"

#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/ScreenBlurFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {
// Reduced-target indices of the first targets of the 1/2, 1/8, 1/16 and 1/32 levels.
constexpr int kHalf = 0, kEighth = 4, kSixteenth = 6, kThirtySecond = 8;
const char* const kSamplerNames[6] = {"frameSampler", "srcSamplerF", "srcSampler0",
                                      "srcSampler1",  "srcSampler2", "srcSampler3"};
}  // namespace

PlaneFilter::PlaneFilter() {
  const FilterShader::Code pass = FilterShader::PassThroughVertexProgram();
  for (int mode = 0; mode < kBlendModes; ++mode) {
    modes_[mode].Create(pass, ScreenBlurPrograms::PlaneBlendPixel(mode));
    ModeRegisters& r = registers_[mode];
    r.intensity = modes_[mode].PixelConstant("planeIntensity");
    r.defocus = modes_[mode].PixelConstant("defocusRaito");
    for (int s = 0; s < 6; ++s) r.samplers[s] = modes_[mode].PixelSampler(kSamplerNames[s]);
  }
  copy_.Create(pass, ScreenBlurPrograms::PlaneCopyPixel());
  copySampler_ = copy_.PixelSampler("srcSampler");
}

PlaneFilter::~PlaneFilter() = default;

void PlaneFilter::SetTargets(RenderTexture* destination, RenderTexture* frame, RenderTexture* layer,
                             RenderTexture* const (&reduced)[kReducedTargets]) {
  destination_ = destination;
  frame_ = frame;
  layer_ = layer;
  for (int i = 0; i < kReducedTargets; ++i) reduced_[i] = reduced[i];
}

void PlaneFilter::Downsample(RenderTexture* to, RenderTexture* from) {
  BeginTargetPass(to);
  BindSampler(copySampler_ != kAbsentSampler ? copySampler_ : 0, ColourOf(from), kFilterLinear);
  DrawFilterQuad();
}

bool PlaneFilter::Apply(const Math::Matrix&, DrawContext&) {
  // The mode picks one of seventeen programs; any other value has none.
  if (blendMode_ < 0 || blendMode_ >= kBlendModes) return false;
  copy_.Bind();
  GRC::SetAlphaTest(false);
  GRC::SetDepthTest(false);
  GRC::SetStencilEnabled(false);
  GRC::SetAlphaBlend(false);
  Downsample(reduced_[kHalf], layer_);
  Downsample(reduced_[kEighth], reduced_[kHalf]);
  Downsample(reduced_[kSixteenth], reduced_[kEighth]);
  Downsample(reduced_[kThirtySecond], reduced_[kSixteenth]);

  BeginTargetPass(destination_);
  const FilterPass::ProgramPair& programs = modes_[blendMode_];
  const ModeRegisters& r = registers_[blendMode_];
  programs.Bind();
  const float defocus[4] = {defocusRatio_, 0.0f, 0.0f, 0.0f};
  SetPixelConstant(programs.Pixel(), r.defocus, defocus);
  const float intensity[4] = {planeIntensity_, 0.0f, 0.0f, 0.0f};
  SetPixelConstant(programs.Pixel(), r.intensity, intensity);
  BindSampler(r.samplers[0], ColourOf(frame_), kFilterPoint);
  BindSampler(r.samplers[1], ColourOf(layer_), kFilterPoint);
  const int levels[4] = {kHalf, kEighth, kSixteenth, kThirtySecond};
  for (int i = 0; i < 4; ++i) BindSampler(r.samplers[2 + i], ColourOf(reduced_[levels[i]]), kFilterLinear);
  DrawFilterQuad();
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
