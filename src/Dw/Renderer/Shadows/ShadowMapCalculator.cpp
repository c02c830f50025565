#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"

#include <algorithm>
#include <cmath>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Shadows/TrapezoidSolver.h"
#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

using Math::Matrix;
using Math::Vector;

constexpr float kSentinel = 1e16f;
constexpr double kPi = 3.14159265358979323846;

Matrix Then(const Matrix& first, const Matrix& second) {
  Matrix out;
  second.Multiply(out, first);  // first * second
  return out;
}

Matrix Translation(float x, float y, float z) {
  Matrix m;
  return m.SetTranslation(Vector{x, y, z, 1.0f});
}

Matrix Scaling(float x, float y, float z) {
  Matrix m;
  return m.SetScaling(Vector{x, y, z, 1.0f});
}

bool Finite(const Matrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

ShadowTechnique TechniqueOf(const DrawContext& context) {
  return static_cast<ShadowTechnique>(context.shadowMode & 0xFFu);
}

// Rot(d): turns the x-y direction d onto +y.
bool DirectionRotation(float dx, float dy, Matrix& out) {
  const float l = std::sqrt(dx * dx + dy * dy);
  if (!(l > 0.0f) || !std::isfinite(l)) return false;
  out.SetRows(Vector{dy / l, dx / l, 0, 0}, Vector{-dx / l, dy / l, 0, 0}, Vector{0, 0, 1, 0},
              Vector{0, 0, 0, 1});
  return true;
}

void Step(Matrix& fit, Vector corners[8], const Matrix& step) {
  fit = Then(fit, step);
  for (int i = 0; i < 8; ++i) {
    Vector p;
    step.Transform(p, corners[i]);
    corners[i] = p;
  }
}

Vector Normalized3(const Vector& v, const Vector& fallback) {
  const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
  if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared)) return fallback;
  const float inverse = 1.0f / std::sqrt(lengthSquared);
  return Vector{v.x * inverse, v.y * inverse, v.z * inverse, v.w};
}

Vector Cross3(const Vector& a, const Vector& b) {
  return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

}  // namespace

ShadowMapCalculator::ShadowMapCalculator() {
  for (int i = 0; i < kSplits; ++i) {
    splitMatrices_[i].SetIdentity();
    splitRanges_[i] = Vector{0, 0, 0, 0};
  }
  lightView_.SetIdentity();
  fittingView_.SetIdentity();
  cameraView_.SetIdentity();
  cameraProjection_.SetIdentity();
  casterMin_ = casterMax_ = Vector{0, 0, 0, 1};
  lightDirection_ = Vector{0, 1, 0, 0};
}

void ShadowMapCalculator::Setup(DrawContext& context) {
  context.trapezoidInUse = 0;
  const Vector& source =
      context.lightDirectionOverridden != 0 ? context.lightDirectionOverride : context.lightDirection;
  // A light without direction would make every matrix below non-finite;
  // such a light shines straight down.
  lightDirection_ = Normalized3(source, Vector{0.0f, 1.0f, 0.0f, source.w});
  casterMin_ = context.casterMin;
  casterMax_ = context.casterMax;
  cameraView_.Assign(context.view);
  cameraProjection_.Assign(context.projection);
  const double m22 = cameraProjection_.m[2][2], m32 = cameraProjection_.m[3][2];
  splitNear_ = static_cast<float>(m32 / (m22 - 1.0));
  splitFar_ = static_cast<float>(m32 / (m22 + 1.0));
  Matrix ignored;
  switch (static_cast<ShadowSplitMode>((context.shadowMode >> 8) & 0xFFu)) {
    case ShadowSplitMode::Single:
      ComputeSplit(context, 0, ignored);
      break;
    case ShadowSplitMode::Split:
      SetupSplits(context);
      break;
    default:
      break;
  }
}

