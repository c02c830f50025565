#pragma once

// The chain of full-screen filters that ends every view. It owns one of each
// filter, runs the enabled ones in a fixed order and hands the image from
// filter to filter by swapping two screen-sized textures, so that no filter
// needs to know which ran before it. All textures are borrowed from the
// framework's post-effect stage, which re-stores them every frame.

#include <atomic>
#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class AmbientOcclusionFilter;
class CellEdgeFilter;
class ColorCorrectionFilter;
class DepthOfFieldFilter;
class DepthShadowFilter;
class GlareFilter;
class IDrawLayerList;
class LUTColorCorrectionFilter;
class PlaneFilter;
class ScreenBlurFilter;
class TextureResourceNode;
class VolumetricCloudFilter;
class VolumetricLightFilter;

class ScreenFilterChain {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr int kReducedTargets = 14;
  // Drawables that may carry depth shadows: visible (1) and flag 128.
  static constexpr std::uint32_t kDepthShadowQueryMask = 129;

  enum Filter : int {
    kVolumetricLight = 0,
    kGlare,
    kAmbientOcclusion,
    kDepthOfField,
    kColourCorrection,
    kLutColourCorrection,
    kScreenBlur,
    kPlane,
    kVolumetricCloud,
    kDepthShadow,
    kFilterCount,
  };

  ScreenFilterChain();
  ~ScreenFilterChain();
  ScreenFilterChain(const ScreenFilterChain&) = delete;
  ScreenFilterChain& operator=(const ScreenFilterChain&) = delete;

  void SetTargets(RenderTexture* workA, RenderTexture* workB,
                  RenderTexture* const (&reduced)[kReducedTargets]);
  void SetDepthTexture(RenderInterface::BaseTexture* texture);
  void SetShadowLightDirection(const DrawContext& context);
  void SetCellEdge(bool on);
  void CopyCellEdgeColour(DrawContext& context) const;
  void Update(Common::FrameTicks elapsedTicks);
  // Runs the enabled filters over source; answers the result texture. The
  // depth shadow takes its joints from the layers (the draw manager's); it
  // is skipped without them.
  RenderTexture* Run(IDrawLayerList* layers, const Math::Matrix& transform, DrawContext& context,
                     RenderTexture* source);

  // An enabled filter whose creation failed is skipped.
  void SetEnabled(Filter filter, bool on);
  bool IsEnabled(Filter filter) const;

  // Screen blur: the history target, and the reset of its history.
  void SetScreenBlurHistory(RenderTexture* history);
  void ResetScreenBlur();
  // The plane layer; null means the current image.
  void SetPlaneSource(RenderTexture* layer) { planeSource_ = layer; }
  // The cloud volume (resource node preferred, else the plain texture).
  void SetCloudVolume(TextureResourceNode* node, RenderInterface::BaseTexture* texture) {
    cloudNode_ = node;
    cloudTexture_ = texture;
  }
  const Math::Vector& GetDepthShadowLightDirection() const { return depthShadowDirection_; }
  const Math::Vector& GetSecondLightDirection() const { return secondDirection_; }

