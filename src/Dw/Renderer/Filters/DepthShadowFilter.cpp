#include "src/Dw/Renderer/Filters/DepthShadowFilter.h"

#include <cmath>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/DepthShadowFilterPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {

constexpr std::uint32_t kClearColour = 0x1;
constexpr float kFloatMax = 3.4028235e38f;
// The static quad of the shape pass (XYZ).
constexpr float kShapeQuad[4][3] = {
    {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr std::uint32_t kShapeStride = 12;

Math::Matrix Rows(const float (&r)[4][4]) {
  Math::Matrix m;
  m.Load(&r[0][0]);
  return m;
}

// a applied first, then b (a * b for row vectors).
Math::Matrix Product(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  b.Multiply(out, a);
  return out;
}

Math::Vector ToWorld(const Math::Matrix& inverseShape, float x, float y, float z) {
  Math::Vector p;
  inverseShape.TransformPoint(p, Math::Vector{x, y, z, 1.0f});
  p.w = 1.0f;
  return p;
}

constexpr float kOutlineWidth = 1.0f;
constexpr std::uint8_t kOutlineMode = 0;

}  // namespace

const float DepthShadowFilter::kOutlineColours[3][4] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
const float DepthShadowFilter::kOutlineArrowColour[4] = {1.0f, 1.0f, 0.0f, 1.0f};
const float DepthShadowFilter::kOutlineSphereColour[4] = {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f,
                                                          1.0f};

DepthShadowFilter::DepthShadowFilter() {
  namespace P = DepthShadowPrograms;
  shape_.Create(P::ShapeVertex(), P::ShapePixel());
  resolve_.Create(FilterShader::PassThroughVertexProgram(), P::ResolvePixel());
  rectHandle_ = shape_.VertexConstant("g_mRectTrans");
  screenOffsetHandle_ = shape_.VertexConstant("g_vScreenOffset");
  depthSampler_ = shape_.PixelSampler("s_depthSampler");
  const char* rows[4] = {"g_mViewSphere[0]", "g_mViewSphere[1]", "g_mViewSphere[2]", "g_mViewSphere[3]"};
  for (int i = 0; i < 4; ++i) viewSphereHandles_[i] = shape_.PixelConstant(rows[i]);
  projectionHandle_ = shape_.PixelConstant("g_vProjectionParam");
  shapeHandle_ = shape_.PixelConstant("g_vShape");
  colourHandle_ = resolve_.PixelConstant("g_vColor");
  intensityHandle_ = resolve_.PixelConstant("g_vIntensity");
  sourceSampler_ = resolve_.PixelSampler("s_sourceSampler");
  shadowSampler_ = resolve_.PixelSampler("s_shadowSampler");
}

DepthShadowFilter::~DepthShadowFilter() = default;

DepthShadowFilter::ShapeParameters DepthShadowFilter::GetShapeParameters() const {
  return ShapeParameters{shapeRotation_, shapeHalfExtents_, shapeOffset_, radialExponent_, heightExponent_};
}

Math::Matrix DepthShadowFilter::BuildJointShapeTransform(const Math::Matrix& joint,
                                                         const Math::Vector& rotation,
                                                         const Math::Vector& halfExtents,
                                                         const Math::Vector& offset,
                                                         const Math::Vector& lightDirection) {
  Math::Matrix a;
  joint.Inverse(a);
  Math::Matrix t;
  t.SetTranslation(Math::Vector{offset.x, offset.y, offset.z, 1.0f});
  Math::Matrix rx, ry, rz;
  rx.SetRotationX(rotation.x);
  ry.SetRotationY(rotation.y);
  rz.SetRotationZ(rotation.z);
  a = Product(Product(Product(Product(a, t), rx), ry), rz);

  const float ll = std::sqrt(lightDirection.x * lightDirection.x + lightDirection.y * lightDirection.y +
                             lightDirection.z * lightDirection.z);
  const float lx0 = ll > 0.0f ? lightDirection.x / ll : 0.0f;
  const float ly0 = ll > 0.0f ? lightDirection.y / ll : 0.0f;
  const float lz0 = ll > 0.0f ? lightDirection.z / ll : 0.0f;
  const float lx = lx0 * a.m[0][0] + ly0 * a.m[1][0] + lz0 * a.m[2][0];
  const float ly = lx0 * a.m[0][1] + ly0 * a.m[1][1] + lz0 * a.m[2][1];
  const float lz = lx0 * a.m[0][2] + ly0 * a.m[1][2] + lz0 * a.m[2][2];
  float c = -lz;
  float heightFactor = 1.0f;
  if (c < kSteepLight) {
    heightFactor = 1.0f - (kSteepLight - c);
    if (heightFactor < kMinimumHeightFactor) heightFactor = kMinimumHeightFactor;
    c = kSteepLight;
  }
  const float shear[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {lx / c, ly / c, 1, 0}, {0, 0, 0, 1}};
  const float scale[4][4] = {{1.0f / halfExtents.x, 0, 0, 0},
                             {0, 1.0f / halfExtents.y, 0, 0},
                             {0, 0, 1.0f / (halfExtents.z * heightFactor), 0},
                             {0, 0, 0, 1}};
  return Product(Product(a, Rows(shear)), Rows(scale));
}

Math::Matrix DepthShadowFilter::BuildShapeTransform() const {
  const Math::Vector base{shapePosition_.x + shapeOffset_.x, shapePosition_.y + shapeOffset_.y,
                          shapePosition_.z + shapeOffset_.z, 1.0f};
  const Math::Vector target{base.x + lightDirection_.x, base.y + lightDirection_.y,
                            base.z + lightDirection_.z, 1.0f};
  Math::Matrix look;
  look.SetLookAt(base, target, Math::Vector{0.0f, 1.0f, 0.0f, 0.0f});
  const float rl = std::sqrt(shapeRotation_.x * shapeRotation_.x + shapeRotation_.y * shapeRotation_.y +
                             shapeRotation_.z * shapeRotation_.z);
  const float rx = rl > 0.0f ? shapeRotation_.x / rl : 0.0f, ry = rl > 0.0f ? shapeRotation_.y / rl : 0.0f,
              rz = rl > 0.0f ? shapeRotation_.z / rl : 0.0f;
  const float dx = rx * look.m[0][0] + ry * look.m[1][0] + rz * look.m[2][0];
  const float dy = rx * look.m[0][1] + ry * look.m[1][1] + rz * look.m[2][1];
  Math::Matrix r;
  r.SetRotationZ(1.5707964f - std::atan2(dy, dx));
  const float scale[4][4] = {{1.0f / shapeHalfExtents_.x, 0, 0, 0},
                             {0, 1.0f / shapeHalfExtents_.y, 0, 0},
                             {0, 0, 1.0f / shapeHalfExtents_.z, 0},
                             {0, 0, 0, 1}};
  return Product(Product(look, r), Rows(scale));
}

Math::Matrix DepthShadowFilter::BuildRectTransform(const Math::Matrix& projection, const Math::Matrix& view,
                                                   const Math::Matrix& shape) {
  Math::Matrix inverse;
  shape.InverseAffine(inverse);
  const Math::Matrix c = Product(Product(inverse, view), projection);
  float minX = kFloatMax, minY = kFloatMax, maxX = -kFloatMax, maxY = -kFloatMax;
  for (int i = 0; i < 8; ++i) {
    const Math::Vector corner{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 2.0f : 0.0f, 1.0f};
    Math::Vector p;
    c.Transform(p, corner);
    const float x = p.w != 0.0f ? p.x / p.w : p.x;
    const float y = p.w != 0.0f ? p.y / p.w : p.y;
    minX = std::fmin(minX, x);
    minY = std::fmin(minY, y);
    maxX = std::fmax(maxX, x);
    maxY = std::fmax(maxY, y);
  }
  if (minX < -1.0f) minX = -1.0f;
  if (minY < -1.0f) minY = -1.0f;
  if (maxX > 1.0f) maxX = 1.0f;
  if (maxY > 1.0f) maxY = 1.0f;
  const float rows[4][4] = {{(maxX - minX) * 0.5f, 0, 0, 0},
                            {0, (maxY - minY) * 0.5f, 0, 0},
                            {0, 0, 1, 0},
                            {(maxX + minX) * 0.5f, (maxY + minY) * 0.5f, 0, 1}};
  return Rows(rows);
}

void DepthShadowFilter::BeginShapes(DrawContext& context, bool withDepth) {
  BeginTargetPass(shadowTarget_);
  GRC::SetDepthTest(false);
  GRC::SetDepthWrite(false);
  GRC::SetColorWriteMask(15);
  GRC::SetAlphaBlend(false);
  GRC::Clear(kClearColour, 0, 1.0f, 0);
  SetAdditiveBlend();
  if (withDepth) SetShapeInputs(context);
}

void DepthShadowFilter::SetAdditiveBlend() {
  GRC::SetBlendOp(kBlendOpAdd, kBlendOpAdd);
  GRC::SetBlendFactors(kBlendSourceAlpha, kBlendOne, kBlendSourceAlpha, kBlendOne);
  GRC::SetAlphaBlend(true);
}

void DepthShadowFilter::SetShapeInputs(DrawContext& context) {
  const Math::Matrix& p = context.projection;
  const float projection[4] = {p.m[0][0] != 0.0f ? 1.0f / p.m[0][0] : 0.0f,
                               p.m[1][1] != 0.0f ? 1.0f / p.m[1][1] : 0.0f,
                               p.m[2][3] != 0.0f ? 1.0f / p.m[2][3] : 0.0f, 0.0f};
  SetPixelConstant(shape_.Pixel(), projectionHandle_, projection);
  BindSampler(depthSampler_, depthTexture_, kFilterPoint);
  const std::uint32_t w = shadowTarget_ != nullptr ? shadowTarget_->GetWidth() : 0;
  const std::uint32_t h = shadowTarget_ != nullptr ? shadowTarget_->GetHeight() : 0;
  const float offset[4] = {w != 0 ? -1.0f / static_cast<float>(w) : 0.0f,
                           h != 0 ? 1.0f / static_cast<float>(h) : 0.0f, 0.0f, 0.0f};
  SetVertexConstant(shape_.Vertex(), screenOffsetHandle_, offset);
}

void DepthShadowFilter::BuildOutlineEdges(const Math::Matrix& shape, OutlineEdge (&out)[kOutlineEdges]) {
  Math::Matrix inverse;
  shape.InverseAffine(inverse);
  // Each edge runs along one shape axis (x and y from -1 to 1, z from 0 to
  // 1); the other two coordinates take their two values each.
  const float low[3] = {-1.0f, -1.0f, 0.0f};
  const float high[3] = {1.0f, 1.0f, 1.0f};
  int n = 0;
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < 4; ++i) {
      float from[3], to[3];
      int bit = 0;
      for (int c = 0; c < 3; ++c) {
        if (c == axis) {
          from[c] = low[c];
          to[c] = high[c];
          continue;
        }
        from[c] = to[c] = (i >> bit) & 1 ? high[c] : low[c];
        ++bit;
      }
      out[n].from = ToWorld(inverse, from[0], from[1], from[2]);
      out[n].to = ToWorld(inverse, to[0], to[1], to[2]);
      ++n;
    }
  }
}

