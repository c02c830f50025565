#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"
#include "src/Dw/Renderer/Shadows/TrapezoidSolver.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Matrix;
using Math::Vector;

// --- Independent references, double precision -------------------------------

struct D3 {
  double x, y, z;
};
D3 operator+(D3 a, D3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(D3 a, D3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(D3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
double Dot(D3 a, D3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 Cross(D3 a, D3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
D3 Unit(D3 a) {
  return a * (1.0 / std::sqrt(Dot(a, a)));
}

// A perspective camera given by its pose and lens; its view matrix is built
// from the same basis the corner reference uses.
struct Camera {
  D3 eye, forward, right, up;
  double fov, aspect, nearDistance, farDistance;

  static Camera Make(D3 eye, D3 target, double fov, double aspect, double n, double f) {
    Camera c{eye, Unit(target - eye), {}, {}, fov, aspect, n, f};
    c.right = Unit(Cross(c.forward, D3{0, 1, 0}));
    c.up = Cross(c.right, c.forward);
    return c;
  }
  Matrix View() const {
    Matrix m;
    m.SetRows(Vector{float(right.x), float(up.x), float(-forward.x), 0},
              Vector{float(right.y), float(up.y), float(-forward.y), 0},
              Vector{float(right.z), float(up.z), float(-forward.z), 0},
              Vector{float(-Dot(right, eye)), float(-Dot(up, eye)), float(Dot(forward, eye)), 1});
    return m;
  }
  // Right-handed, depth -1..1.
  Matrix Projection() const {
    const double c = 1.0 / std::tan(fov / 2), n = nearDistance, f = farDistance;
    Matrix m;
    m.SetRows(Vector{float(c / aspect), 0, 0, 0}, Vector{0, float(c), 0, 0},
              Vector{0, 0, float((n + f) / (n - f)), -1}, Vector{0, 0, float(2 * n * f / (n - f)), 0});
    return m;
  }
  // The four corners of the view section at distance d.
  std::array<D3, 4> Section(double d) const {
    const double h = d * std::tan(fov / 2), w = h * aspect;
    const D3 centre = eye + forward * d;
    return {centre + right * w + up * h, centre - right * w + up * h, centre - right * w - up * h,
            centre + right * w - up * h};
  }
  D3 OnAxis(double d) const { return eye + forward * d; }
};

struct H4 {
  double x, y, z, w;
};
H4 Apply(const Matrix& m, D3 p) {
  H4 o{};
  double* out[4] = {&o.x, &o.y, &o.z, &o.w};
  for (int c = 0; c < 4; ++c) *out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
  return o;
}

bool Finite(const Matrix& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

Vector V(D3 p, float w = 1.0f) {
  return Vector{float(p.x), float(p.y), float(p.z), w};
}

// A random scene: camera, light from above, caster box around the camera's target.
struct Scene {
  Camera camera;
  D3 light;
  D3 casterMin, casterMax;
};

Scene RandomScene(std::mt19937& random) {
  std::uniform_real_distribution<double> u(-1.0, 1.0), unit(0.0, 1.0);
  const D3 eye{u(random) * 50, 2 + unit(random) * 20, u(random) * 50};
  const D3 target = eye + D3{u(random), -0.6 * unit(random), u(random)} * 30.0;
  const double n = 0.1 + unit(random) * 1.5;
  Scene s{
      Camera::Make(eye, target, 0.5 + unit(random) * 0.8, 1.0 + unit(random), n, 200 + unit(random) * 800),
      Unit(D3{u(random), 0.3 + unit(random), u(random)}),
      {},
      {}};
  const D3 half{10 + unit(random) * 60, 5 + unit(random) * 30, 10 + unit(random) * 60};
  s.casterMin = target - half;
  s.casterMax = target + half;
  return s;
}

void Configure(DrawContext& context, const Scene& s, ShadowTechnique technique, ShadowSplitMode mode,
               std::int32_t splits) {
  context.shadowMode = static_cast<std::uint32_t>(technique) | (static_cast<std::uint32_t>(mode) << 8);
  context.splitCount = splits;
  context.view = s.camera.View();
  context.projection = s.camera.Projection();
  context.lightDirection = V(s.light, 0.0f);
  context.casterMin = V(s.casterMin);
  context.casterMax = V(s.casterMax);
}

// Split i's depth range as the split rules give it.
std::pair<double, double> SplitRange(const DrawContext& c, double cameraNear, int i, int count) {
  double n = i == 0 ? cameraNear : c.splitFar[i - 1];
  double f = c.splitFar[i];
  if (i == count - 1) f += c.lastSplitExtension;
  if (i == 0 && c.nearOverride >= 0) n = c.nearOverride;
  return {n, f};
}

// --- Uniform crop ---------------------------------------------------------------

TEST(ShadowMapCalculatorTest, UniformCropMapsEverySplitFrustumOntoTheSquare) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    const Scene s = RandomScene(random);
    const int count = 1 + trial % 3;
    DrawContext context;
    Configure(context, s, ShadowTechnique::Uniform, ShadowSplitMode::Split, count);
    if (trial % 4 == 0) context.nearOverride = 0.5f;
    ShadowMapCalculator calculator;
    calculator.Setup(context);
    for (int i = 0; i < count; ++i) {
      const auto [n, f] = SplitRange(context, s.camera.nearDistance, i, count);
      Matrix shadow;
      calculator.GetShadowMatrix(shadow, i);
      ASSERT_TRUE(Finite(shadow));
      double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
      for (double d : {n, f})
        for (const D3& corner : s.camera.Section(d)) {
          const H4 p = Apply(shadow, corner);
          xmin = std::min(xmin, p.x / p.w);
          xmax = std::max(xmax, p.x / p.w);
          ymin = std::min(ymin, p.y / p.w);
          ymax = std::max(ymax, p.y / p.w);
        }
      EXPECT_NEAR(xmin, -1.0, 2e-3) << "trial " << trial << " split " << i;
      EXPECT_NEAR(xmax, 1.0, 2e-3) << "trial " << trial << " split " << i;
      EXPECT_NEAR(ymin, -1.0, 2e-3) << "trial " << trial << " split " << i;
      EXPECT_NEAR(ymax, 1.0, 2e-3) << "trial " << trial << " split " << i;
    }
  }
}

TEST(ShadowMapCalculatorTest, SplitRangesFollowTheSplitDistancesExtensionAndNearOverride) {
  struct Case {
    const char* name;
    ShadowSplitMode mode;
    std::int32_t count;
    float nearOverride;
    float lastNear, lastFar;
  };
  // Camera near 0.5, far 300; split distances 10, 25, 30 and extension 15.
  const Case cases[] = {
      {"single map covers the camera range", ShadowSplitMode::Single, 2, -1.0f, 0.5f, 300.0f},
      {"two splits: the last spans 10 to 25 + 15", ShadowSplitMode::Split, 2, -1.0f, 10.0f, 40.0f},
      {"three splits: the last spans 25 to 30 + 15", ShadowSplitMode::Split, 3, -1.0f, 25.0f, 45.0f},
      {"one split with a near override", ShadowSplitMode::Split, 1, 2.5f, 2.5f, 25.0f},
      {"a count above three is held at three", ShadowSplitMode::Split, 9, -1.0f, 25.0f, 45.0f},
  };
  for (const Case& c : cases) {
    Scene s{Camera::Make({0, 5, 0}, {0, 0, -30}, 1.0, 1.5, 0.5, 300.0),
            Unit(D3{0.3, 1, 0.2}),
            {-20, -5, -60},
            {20, 5, 0}};
    DrawContext context;
    Configure(context, s, ShadowTechnique::Uniform, c.mode, c.count);
    context.nearOverride = c.nearOverride;
    ShadowMapCalculator calculator;
    calculator.Setup(context);
    EXPECT_NEAR(calculator.GetSplitNear(), c.lastNear, 1e-3) << c.name;
    EXPECT_NEAR(calculator.GetSplitFar(), c.lastFar, 1e-2) << c.name;
  }
}

// --- Trapezoid (technique 1) ---------------------------------------------------

// The paper's N_T in column-vector form, double precision, from the four
// trapezoid corners t0 (base left), t1 (base right), t2 (top right), t3 (top
// left): T1, R, T2, H, S1, N, T3, S2, composed as S2 T3 N S1 H T2 R T1.
using M4 = std::array<std::array<double, 4>, 4>;
M4 Mul(const M4& a, const M4& b) {
  M4 o{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) o[i][j] += a[i][k] * b[k][j];
  return o;
}
std::array<double, 4> Apply4(const M4& a, std::array<double, 4> v) {
  std::array<double, 4> o{};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) o[i] += a[i][k] * v[k];
  return o;
}
M4 Identity() {
  M4 m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
  return m;
}

M4 PaperTrapezoidNormalisation(const std::array<std::array<double, 2>, 4>& t) {
  auto P = [&](int i) { return std::array<double, 4>{t[i][0], t[i][1], 0, 1}; };
  // Step 1: the centre of the top edge to the origin.
  M4 t1 = Identity();
  t1[0][3] = -(t[2][0] + t[3][0]) / 2;
  t1[1][3] = -(t[2][1] + t[3][1]) / 2;
  // Step 2: the top edge onto the x axis.
  double ux = t[2][0] - t[3][0], uy = t[2][1] - t[3][1];
  const double l = std::sqrt(ux * ux + uy * uy);
  ux /= l;
  uy /= l;
  M4 r = Identity();
  r[0][0] = ux;
  r[0][1] = uy;
  r[1][0] = uy;
  r[1][1] = -ux;
  M4 n = Mul(r, t1);
  // Step 3: the intersection of the side lines t0-t3 and t1-t2 to the origin.
  const double ax = t[3][0] - t[0][0], ay = t[3][1] - t[0][1], bx = t[2][0] - t[1][0], by = t[2][1] - t[1][1];
  const double det = ax * by - ay * bx;
  const double s = ((t[1][0] - t[0][0]) * by - (t[1][1] - t[0][1]) * bx) / det;
  const auto i = Apply4(n, {t[0][0] + ax * s, t[0][1] + ay * s, 0, 1});
  M4 t2 = Identity();
  t2[0][3] = -i[0];
  t2[1][3] = -i[1];
  n = Mul(t2, n);
  // Step 4: shear the top edge's centre onto the y axis.
  const auto c = Apply4(n, {(t[2][0] + t[3][0]) / 2, (t[2][1] + t[3][1]) / 2, 0, 1});
  M4 h = Identity();
  h[0][1] = -c[0] / c[1];
  n = Mul(h, n);
  // Step 5: top right corner to (1, 1).
  const auto u = Apply4(n, P(2));
  M4 s1 = Identity();
  s1[0][0] = 1 / u[0];
  s1[1][1] = 1 / u[1];
  n = Mul(s1, n);
  // Step 6: the perspective step.
  M4 np{};
  np[0][0] = 1;
  np[1][1] = 1;
  np[1][3] = 1;
  np[2][2] = 1;
  np[3][1] = 1;
  n = Mul(np, n);
  // Step 7: centre between t0 and t2.
  const auto a = Apply4(n, P(0)), b = Apply4(n, P(2));
  M4 t3 = Identity();
  t3[1][3] = -(a[1] / a[3] + b[1] / b[3]) / 2;
  n = Mul(t3, n);
  // Step 8: t0 to y = -1.
  const auto e = Apply4(n, P(0));
  M4 s2 = Identity();
  s2[1][1] = -e[3] / e[1];
  return Mul(s2, n);
}

struct TrapezoidCase {
  Scene scene;
  Matrix lightTransform;  // world to cropped light clip space
  Matrix splitProjection;
};

TrapezoidCase MakeTrapezoidCase(const Scene& s) {
  DrawContext context;
  Configure(context, s, ShadowTechnique::Uniform, ShadowSplitMode::Single, 1);
  ShadowMapCalculator calculator;
  calculator.Setup(context);
  TrapezoidCase t{s, {}, s.camera.Projection()};
  calculator.GetShadowMatrix(t.lightTransform, 0);
  return t;
}

TEST(TrapezoidSolverTest, TrapezoidBoundsTheSectionAndTheFocusLandsOnTheEightyPercentLine) {
  std::mt19937 random(11);
  int solved = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Scene s = RandomScene(random);
    // Casters all around: the section is the camera's from near to the far bound.
    s.casterMin = s.camera.eye - D3{2000, 2000, 2000};
    s.casterMax = s.camera.eye + D3{2000, 2000, 2000};
    const TrapezoidCase t = MakeTrapezoidCase(s);
    const Matrix view = s.camera.View();
    const double farBound = 80.0, focus = 12.0;
    TrapezoidSolver solver;
    const TrapezoidSolver::Input input{&view,          &t.splitProjection, &t.lightTransform, V(s.casterMin),
                                       V(s.casterMax), float(farBound),    float(focus)};
    Matrix n;
    if (!solver.Solve(input, n)) continue;
    ++solved;
    ASSERT_TRUE(Finite(n));
    Matrix full;
    n.Multiply(full, t.lightTransform);  // light transform, then N
    // The focus point: its y lands on -0.6 (80 % of the way from the top edge).
    const H4 f = Apply(full, s.camera.OnAxis(focus));
    EXPECT_NEAR(f.y / f.w, -0.6, 2e-3) << "trial " << trial;
    // Every corner of the section lies inside the map.
    for (double d : {s.camera.nearDistance, farBound})
      for (const D3& corner : s.camera.Section(d)) {
        const H4 p = Apply(full, corner);
        EXPECT_GT(p.w, 0.0) << "trial " << trial;
        EXPECT_LE(std::fabs(p.x / p.w), 1.0 + 2e-3) << "trial " << trial;
        EXPECT_LE(std::fabs(p.y / p.w), 1.0 + 2e-3) << "trial " << trial;
      }
    // The trapezoid's corners land on the square's corners.
    const Vector* corners = solver.GetCorners();
    const double expected[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
      Vector p;
      n.Transform(p, corners[k]);
      EXPECT_NEAR(std::fabs(p.x / p.w), 1.0, 2e-3) << "trial " << trial << " corner " << k;
      EXPECT_NEAR(p.y / p.w, expected[k][1], 2e-3) << "trial " << trial << " corner " << k;
    }
  }
  EXPECT_GT(solved, 200);
}

TEST(TrapezoidSolverTest, NormalisationMatchesThePaperConstruction) {
  // Trapezoids as the solver finds them for a few scenes, and hand-made ones.
  std::vector<std::array<std::array<double, 2>, 4>> trapezoids = {
      {{{-2, -3}, {2, -3}, {0.5, 1}, {-0.5, 1}}},            // symmetric, apex above the top
      {{{-1.5, -1}, {1.8, -0.7}, {0.4, 0.9}, {-0.2, 0.8}}},  // tilted and lopsided
      {{{3, -2}, {-1, -2.5}, {-0.4, 0.6}, {1.2, 0.7}}},      // mirrored
  };
  std::mt19937 random(5);
  for (int found = 0; found < 3;) {
    Scene s = RandomScene(random);
    s.casterMin = s.camera.eye - D3{2000, 2000, 2000};
    s.casterMax = s.camera.eye + D3{2000, 2000, 2000};
    const TrapezoidCase t = MakeTrapezoidCase(s);
    const Matrix view = s.camera.View();
    TrapezoidSolver solver;
    Matrix n;
    if (!solver.Solve(
            {&view, &t.splitProjection, &t.lightTransform, V(s.casterMin), V(s.casterMax), 60.0f, 8.0f}, n))
      continue;
    std::array<std::array<double, 2>, 4> corners{};
    for (int k = 0; k < 4; ++k) corners[k] = {solver.GetCorners()[k].x, solver.GetCorners()[k].y};
    trapezoids.push_back(corners);
    ++found;
  }
  for (std::size_t c = 0; c < trapezoids.size(); ++c) {
    const auto& t = trapezoids[c];
    Vector corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = Vector{float(t[k][0]), float(t[k][1]), 0, 1};
    Matrix n;
    ASSERT_TRUE(TrapezoidSolver::Normalize(corners, n)) << "trapezoid " << c;
    const M4 expected = PaperTrapezoidNormalisation(t);
    double scale = 0;
    for (const auto& row : expected)
      for (double v : row) scale = std::max(scale, std::fabs(v));
    // Row-vector layout: element (row, column) is the paper's (column, row).
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(n.m[j][i], expected[i][j], 1e-4 * scale) << "trapezoid " << c << " element " << i << j;
  }
}

TEST(ShadowMapCalculatorTest, TrapezoidTechniqueWarpsTheCroppedMapAroundTheFocus) {
  std::mt19937 random(3);
  int warped = 0;
  for (int trial = 0; trial < 200; ++trial) {
    Scene s = RandomScene(random);
    // The casters reach back past the camera, so the section starts at its near plane.
    s.casterMax = D3{std::max(s.casterMax.x, s.camera.eye.x + 1), std::max(s.casterMax.y, s.camera.eye.y + 1),
                     std::max(s.casterMax.z, s.camera.eye.z + 1)};
    s.casterMin = D3{std::min(s.casterMin.x, s.camera.eye.x - 1), std::min(s.casterMin.y, s.camera.eye.y - 1),
                     std::min(s.casterMin.z, s.camera.eye.z - 1)};
    DrawContext trapezoid, uniform;
    Configure(trapezoid, s, ShadowTechnique::Trapezoid, ShadowSplitMode::Single, 1);
    Configure(uniform, s, ShadowTechnique::Uniform, ShadowSplitMode::Single, 1);
    ShadowMapCalculator a, b;
    a.Setup(trapezoid);
    b.Setup(uniform);
    Matrix warpedShadow, croppedShadow;
    a.GetShadowMatrix(warpedShadow, 0);
    b.GetShadowMatrix(croppedShadow, 0);
    ASSERT_TRUE(Finite(warpedShadow));
    const H4 plain = Apply(croppedShadow, s.camera.OnAxis(1.0));
    const H4 warp = Apply(warpedShadow, s.camera.OnAxis(1.0));
    if (std::fabs(plain.x - warp.x / warp.w) + std::fabs(plain.y - warp.y / warp.w) < 1e-6) continue;
    ++warped;
    // Focus distance 5 inside a section that starts at the camera's near plane.
    const H4 f = Apply(warpedShadow, s.camera.OnAxis(5.0));
    EXPECT_NEAR(f.y / f.w, -0.6, 5e-3) << "trial " << trial;
  }
  EXPECT_GT(warped, 100);
}

// --- Scene trapezoid (technique 2) ---------------------------------------------

TEST(ShadowMapCalculatorTest, SceneTrapezoidPutsTheFocusAtTheCentreAndTheEdgesOnPlusAndMinusOne) {
  std::mt19937 random(21);
  int warpedSplits = 0, rotated = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const Scene s = RandomScene(random);
    const int count = 1 + trial % 3;
    DrawContext context;
    Configure(context, s, ShadowTechnique::TrapezoidSce, ShadowSplitMode::Split, count);
    ShadowMapCalculator calculator;
    calculator.Setup(context);
    Matrix lightView;
    calculator.GetLightView(lightView, context);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) ASSERT_EQ(lightView.m[r][c], r == c ? 1.0f : 0.0f);
    for (int i = 0; i < count; ++i) {
      const auto [n, f] = SplitRange(context, s.camera.nearDistance, i, count);
      Matrix shadow;
      calculator.GetShadowMatrix(shadow, i);
      ASSERT_TRUE(Finite(shadow));
      double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
      for (double d : {n, f})
        for (const D3& corner : s.camera.Section(d)) {
          const H4 p = Apply(shadow, corner);
          xmin = std::min(xmin, p.x / p.w);
          xmax = std::max(xmax, p.x / p.w);
          ymin = std::min(ymin, p.y / p.w);
          ymax = std::max(ymax, p.y / p.w);
        }
      const double tolerance = 3e-3;
      EXPECT_NEAR(xmin, -1.0, tolerance) << "trial " << trial << " split " << i;
      EXPECT_NEAR(xmax, 1.0, tolerance) << "trial " << trial << " split " << i;
      EXPECT_NEAR(ymin, -1.0, tolerance) << "trial " << trial << " split " << i;
      EXPECT_NEAR(ymax, 1.0, tolerance) << "trial " << trial << " split " << i;
      // With one split the frame's flag tells whether the split was warped: the
      // focus then lands on the centre line y = 0.
      if (count != 1) continue;
      const H4 focus = Apply(shadow, s.camera.OnAxis(n + (f - n) * context.trapezoidFocus[0]));
      if (context.trapezoidInUse != 0) {
        ++warpedSplits;
        EXPECT_NEAR(focus.y / focus.w, 0.0, tolerance) << "trial " << trial;
        EXPECT_LE(std::fabs(focus.x / focus.w), 1.0) << "trial " << trial;
      } else {
        ++rotated;
      }
    }
  }
  EXPECT_GT(warpedSplits, 30);
  EXPECT_GT(rotated, 0);
}