void ShadowMapCalculator::SetupSplits(DrawContext& context) {
  const std::int32_t n = std::clamp<std::int32_t>(context.splitCount, 0, kMaximumSplitCount);
  if (n == 0) return;
  float nearDistances[kMaximumSplitCount], farDistances[kMaximumSplitCount];
  for (std::int32_t i = 0; i < n; ++i) {
    nearDistances[i] = i == 0 ? splitNear_ : context.splitFar[i - 1];
    farDistances[i] = context.splitFar[i];
  }
  farDistances[n - 1] += context.lastSplitExtension;
  if (context.nearOverride >= 0.0f) nearDistances[0] = context.nearOverride;
  Matrix ignored;
  for (std::int32_t i = 0; i < n; ++i) {
    splitNear_ = nearDistances[i];
    splitFar_ = farDistances[i];
    ComputeSplit(context, i, ignored);
  }
}

Matrix ShadowMapCalculator::SplitProjection() const {
  Matrix p = cameraProjection_;
  p.m[2][2] = (splitFar_ + splitNear_) / (splitNear_ - splitFar_);
  p.m[3][2] = 2.0f * splitFar_ * splitNear_ / (splitNear_ - splitFar_);
  return p;
}

void ShadowMapCalculator::ComputeSplit(DrawContext& context, std::int32_t index, Matrix& out) {
  const Vector centre{(casterMin_.x + casterMax_.x) * 0.5f, (casterMin_.y + casterMax_.y) * 0.5f,
                      (casterMin_.z + casterMax_.z) * 0.5f, 1.0f};
  const float hx = casterMax_.x - centre.x, hy = casterMax_.y - centre.y, hz = casterMax_.z - centre.z;
  float r = std::sqrt(hx * hx + hy * hy + hz * hz);
  const float e = std::max(r, kMinimumDepthExtent);
  // A caster box of no size would give an orthographic box of no width (and
  // an eye on its target): the map then covers the minimum extent.
  if (!(r > 0.0f) || !std::isfinite(r)) r = e;
  Matrix projection;
  projection.SetOrthoDepthZeroToOne(-r, r, -r, r, -e, 2.0f * e);
  const Vector& l = lightDirection_;
  const Vector eye{centre.x + l.x * r, centre.y + l.y * r, centre.z + l.z * r, 1.0f};
  const Vector up = std::fabs(l.y) > kVerticalLight ? Vector{0, 0, 1, 0} : Vector{0, 1, 0, 0};
  fittingView_.SetLookAt(eye, centre, up);
  lightView_.Assign(fittingView_);
  out = Then(fittingView_, projection);

  const ShadowTechnique technique = TechniqueOf(context);
  Matrix split = projection;
  Matrix fallback = projection;
  switch (technique) {
    case ShadowTechnique::Uniform:
      ComputeCrop(index, projection, split);
      break;
    case ShadowTechnique::Trapezoid: {
      Matrix cropped;
      ComputeCrop(index, projection, cropped);
      out = Then(fittingView_, cropped);
      split = cropped;
      fallback = cropped;
      const Matrix splitProjection = SplitProjection();
      const Matrix lightTransform = Then(fittingView_, cropped);
      TrapezoidSolver solver;
      TrapezoidSolver::Input input{&cameraView_,
                                   &splitProjection,
                                   &lightTransform,
                                   casterMin_,
                                   casterMax_,
                                   std::min(context.trapezoidFarLimit, splitFar_),
                                   index == 0 ? context.trapezoidFocusDistance
                                              : splitNear_ + kFocusFraction * (splitFar_ - splitNear_)};
      Matrix n;
      // No trapezoid (parallel lines, an empty section): the cropped map.
      if (solver.Solve(input, n)) split = Then(cropped, n);
      break;
    }
    case ShadowTechnique::TrapezoidSce:
      lightView_.SetIdentity();
      fallback = Then(fittingView_, projection);
      if (!ComputeSceneTrapezoid(context, index, split)) split = fallback;
      break;
    default:
      break;
  }
  // Degenerate cameras and lights must not reach the device as non-finite
  // matrices: the plain light projection stands in, or the identity.
  if (!Finite(split)) split = Finite(fallback) ? fallback : Matrix{}.SetIdentity();
  if (!Finite(lightView_)) lightView_.SetIdentity();
  if (index >= 0 && index < kSplits) splitMatrices_[index].Assign(split);
}