void DepthShadowFilter::DrawDebugOutline(DrawContext& context, const Math::Matrix& shape,
                                         RenderTexture* target, bool returnToShapes) {
  BeginTargetPass(target);
  GRC::SetAlphaBlend(false);
  // The debug shapes draw with the built-in programs and their transforms;
  // the transforms in use before go back afterwards.
  const Math::Matrix view = GRC::GetTransform(GRC::kView);
  const Math::Matrix projection = GRC::GetTransform(GRC::kProjection);
  GRC::SetDefaultVertexShader(DrawContext::kDefaultProgram);
  GRC::SetDefaultPixelShader(DrawContext::kDefaultProgram);
  GRC::SetTexture(0, nullptr);
  GRC::SetTransform(GRC::kView, context.view);
  GRC::SetTransform(GRC::kProjection, context.projection);
  OutlineEdge edges[kOutlineEdges];
  BuildOutlineEdges(shape, edges);
  for (int i = 0; i < kOutlineEdges; ++i)
    GRC::DrawLine(edges[i].from, edges[i].to, kOutlineColours[i / 4], kOutlineWidth);
  Math::Matrix inverse;
  shape.InverseAffine(inverse);
  GRC::DrawArrow(ToWorld(inverse, 0.0f, 0.0f, 0.0f), ToWorld(inverse, 0.0f, 0.0f, 1.0f), kOutlineArrowColour,
                 kOutlineWidth);
  GRC::DrawSphereTransformed(Math::Vector{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, inverse, kOutlineSphereColour,
                             kOutlineMode);
  Math::Matrix identity;
  identity.SetIdentity();
  GRC::SetTransform(GRC::kWorld, identity);
  GRC::SetTransform(GRC::kView, view);
  GRC::SetTransform(GRC::kProjection, projection);
  if (!returnToShapes) return;
  BeginTargetPass(shadowTarget_);
  SetAdditiveBlend();
  // The built-in programs wrote over the shape programs' registers.
  SetShapeInputs(context);
}

void DepthShadowFilter::DrawShape(DrawContext& context, const Math::Matrix& shape, float radialExponent,
                                  float heightExponent) {
  Math::Matrix inverseView;
  context.view.InverseOrthonormal(inverseView);
  const Math::Matrix viewSphere = Product(inverseView, shape);
  for (int i = 0; i < 4; ++i) SetPixelConstant(shape_.Pixel(), viewSphereHandles_[i], viewSphere.m[i]);
  SetVertexMatrix(shape_.Vertex(), rectHandle_, BuildRectTransform(context.projection, context.view, shape));
  const float exponents[4] = {radialExponent, heightExponent, 0.0f, 0.0f};
  SetPixelConstant(shape_.Pixel(), shapeHandle_, exponents);
  shape_.Bind();
  GRC::DrawUserPrimitives(GRC::kTriangleFan, 4, kFormatXyz, kShapeStride, kShapeQuad);
}

bool DepthShadowFilter::AddJointShape(DrawContext& context, const Math::Matrix& joint,
                                      const Math::Vector& rotation, const Math::Vector& halfExtents,
                                      const Math::Vector& offset, float radialExponent,
                                      float heightExponent) {
  if (shapeCount_ == 0) BeginShapes(context, true);
  const Math::Matrix m = BuildJointShapeTransform(joint, rotation, halfExtents, offset, lightDirection_);
  DrawShape(context, m, radialExponent, heightExponent);
  if (debugOutline_ != 0) DrawDebugOutline(context, m, source_, true);
  ++shapeCount_;
  return true;
}

void DepthShadowFilter::ResolvePass(DrawContext& context) {
  BeginTargetPass(destination_);
  GRC::SetDepthTest(false);
  GRC::SetDepthWrite(false);
  GRC::SetColorWriteMask(15);
  GRC::SetAlphaBlend(false);
  BindSampler(sourceSampler_, ColourOf(source_), kFilterPoint);
  BindSampler(shadowSampler_, ColourOf(shadowTarget_), kFilterPoint);
  shadowColour_ =
      Math::Vector{context.baseColour1.x, context.baseColour1.y, context.baseColour1.z, intensity_};
  const float colour[4] = {shadowColour_.x, shadowColour_.y, shadowColour_.z, shadowColour_.w};
  SetPixelConstant(resolve_.Pixel(), colourHandle_, colour);
  const float intensity[4] = {intensity_, 0.0f, 0.0f, 0.0f};
  SetPixelConstant(resolve_.Pixel(), intensityHandle_, intensity);
  resolve_.Bind();
  DrawFilterQuad();
  GRC::SetDefaultVertexShader(DrawContext::kDefaultProgram);
  GRC::SetDefaultPixelShader(DrawContext::kDefaultProgram);
}

bool DepthShadowFilter::Resolve(DrawContext& context) {
  if (shapeCount_ == 0) return false;
  ResolvePass(context);
  shapeCount_ = 0;
  return true;
}

bool DepthShadowFilter::Apply(const Math::Matrix&, DrawContext& context) {
  const bool withDepth = depthTexture_ != nullptr;
  BeginShapes(context, withDepth);
  const Math::Matrix shape = BuildShapeTransform();
  if (withDepth) DrawShape(context, shape, radialExponent_, heightExponent_);
  ResolvePass(context);
  if (debugOutline_ != 0) DrawDebugOutline(context, shape, destination_, false);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