  // Parameter accessors.
  // volumetric light: ten floats, three vectors
  void SetVolumetricLightDecay(float v);
  void SetVolumetricLightStartWeight(float v);
  void SetVolumetricLightSkyDepth(float v);
  void SetVolumetricLightDecayFlicker(float v);
  void SetVolumetricLightStartWeightFlicker(float v);
  void SetVolumetricLightRadius(float v);
  void SetVolumetricLightRadiusFlicker(float v);
  void SetVolumetricLightAlpha(float v);
  void SetVolumetricLightDistanceLimit(float v);
  void SetVolumetricLightFlickerSpeed(float v);
  Math::Vector GetVolumetricLightCentreColour() const;
  void SetVolumetricLightCentreColour(const Math::Vector& v);
  Math::Vector GetVolumetricLightEdgeColour() const;
  void SetVolumetricLightEdgeColour(const Math::Vector& v);
  Math::Vector GetVolumetricLightPosition() const;
  void SetVolumetricLightPosition(const Math::Vector& v);
  // colour correction: two vectors, five floats
  Math::Vector GetColourCorrectionVignetting() const;
  Math::Vector GetColourCorrectionNoise() const;
  void SetColourCorrectionHue(float v);
  void SetColourCorrectionSaturation(float v);
  void SetColourCorrectionOffset(float v);
  void SetColourCorrectionContrast(float v);
  void SetColourCorrectionGain(float v);
  // screen blur: two vectors, one float
  Math::Vector GetScreenBlurQuadOffset() const;
  Math::Vector GetScreenBlurColour() const;
  void SetScreenBlurQuadScale(float v);
  // LUT colour correction: one vector, one float
  Math::Vector GetLutVignetting() const;
  void SetLutVignetteStrength(float v);
  // cell edge (safe without the filter)
  float GetCellEdgeWidth() const;
  void SetCellEdgeWidth(float v);
  void GetCellEdgeColour(std::int32_t (&out)[4]) const;

  GlareFilter* GetGlare() const { return glare_; }
  DepthOfFieldFilter* GetDepthOfField() const { return depthOfField_; }
  AmbientOcclusionFilter* GetAmbientOcclusion() const { return ambientOcclusion_; }
  CellEdgeFilter* GetCellEdge() const { return cellEdge_; }
  VolumetricLightFilter* GetVolumetricLight() const { return volumetricLight_; }
  ColorCorrectionFilter* GetColourCorrection() const { return colourCorrection_; }
  LUTColorCorrectionFilter* GetLutColourCorrection() const { return lutColourCorrection_; }
  PlaneFilter* GetPlane() const { return plane_; }
  ScreenBlurFilter* GetScreenBlur() const { return screenBlur_; }
  VolumetricCloudFilter* GetVolumetricCloud() const { return volumetricCloud_; }
  DepthShadowFilter* GetDepthShadow() const { return depthShadow_; }
  // How many runs applied the filter (counted for the glare and the depth
  // of field; read from any thread).
  std::uint64_t GetAppliedCount(Filter filter) const {
    return filter >= 0 && filter < kFilterCount ? applied_[filter].load(std::memory_order_relaxed) : 0;
  }

 private:
  bool Runs(Filter filter, const void* object) const;
  void RunDepthShadow(IDrawLayerList* layers, DrawContext& context, RenderTexture* source,
                      RenderTexture*& image, RenderTexture*& spare);

  GlareFilter* glare_ = nullptr;
  DepthOfFieldFilter* depthOfField_ = nullptr;
  AmbientOcclusionFilter* ambientOcclusion_ = nullptr;
  CellEdgeFilter* cellEdge_ = nullptr;
  VolumetricLightFilter* volumetricLight_ = nullptr;
  ColorCorrectionFilter* colourCorrection_ = nullptr;
  LUTColorCorrectionFilter* lutColourCorrection_ = nullptr;
  PlaneFilter* plane_ = nullptr;
  ScreenBlurFilter* screenBlur_ = nullptr;
  VolumetricCloudFilter* volumetricCloud_ = nullptr;
  DepthShadowFilter* depthShadow_ = nullptr;
  std::uint8_t enabled_[kFilterCount] = {};
  std::atomic<std::uint64_t> applied_[kFilterCount] = {};
  RenderTexture* reduced_[kReducedTargets] = {};
  RenderTexture* workA_ = nullptr;
  RenderTexture* workB_ = nullptr;
  RenderTexture* planeSource_ = nullptr;
  TextureResourceNode* cloudNode_ = nullptr;
  RenderInterface::BaseTexture* cloudTexture_ = nullptr;
  Math::Vector depthShadowDirection_{0.0f, 0.0f, -1.0f, 0.0f};
  Math::Vector secondDirection_{0.0f, 0.0f, -1.0f, 0.0f};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