TEST(ShadowMapCalculatorTest, SymmetricSceneTrapezoidHasItsFocusAtTheOriginAndItsEdgesOnPlusAndMinusOne) {
  struct Case {
    const char* name;
    D3 eye, target, light;
  };
  // Scenes symmetric about the x = 0 plane: the trapezoid needs no shear.
  const Case cases[] = {
      {"camera pitched down, light from behind", {0, 5, 0}, {0, 0, -30}, {0, 1, 1}},
      {"camera level, light from ahead", {0, 2, 10}, {0, 2, -30}, {0, 1, -0.8}},
      {"camera pitched down, light from ahead", {0, 12, 0}, {0, 0, -25}, {0, 1.5, -1}},
  };
  for (const Case& c : cases) {
    Scene s{Camera::Make(c.eye, c.target, 1.0, 1.5, 0.5, 300.0), Unit(c.light), {-40, -5, -80}, {40, 5, 20}};
    DrawContext context;
    Configure(context, s, ShadowTechnique::TrapezoidSce, ShadowSplitMode::Single, 1);
    ShadowMapCalculator calculator;
    calculator.Setup(context);
    ASSERT_EQ(context.trapezoidInUse, 1) << c.name;
    Matrix shadow;
    calculator.GetShadowMatrix(shadow, 0);
    const double n = 0.5, f = 300.0;
    const H4 focus = Apply(shadow, s.camera.OnAxis(n + (f - n) * 0.2));
    EXPECT_NEAR(focus.x / focus.w, 0.0, 1e-3) << c.name;
    EXPECT_NEAR(focus.y / focus.w, 0.0, 1e-3) << c.name;
    double nearTop = -1e9, farBottom = 1e9;
    for (const D3& corner : s.camera.Section(n)) {
      const H4 p = Apply(shadow, corner);
      nearTop = std::max(nearTop, p.y / p.w);
    }
    for (const D3& corner : s.camera.Section(f)) {
      const H4 p = Apply(shadow, corner);
      farBottom = std::min(farBottom, p.y / p.w);
    }
    EXPECT_NEAR(nearTop, 1.0, 1e-3) << c.name;
    EXPECT_NEAR(farBottom, -1.0, 1e-3) << c.name;
  }
}