void ShadowMapCalculator::ComputeCrop(std::int32_t index, const Matrix& lightProjection, Matrix& out) {
  const Matrix splitProjection = SplitProjection();
  Matrix inverseProjection, inverseView;
  splitProjection.Inverse(inverseProjection);
  cameraView_.Inverse(inverseView);
  const Matrix toLightClip = Then(Then(inverseView, fittingView_), lightProjection);
  Vector minimum{kSentinel, kSentinel, kSentinel, 0}, maximum{-kSentinel, -kSentinel, -kSentinel, 0};
  for (float w : {splitNear_, splitFar_}) {
    const Vector clip[4] = {{w, -w, w, w}, {-w, -w, w, w}, {-w, w, w, w}, {w, w, w, w}};
    for (const Vector& c : clip) {
      Vector cameraPoint, p;
      inverseProjection.Transform(cameraPoint, c);
      cameraPoint.w = 1.0f;
      toLightClip.Transform(p, cameraPoint);
      minimum = Vector{std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z), 0};
      maximum = Vector{std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z), 0};
    }
  }
  const Matrix crop =
      Then(Translation(-(minimum.x + maximum.x) * 0.5f, -(minimum.y + maximum.y) * 0.5f, 0.0f),
           Scaling(2.0f / (maximum.x - minimum.x), 2.0f / (maximum.y - minimum.y), 1.0f));
  if (index >= 0 && index < kSplits)
    splitRanges_[index] = Vector{2.0f / (maximum.z - minimum.z), -(minimum.z + maximum.z) * 0.5f, 0.0f, 0.0f};
  out = Then(lightProjection, crop);
}

void ShadowMapCalculator::GetFrustumCorners(float nearDistance, float farDistance, float fraction,
                                            Vector corners[8], Vector& focus) const {
  const float m00 = cameraProjection_.m[0][0], m11 = cameraProjection_.m[1][1];
  const double m22 = cameraProjection_.m[2][2], m32 = cameraProjection_.m[3][2];
  if (!(nearDistance > 0.0f)) nearDistance = static_cast<float>(m32 / (m22 - 1.0));
  if (!(farDistance > 0.0f)) farDistance = static_cast<float>(m32 / (m22 + 1.0));
  const float aspect = m11 / m00;
  const float h = static_cast<float>(std::tan((kPi - 2.0 * std::atan(static_cast<double>(m11))) / 2.0));
  Matrix inverseView;
  cameraView_.Inverse(inverseView);
  for (int face = 0; face < 2; ++face) {
    const float d = face == 0 ? nearDistance : farDistance;
    const Vector local[4] = {{-h * d * aspect, h * d, -d, 1},
                             {-h * d * aspect, -h * d, -d, 1},
                             {h * d * aspect, -h * d, -d, 1},
                             {h * d * aspect, h * d, -d, 1}};
    for (int i = 0; i < 4; ++i) inverseView.Transform(corners[face * 4 + i], local[i]);
  }
  inverseView.Transform(focus, Vector{0, 0, -(nearDistance + (farDistance - nearDistance) * fraction), 1});
}

bool ShadowMapCalculator::IsLightInView() const {
  Matrix inverseLight;
  fittingView_.Inverse(inverseLight);
  const Matrix toCamera = Then(inverseLight, cameraView_);
  for (float sign : {1.0f, -1.0f}) {
    Vector direction;
    toCamera.Transform(direction, Vector{0, 0, -sign, 0});
    direction.w = 1.0f;
    Vector p;
    cameraProjection_.Transform(p, direction);
    if (p.w > 0.0f && (std::fabs(p.x) >= p.w || std::fabs(p.y) >= p.w)) return false;
  }
  return true;
}

