#pragma once

// Small soft shadow volumes attached to joints of drawn characters: each is
// a cylinder in its own space; covered pixels are measured against it from
// the scene depth and accumulated in a full-size shadow target, and a final
// pass multiplies the frame by a tinted shadow factor.

#include <cstdint>

#include "src/Dw/Renderer/Filters/IDepthShadowAnchors.h"
#include "src/Dw/Renderer/Filters/ScreenFilter.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DepthShadowFilter : public DwMemoryObject, public IScreenFilter {
 public:
  static constexpr float kSteepLight = 0.6f;
  static constexpr float kMinimumHeightFactor = 0.01f;

  struct ShapeParameters {
    Math::Vector rotation;
    Math::Vector halfExtents;
    Math::Vector offset;
    float radialExponent;
    float heightExponent;
  };

  DepthShadowFilter();
  ~DepthShadowFilter() override;
  DepthShadowFilter(const DepthShadowFilter&) = delete;
  DepthShadowFilter& operator=(const DepthShadowFilter&) = delete;

  void SetShapeCount(std::int32_t n) { shapeCount_ = n; }
  std::int32_t GetShapeCount() const { return shapeCount_; }
  void SetLightDirection(const Math::Vector& v) { lightDirection_ = v; }
  void SetTargets(RenderTexture* destination, RenderTexture* source, RenderTexture* shadowTarget) {
    destination_ = destination;
    source_ = source;
    shadowTarget_ = shadowTarget;
  }
  void SetDepthTexture(RenderInterface::BaseTexture* texture) { depthTexture_ = texture; }
  ShapeParameters GetShapeParameters() const;

  bool AddJointShape(DrawContext& context, const Math::Matrix& joint, const Math::Vector& rotation,
                     const Math::Vector& halfExtents, const Math::Vector& offset, float radialExponent,
                     float heightExponent);
  bool Resolve(DrawContext& context);
  bool Apply(const Math::Matrix& transform, DrawContext& context) override;

  // World to shape space for a joint.
  static Math::Matrix BuildJointShapeTransform(const Math::Matrix& joint, const Math::Vector& rotation,
                                               const Math::Vector& halfExtents, const Math::Vector& offset,
                                               const Math::Vector& lightDirection);
  Math::Matrix BuildShapeTransform() const;
  // The static quad scaled and moved onto the screen rectangle of the box.
  static Math::Matrix BuildRectTransform(const Math::Matrix& projection, const Math::Matrix& view,
                                         const Math::Matrix& shape);
  // Debug lines of the shape box in world space (inverse(shape) of the
  // corners (+-1, +-1, 0) and (+-1, +-1, 1)), grouped by edge direction:
  // edges along the shape's x, y and z axes in that order, four each.
  struct OutlineEdge {
    Math::Vector from;
    Math::Vector to;
  };
  static constexpr int kOutlineEdges = 12;
  static void BuildOutlineEdges(const Math::Matrix& shape, OutlineEdge (&out)[kOutlineEdges]);
  // Colours of the edge groups, of the axis arrow and of the sphere.
  static const float kOutlineColours[3][4];
  static const float kOutlineArrowColour[4];
  static const float kOutlineSphereColour[4];

  void SetDebugOutline(bool on) { debugOutline_ = on ? 1 : 0; }
  bool GetDebugOutline() const { return debugOutline_ != 0; }
  void SetShapeOffset(const Math::Vector& v) { shapeOffset_ = v; }
  void SetShapeRotation(const Math::Vector& v) { shapeRotation_ = v; }
  void SetShapePosition(const Math::Vector& v) { shapePosition_ = v; }
  void SetShapeHalfExtents(const Math::Vector& v) { shapeHalfExtents_ = v; }
  void SetRadialExponent(float v) { radialExponent_ = v; }
  void SetHeightExponent(float v) { heightExponent_ = v; }
  void SetIntensity(float v) { intensity_ = v; }
  const Math::Vector& GetShadowColour() const { return shadowColour_; }

 private:
  void BeginShapes(DrawContext& context, bool withDepth);
  void SetAdditiveBlend();
  void SetShapeInputs(DrawContext& context);
  // The outline of a shape into target with the context's view and
  // projection; returnToShapes goes back to the shadow target and the
  // additive state of the shape pass afterwards.
  void DrawDebugOutline(DrawContext& context, const Math::Matrix& shape, RenderTexture* target,
                        bool returnToShapes);
  void DrawShape(DrawContext& context, const Math::Matrix& shape, float radialExponent, float heightExponent);
  void ResolvePass(DrawContext& context);

  std::uint8_t debugOutline_ = 0;
  std::int32_t shapeCount_ = 0;
  Math::Vector shapeOffset_{0.04f, -0.03f, 0.0f, 1.0f};
  Math::Vector shapeRotation_{1.58f, 0.0f, 1.64f, 1.0f};
  Math::Vector shapePosition_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector shapeHalfExtents_{0.1f, 0.19f, 0.2f, 1.0f};
  Math::Vector shadowColour_{0.5f, 0.5f, 0.5f, 1.0f};
  Math::Vector lightDirection_{0.0f, 0.0f, 0.0f, 1.0f};
  float radialExponent_ = 4.0f;
  float heightExponent_ = 1.0f;
  float intensity_ = 1.0f;
  RenderTexture* destination_ = nullptr;
  RenderTexture* source_ = nullptr;
  RenderTexture* shadowTarget_ = nullptr;
  RenderInterface::BaseTexture* depthTexture_ = nullptr;
  FilterPass::ProgramPair shape_, resolve_;
  int rectHandle_ = 0, screenOffsetHandle_ = 0, viewSphereHandles_[4] = {}, projectionHandle_ = 0,
      shapeHandle_ = 0, colourHandle_ = 0, intensityHandle_ = 0;
  std::uint32_t depthSampler_ = FilterPass::kAbsentSampler, sourceSampler_ = FilterPass::kAbsentSampler,
                shadowSampler_ = FilterPass::kAbsentSampler;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