TEST(ShadowMapCalculatorTest, LightDepthSpansMinusTheExtentToTwiceItWithAtLeast200) {
  struct Case {
    const char* name;
    double half;         // half size of a cubic caster box
    double nearZ, farZ;  // light-view z of depth 0 and depth 1
  };
  // r = half * sqrt(3); e = max(r, 200); depth 0 at z = e, depth 1 at z = -2e.
  const Case cases[] = {
      {"small casters keep the minimum range", 10.0, 200.0, -400.0},
      {"large casters widen it", 300.0, 300.0 * std::sqrt(3.0), -600.0 * std::sqrt(3.0)},
  };
  for (const Case& c : cases) {
    Scene s{Camera::Make({0, 5, 0}, {0, 0, -30}, 1.0, 1.5, 0.5, 300.0),
            Unit(D3{0.3, 1, 0.2}),
            {-c.half, -c.half, -c.half},
            {c.half, c.half, c.half}};
    DrawContext context;
    Configure(context, s, ShadowTechnique::Uniform, ShadowSplitMode::Single, 1);
    ShadowMapCalculator calculator;
    calculator.Setup(context);
    Matrix split;
    calculator.GetSplitMatrix(split, 0);
    // The crop leaves depth alone: depth is the light projection's.
    EXPECT_NEAR(Apply(split, D3{0, 0, c.nearZ}).z, 0.0, 1e-5) << c.name;
    EXPECT_NEAR(Apply(split, D3{0, 0, c.farZ}).z, 1.0, 1e-5) << c.name;
  }
}