bool ShadowMapCalculator::FitRotated(const Vector corners[8], Matrix& fit) const {
  Vector working[8];
  std::copy(corners, corners + 8, working);
  Vector farMean{0, 0, 0, 0};
  for (int i = 4; i < 8; ++i) farMean += working[i];
  farMean *= 0.25f;
  const float hx = (working[5].x + working[6].x) * 0.5f, hy = (working[5].y + working[6].y) * 0.5f;
  Matrix rotation;
  if (!DirectionRotation(hx - farMean.x, hy - farMean.y, rotation)) return false;
  Step(fit, working, Translation(-farMean.x, -farMean.y, 0.0f));
  Step(fit, working, rotation);
  float xmin = kSentinel, xmax = -kSentinel, ymin = kSentinel, ymax = -kSentinel;
  for (const Vector& p : working) {
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  Matrix ortho;
  ortho.SetOrthoDepthZeroToOne(xmax, xmin, ymax, ymin, -1.0f, 1.0f);
  fit = Then(fit, ortho);
  return true;
}

bool ShadowMapCalculator::FitTrapezoid(const Vector corners[8], const Vector& focusPoint, Matrix& fit) const {
  Vector working[8];
  std::copy(corners, corners + 8, working);
  Vector focus = focusPoint;
  auto step = [&](const Matrix& m) {
    Step(fit, working, m);
    Vector p;
    m.Transform(p, focus);
    focus = p;
  };
  Vector nearMean{0, 0, 0, 0}, farMean{0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) nearMean += working[i];
  for (int i = 4; i < 8; ++i) farMean += working[i];
  nearMean *= 0.25f;
  farMean *= 0.25f;
  const float cx = (nearMean.x + farMean.x) * 0.5f, cy = (nearMean.y + farMean.y) * 0.5f;
  Matrix rotation;
  if (!DirectionRotation(farMean.x - cx, farMean.y - cy, rotation)) return false;
  step(Translation(-cx, -cy, 0.0f));
  step(rotation);
  float ymin = kSentinel, ymax = -kSentinel;
  for (const Vector& p : working) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  const float lambda = ymax - ymin;
  const float delta = focus.y - ymin;
  const float denominator = lambda - 2.0f * delta;
  // A focus at half the height or beyond has no apex that maps it onto the
  // centre: no warp then.
  if (!(denominator > 0.0f) || !(lambda > 0.0f)) return false;
  const float eta = lambda * delta / denominator;
  if (!(eta > 0.0f) || !std::isfinite(eta)) return false;
  step(Translation(0.0f, eta + std::fabs(ymin), 0.0f));
  float slopeRight = kSentinel, slopeLeft = -kSentinel;
  for (const Vector& p : working) {
    const float slope = p.y / p.x;
    if (p.x >= 0.0f)
      slopeRight = std::min(slopeRight, slope);
    else
      slopeLeft = std::max(slopeLeft, slope);
  }
  Matrix shear;
  shear.SetIdentity();
  shear.m[1][0] = -(slopeLeft + slopeRight) / (2.0f * slopeLeft * slopeRight);
  step(shear);
  float s = kSentinel;
  for (const Vector& p : working) {
    const float slope = p.y / p.x;
    if (slope >= 0.0f) s = std::min(s, slope);
  }
  const Matrix s1 = Scaling(s / eta, 1.0f / eta, 1.0f);
  step(s1);
  Matrix perspective;
  perspective.SetRows(Vector{1, 0, 0, 0}, Vector{0, 1, 0, 1}, Vector{0, 0, 1, 0}, Vector{0, 1, 0, 0});
  step(perspective);
  const Matrix s1n = Then(s1, perspective);
  Vector a, b;
  s1n.Transform(a, Vector{eta / s, eta, 0, 1});
  s1n.Transform(b, Vector{(eta + lambda) / s, eta + lambda, 0, 1});
  a /= a.w;
  b /= b.w;
  const float shift = -(a.y + b.y) * 0.5f;
  Matrix t3;
  t3.SetIdentity();
  t3.m[3][1] = shift;
  step(t3);
  step(Scaling(1.0f, 1.0f / (a.y + shift), 1.0f));
  return Finite(fit);
}

bool ShadowMapCalculator::ComputeSceneTrapezoid(DrawContext& context, std::int32_t index, Matrix& out) {
  // The light direction is the z axis of the light view's inverse.
  Matrix inverseLight;
  fittingView_.Inverse(inverseLight);
  const Vector d = Normalized3(Vector{inverseLight.m[2][0], inverseLight.m[2][1], inverseLight.m[2][2], 0.0f},
                               Vector{0, 1, 0, 0});
  Vector corners[8], focus;
  const float fraction = context.trapezoidFocus[std::clamp<std::int32_t>(index, 0, 2)];
  GetFrustumCorners(splitNear_, splitFar_, fraction, corners, focus);
  const bool lightInView = IsLightInView();

  Vector right, up;
  if (std::fabs(d.y) < kSteepLight) {
    right = Normalized3(Cross3(Vector{0, 1, 0, 0}, d), Vector{1, 0, 0, 0});
    up = Normalized3(Cross3(d, right), Vector{0, 0, 1, 0});
  } else {
    up = Normalized3(Cross3(d, Vector{1, 0, 0, 0}), Vector{0, 0, 1, 0});
    right = Normalized3(Cross3(up, d), Vector{1, 0, 0, 0});
  }
  Matrix frame, basis;
  basis.SetRows(Vector{right.x, right.y, right.z, 0}, Vector{up.x, up.y, up.z, 0}, Vector{d.x, d.y, d.z, 0},
                Vector{0, 0, 0, 1});
  basis.Transpose(frame);  // the inverse of a rotation

  Vector lightCorners[8];
  float zmin = kSentinel, zmax = -kSentinel;
  for (int i = 0; i < 8; ++i) {
    frame.TransformPoint(lightCorners[i], corners[i]);
    lightCorners[i].w = 1.0f;
    zmin = std::min(zmin, lightCorners[i].z);
    zmax = std::max(zmax, lightCorners[i].z);
  }
  Vector lightFocus;
  frame.TransformPoint(lightFocus, focus);
  lightFocus.w = 1.0f;

  Matrix fit;
  fit.SetIdentity();
  bool fitted = false;
  if (!lightInView) {
    fitted = FitTrapezoid(lightCorners, lightFocus, fit);
    if (fitted) context.trapezoidInUse = 1;
  }
  if (!fitted) {
    fit.SetIdentity();
    if (!FitRotated(lightCorners, fit)) return false;
  }
  // Linear depth over 1000 units around the frustum's centre.
  const float centre = (zmin + zmax) * 0.5f;
  Matrix ortho;
  ortho.SetOrthoDepthZeroToOne(1.0f, -1.0f, 1.0f, -1.0f, -kSceneDepthHalfSpan - centre,
                               kSceneDepthHalfSpan - centre);
  const Matrix depth = Then(frame, ortho);
  Matrix result = Then(frame, fit);
  for (int row = 0; row < 4; ++row) result.m[row][2] = depth.m[row][2];
  if (!Finite(result)) return false;
  out.Assign(result);
  return true;
}

Matrix& ShadowMapCalculator::GetLightView(Matrix& out, const DrawContext& context) const {
  if (TechniqueOf(context) == ShadowTechnique::TrapezoidSce) return out.SetIdentity();
  return out.Assign(lightView_);
}

Matrix& ShadowMapCalculator::GetSplitMatrix(Matrix& out, std::int32_t index) const {
  if (index < 0 || index >= kSplits) return out.SetIdentity();
  return out.Assign(splitMatrices_[index]);
}

Vector& ShadowMapCalculator::GetSplitRange(Vector& out, std::int32_t index) const {
  if (index < 0 || index >= kSplits) return out = Vector{0, 0, 0, 0};
  return out = splitRanges_[index];
}

Matrix& ShadowMapCalculator::GetShadowMatrix(Matrix& out, std::int32_t index) const {
  Matrix split;
  GetSplitMatrix(split, index);
  out = Then(lightView_, split);
  return out;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
