#include "src/Dw/Renderer/DepthShadowFilter.h"

#include <cmath>
#include <cstdio>

#include "src/Dw/DefaultShader.h"
#include "src/Dw/ImmediateLayer.h"
#include "src/Dw/RenderScene.h"
#include "src/Dw/RenderStateSetters.h"
#include "src/Dw/Renderer/DepthShadowFilterPrograms.h"
#include "src/Dw/Renderer/DrawContext.h"
#include "src/Dw/Renderer/RenderTexture.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace RI = RenderInterface;
namespace GRC = RenderInterface::GRC;
using namespace FilterPass;

namespace {

constexpr std::uint32_t kClearColour = 0x1;
constexpr float kFloatMax = 3.4028235e38f;
// The static quad of the shape pass (XYZ).
constexpr float kShapeQuad[4][3] = {{-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr std::uint32_t kShapeStride = 12;

Math::Matrix Rows(const float (&r)[4][4]) {
  Math::Matrix m;
  m.Load(&r[0][0]);
  return m;
}

Math::Matrix Product(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  a.Multiply(out, b);
  return out;
}

void NotImplementedOnce(const char* what) {
  static bool told = false;
  if (told) return;
  told = true;
  std::fprintf(stderr, "depth shadow: %s is not implemented\n", what);
}

}  // namespace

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

Math::Matrix DepthShadowFilter::BuildJointShapeTransform(const Math::Matrix& joint, const Math::Vector& rotation,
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
  const Math::Vector target{base.x + lightDirection_.x, base.y + lightDirection_.y, base.z + lightDirection_.z,
                            1.0f};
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
  GRC::SetBlendOp(kBlendOpAdd, kBlendOpAdd);
  GRC::SetBlendFactors(kBlendSourceAlpha, kBlendOne, kBlendSourceAlpha, kBlendOne);
  GRC::SetAlphaBlend(true);
  if (!withDepth) return;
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
  if (debugOutline_ != 0) NotImplementedOnce("the debug outline");
}

bool DepthShadowFilter::AddJointShape(DrawContext& context, const Math::Matrix& joint, const Math::Vector& rotation,
                                      const Math::Vector& halfExtents, const Math::Vector& offset,
                                      float radialExponent, float heightExponent) {
  if (shapeCount_ == 0) BeginShapes(context, true);
  const Math::Matrix m = BuildJointShapeTransform(joint, rotation, halfExtents, offset, lightDirection_);
  DrawShape(context, m, radialExponent, heightExponent);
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
  shadowColour_ = Math::Vector{context.baseColour1.x, context.baseColour1.y, context.baseColour1.z, intensity_};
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
  if (withDepth) DrawShape(context, BuildShapeTransform(), radialExponent_, heightExponent_);
  ResolvePass(context);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