// --- Degenerate input -------------------------------------------------------------

TEST(ShadowMapCalculatorTest, DegenerateLightsAndCamerasStillGiveFiniteMatrices) {
  struct Case {
    const char* name;
    D3 light;
    D3 casterMin, casterMax;
    bool zeroProjection;
    double nearDistance, farDistance;
    D3 target;
  };
  const Case cases[] = {
      {"light without direction", {0, 0, 0}, {-10, -10, -10}, {10, 10, 10}, false, 0.5, 300, {0, 0, -30}},
      {"light straight down", {0, 1, 0}, {-10, -10, -10}, {10, 10, 10}, false, 0.5, 300, {0, 0, -30}},
      {"light along the view axis", {0, 0, 1}, {-10, -10, -10}, {10, 10, 10}, false, 0.5, 300, {0, 0, -30}},
      {"camera looking down the light",
       {0, 1, 0},
       {-10, -10, -10},
       {10, 10, 10},
       false,
       0.5,
       300,
       {0.001, -30, 0}},
      {"caster box of no size", {0.3, 1, 0.2}, {1, 2, 3}, {1, 2, 3}, false, 0.5, 300, {0, 0, -30}},
      {"projection of zeros", {0.3, 1, 0.2}, {-10, -10, -10}, {10, 10, 10}, true, 0.5, 300, {0, 0, -30}},
      {"near equal to far", {0.3, 1, 0.2}, {-10, -10, -10}, {10, 10, 10}, false, 5, 5, {0, 0, -30}},
      {"casters behind the camera",
       {0.3, 1, 0.2},
       {-10, -10, 50},
       {10, 10, 70},
       false,
       0.5,
       300,
       {0, 0, -30}},
  };
  for (const Case& c : cases)
    for (ShadowTechnique technique :
         {ShadowTechnique::Uniform, ShadowTechnique::Trapezoid, ShadowTechnique::TrapezoidSce}) {
      Scene s{Camera::Make({0, 5, 0}, c.target, 1.0, 1.5, c.nearDistance, c.farDistance), c.light,
              c.casterMin, c.casterMax};
      DrawContext context;
      Configure(context, s, technique, ShadowSplitMode::Split, 3);
      if (c.zeroProjection) std::memset(&context.projection, 0, sizeof(context.projection));
      ShadowMapCalculator calculator;
      calculator.Setup(context);
      Matrix m;
      EXPECT_TRUE(Finite(calculator.GetLightView(m, context))) << c.name;
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Finite(calculator.GetShadowMatrix(m, i)))
            << c.name << " technique " << int(technique) << " split " << i;
        Vector range;
        calculator.GetSplitRange(range, i);
        if (technique == ShadowTechnique::Uniform && !c.zeroProjection && c.nearDistance != c.farDistance) {
          EXPECT_TRUE(std::isfinite(range.x) && std::isfinite(range.y)) << c.name;
        }
      }
    }
}

