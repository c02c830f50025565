#pragma once

// Light matrices of the main light's shadow maps: up to three splits of the
// camera's depth range, each fitted with a cropped orthographic projection
// (Uniform), a trapezoid warp of that crop (Trapezoid) or a light-space fit of
// the split frustum with a trapezoid warp (TrapezoidSce). A member of the
// draw manager; the shadow pass sets it up once per frame and view.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;

class ShadowMapCalculator {
 public:
  static constexpr int kSplits = 4;
  static constexpr int kMaximumSplitCount = 3;
  // Smallest depth half-range of the light projection.
  static constexpr float kMinimumDepthExtent = 200.0f;
  // Above this |L.y| the light view takes (0, 0, 1) as its up vector.
  static constexpr float kVerticalLight = 0.99999f;
  // From this |D.y| the scene fit builds its frame around (1, 0, 0).
  static constexpr float kSteepLight = 0.70710678f;
  // Half of the linear depth span of the scene fit.
  static constexpr float kSceneDepthHalfSpan = 500.0f;
  // Trapezoid focus: the point at this fraction of the split range (splits 1, 2).
  static constexpr float kFocusFraction = 0.8f;

  ShadowMapCalculator();

  // Per-frame set-up from the view's shadow parameters, then every split.
  // Clears the context's trapezoid-in-use flag; technique 2 sets it again when
  // it warps a split.
  void Setup(DrawContext& context);

  // The light view of the current split; the identity under TrapezoidSce.
  Math::Matrix& GetLightView(Math::Matrix& out, const DrawContext& context) const;
  Math::Matrix& GetSplitMatrix(Math::Matrix& out, std::int32_t index) const;
  Math::Vector& GetSplitRange(Math::Vector& out, std::int32_t index) const;
  // Light view followed by split matrix index: world to the split's map.
  Math::Matrix& GetShadowMatrix(Math::Matrix& out, std::int32_t index) const;

  const Math::Vector& GetLightDirection() const { return lightDirection_; }
  float GetSplitNear() const { return splitNear_; }
  float GetSplitFar() const { return splitFar_; }

 private:
  void SetupSplits(DrawContext& context);
  // Computes split index; out receives the light view followed by the
  // projection the technique starts from.
  void ComputeSplit(DrawContext& context, std::int32_t index, Math::Matrix& out);
  // Crop of the uniform technique: out = projection followed by the crop; the
  // split's range vector is written.
  void ComputeCrop(std::int32_t index, const Math::Matrix& lightProjection, Math::Matrix& out);
  bool ComputeSceneTrapezoid(DrawContext& context, std::int32_t index, Math::Matrix& out);
  void GetFrustumCorners(float nearDistance, float farDistance, float fraction, Math::Vector corners[8],
                         Math::Vector& focus) const;
  bool IsLightInView() const;
  bool FitRotated(const Math::Vector corners[8], Math::Matrix& fit) const;
  bool FitTrapezoid(const Math::Vector corners[8], const Math::Vector& focus, Math::Matrix& fit) const;
  // The split's projection of the camera with its own depth range.
  Math::Matrix SplitProjection() const;

  Math::Matrix splitMatrices_[kSplits];
  Math::Vector splitRanges_[kSplits];
  Math::Matrix lightView_;
  Math::Matrix cameraView_;
  Math::Matrix cameraProjection_;
  Math::Vector casterMin_;
  Math::Vector casterMax_;
  Math::Vector lightDirection_;
  float splitNear_ = 0.0f;
  float splitFar_ = 0.0f;
  // The light view the common part built for the split (kept while the slot
  // holds the identity under TrapezoidSce).
  Math::Matrix fittingView_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
