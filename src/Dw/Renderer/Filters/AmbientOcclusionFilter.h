#pragma once

// Screen-space ambient occlusion: at half resolution, sixteen short rays per
// pixel are marched against the scene depth, the estimate is smoothed by a
// depth-aware Gaussian blur and applied to the frame by multiplication or
// subtraction; three further modes show occlusion, depth or normals.

#include <cmath>
#include <cstdint>

#include "src/Dw/Renderer/Filters/ScreenFilter.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class AmbientOcclusionFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr int kNoiseSize = 16;
  static constexpr int kNoiseEntries = kNoiseSize * kNoiseSize;
  // The 15-bit generator's seed, so every run makes the same noise table.
  static constexpr std::uint32_t kNoiseSeed = 1;
  static constexpr int kMaximumBlurTaps = 255;

  enum Mode : std::int32_t { kMultiply = 0, kSubtract, kShowOcclusion, kShowDepth, kShowNormal };

  AmbientOcclusionFilter();
  ~AmbientOcclusionFilter() override;
  AmbientOcclusionFilter(const AmbientOcclusionFilter&) = delete;
  AmbientOcclusionFilter& operator=(const AmbientOcclusionFilter&) = delete;

  void SetTargets(RenderTexture* destination, RenderTexture* source, RenderTexture* halfA,
                  RenderTexture* halfB);
  void SetDepthTexture(RenderInterface::BaseTexture* texture) { depthTexture_ = texture; }
  // True for modes 0 to 4 (the destination holds the result), false otherwise.
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  // (fx, fy) of a projection matrix.
  static void ComputeFocalLength(const Math::Matrix& projection, float (&out)[2]);
  // The noise table: entry i = (cos b, sin b, r, 0) with r from the generator.
  static void BuildNoiseTable(float (&table)[kNoiseEntries][4]);
  // The XYZ|TEX3 quad for a w x h target: position, screen, noise and clip coordinates.
  struct QuadVertex {
    float x, y, z;
    float u0, v0, u1, v1, u2, v2;
  };
  static void BuildOcclusionQuad(std::uint32_t width, std::uint32_t height, QuadVertex (&out)[4]);
  // The blur window (taps each side) the filter uses for its blur radius.
  int GetBlurWindow() const;

  void SetMode(std::int32_t v) { mode_ = v; }
  std::int32_t GetMode() const { return mode_; }
  void SetStrength(float v) { strength_ = v; }
  float GetStrength() const { return strength_; }
  void SetRadius(float v) { radius_ = v; }
  float GetRadius() const { return radius_; }
  // Stores the whole part only.
  void SetBlurRadius(float v) { blurRadius_ = std::trunc(v); }
  float GetBlurRadius() const { return blurRadius_; }
  void SetDepthWeight(float v) { depthWeight_ = v; }
  float GetDepthWeight() const { return depthWeight_; }
  RenderInterface::BaseTexture* GetNoiseTexture() const { return noise_; }

 private:
  void Pass(RenderTexture* target, const FilterPass::ProgramPair& programs);
  void OcclusionPass(const DrawContext& context);
  void BlurHorizontal();
  void BlurVertical();
  void Blur(bool horizontal);
  void Combine(const FilterPass::ProgramPair& programs);
  void ShowOcclusion();
  void ShowDepth();
  void ShowNormal();
  // The blur pair of a window (made on first use: the wide windows are long programs).
  const FilterPass::ProgramPair& BlurPrograms(bool horizontal, int window, int* handle);

  RenderTexture* destination_ = nullptr;
  RenderTexture* source_ = nullptr;
  RenderTexture* half_[2] = {};
  RenderInterface::BaseTexture* depthTexture_ = nullptr;
  RenderInterface::BaseTexture* noise_ = nullptr;
  [[maybe_unused]] RenderInterface::VertexShader* vertex_ = nullptr;
  FilterPass::ProgramPair occlusion_, multiply_, subtract_, showOcclusion_, showDepth_, showNormal_;
  // Blur pairs by window (AmbientOcclusionPrograms::kBlurWindows), x then y.
  FilterPass::ProgramPair blur_[4][2];
  int blurHandles_[4][2] = {};
  int focalHandle_ = 0;
  std::int32_t mode_ = 0;
  float strength_ = 2.0f;
  float radius_ = 1.0f;
  float blurRadius_ = 3.0f;
  float depthWeight_ = 1.0f;
};

// Draws the XYZ|TEX3 quad of the ambient-occlusion passes for the current colour target.
void DrawOcclusionQuad();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