TEST(ShadowMapCalculatorTest, TheOverrideDirectionReplacesTheLightAndIsNormalised) {
  Scene s{
      Camera::Make({0, 5, 0}, {0, 0, -30}, 1.0, 1.5, 0.5, 300.0), {0, 1, 0}, {-10, -10, -10}, {10, 10, 10}};
  DrawContext context;
  Configure(context, s, ShadowTechnique::Uniform, ShadowSplitMode::Single, 1);
  context.lightDirectionOverride = Vector{3, 4, 0, 7};
  context.lightDirectionOverridden = 1;
  ShadowMapCalculator calculator;
  calculator.Setup(context);
  EXPECT_NEAR(calculator.GetLightDirection().x, 0.6f, 1e-6);
  EXPECT_NEAR(calculator.GetLightDirection().y, 0.8f, 1e-6);
  EXPECT_EQ(calculator.GetLightDirection().w, 7.0f);
  // The light view looks from the box centre plus L r towards the centre.
  Matrix view;
  calculator.GetLightView(view, context);
  const double r = std::sqrt(300.0);
  const H4 eye = Apply(view, D3{0.6 * r, 0.8 * r, 0});
  const H4 centre = Apply(view, D3{0, 0, 0});
  EXPECT_NEAR(eye.x, 0, 1e-4);
  EXPECT_NEAR(eye.y, 0, 1e-4);
  EXPECT_NEAR(eye.z, 0, 1e-4);
  EXPECT_NEAR(centre.z, -r, 1e-4);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
