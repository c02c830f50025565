#pragma once

// Composites a plane layer (an image supplied by the chain, or the frame
// itself) over the frame with one of seventeen layer blend modes, optionally
// defocused by mixing in a blurred pyramid of the layer.

#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class PlaneFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kBlendModes = 17;
  static constexpr int kReducedTargets = 14;

  enum BlendMode : std::int32_t {
    kAdd = 0,
    kSubtract,
    kMultiply,
    kScreen,
    kOverlay,
    kHardLight,
    kSoftLight,
    kVividLight,
    kLinearLight,
    kPinLight,
    kColourDodge,
    kColourBurn,
    kLinearBurn,
    kDarken,
    kLighten,
    kDifference,
    kExclusion,
  };

  PlaneFilter();
  ~PlaneFilter() override;
  PlaneFilter(const PlaneFilter&) = delete;
  PlaneFilter& operator=(const PlaneFilter&) = delete;

  void SetTargets(RenderTexture* destination, RenderTexture* frame, RenderTexture* layer,
                  RenderTexture* const (&reduced)[kReducedTargets]);
  // True when drawn; a blend mode outside 0..16 draws nothing and answers false.
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  void SetBlendMode(std::int32_t v) { blendMode_ = v; }
  std::int32_t GetBlendMode() const { return blendMode_; }
  void SetPlaneIntensity(float v) { planeIntensity_ = v; }
  float GetPlaneIntensity() const { return planeIntensity_; }
  void SetDefocusRatio(float v) { defocusRatio_ = v; }
  float GetDefocusRatio() const { return defocusRatio_; }

 private:
  struct ModeRegisters {
    int intensity = 0;
    int defocus = 0;
    std::uint32_t samplers[6] = {FilterPass::kAbsentSampler, FilterPass::kAbsentSampler,
                                 FilterPass::kAbsentSampler, FilterPass::kAbsentSampler,
                                 FilterPass::kAbsentSampler, FilterPass::kAbsentSampler};
  };

  void Downsample(RenderTexture* to, RenderTexture* from);

  std::int32_t blendMode_ = 0;
  float planeIntensity_ = 0.5f;
  float defocusRatio_ = 0.5f;
  RenderTexture* destination_ = nullptr;
  RenderTexture* frame_ = nullptr;
  RenderTexture* layer_ = nullptr;
  RenderTexture* reduced_[kReducedTargets] = {};
  FilterPass::ProgramPair modes_[kBlendModes];
  FilterPass::ProgramPair copy_;
  ModeRegisters registers_[kBlendModes];
  std::uint32_t copySampler_ = FilterPass::kAbsentSampler;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
