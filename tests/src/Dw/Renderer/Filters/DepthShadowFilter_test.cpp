#include "src/Dw/Renderer/Filters/DepthShadowFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Filters/FilterDeviceReplay.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;
using Platform::D3D9::AsRecording;
namespace D3D = Platform::D3D9;
namespace RI = RenderInterface;

constexpr std::uint32_t kArgb = 4;

// Plain 4x4 products for row vectors, written out: Mul(a, b) applies a first.
using M4 = std::array<std::array<double, 4>, 4>;

M4 FromMatrix(const Math::Matrix& m) {
  M4 out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
  return out;
}

M4 Mul(const M4& a, const M4& b) {
  M4 out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}

M4 Diagonal(double x, double y, double z) {
  M4 m{};
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
  m[3][3] = 1;
  return m;
}

M4 RotationAbout(int axis, float angle) {
  Math::Matrix m;
  if (axis == 0) m.SetRotationX(angle);
  if (axis == 1) m.SetRotationY(angle);
  if (axis == 2) m.SetRotationZ(angle);
  return FromMatrix(m);
}

std::array<double, 4> Apply(const std::array<double, 4>& p, const M4& m) {
  std::array<double, 4> out{};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) out[c] += p[k] * m[k][c];
  return out;
}

void ExpectMatrix(const Math::Matrix& actual, const M4& expected, const std::string& what,
                  double tolerance = 1e-4) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

// The joint's world matrix: rotated about Y by yaw, then moved to position.
Math::Matrix Joint(float yaw, const Math::Vector& position) {
  Math::Matrix r, t, out;
  r.SetRotationY(yaw);
  t.SetTranslation(position);
  t.Multiply(out, r);  // rotation first, then the move
  return out;
}

TEST(DepthShadowShapeTransform, JointShapeTransformFollowsTheDocumentedOrder) {
  struct Case {
    const char* name;
    float yaw;
    Math::Vector position, rotation, halfExtents, offset, light;
  };
  const Case cases[] = {
      {"steep light, default shape",
       0.3f,
       {1, 2, -4, 1},
       {1.58f, 0, 1.64f, 1},
       {0.1f, 0.19f, 0.2f, 1},
       {0.04f, -0.03f, 0, 1},
       {0.2f, -1.0f, 0.1f, 0}},
      {"grazing light is held at the steep limit",
       -1.1f,
       {0, 1, -3, 1},
       {0.4f, 0.2f, -0.7f, 1},
       {0.2f, 0.3f, 0.5f, 1},
       {0.1f, 0.2f, 0.3f, 1},
       {1.0f, 0.05f, 0.3f, 0}},
      {"light along the shape's axis",
       0.0f,
       {0, 0, 0, 1},
       {0, 0, 0, 1},
       {1, 1, 1, 1},
       {0, 0, 0, 1},
       {0, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Math::Matrix joint = Joint(c.yaw, c.position);
    const Math::Matrix m =
        DepthShadowFilter::BuildJointShapeTransform(joint, c.rotation, c.halfExtents, c.offset, c.light);
    Math::Matrix inverseJoint;
    joint.Inverse(inverseJoint);
    M4 t = Diagonal(1, 1, 1);
    t[3] = {c.offset.x, c.offset.y, c.offset.z, 1};
    const M4 a = Mul(Mul(Mul(Mul(FromMatrix(inverseJoint), t), RotationAbout(0, c.rotation.x)),
                         RotationAbout(1, c.rotation.y)),
                     RotationAbout(2, c.rotation.z));
    const double n = std::sqrt(c.light.x * c.light.x + c.light.y * c.light.y + c.light.z * c.light.z);
    const std::array<double, 4> l = Apply({c.light.x / n, c.light.y / n, c.light.z / n, 0}, a);
    double cz = -l[2], height = 1;
    if (cz < 0.6) {
      height = std::max(1 - (0.6 - cz), 0.01);
      cz = 0.6;
    }
    M4 shear = Diagonal(1, 1, 1);
    shear[2][0] = l[0] / cz;
    shear[2][1] = l[1] / cz;
    const M4 expected = Mul(
        Mul(a, shear), Diagonal(1 / c.halfExtents.x, 1 / c.halfExtents.y, 1 / (c.halfExtents.z * height)));
    ExpectMatrix(m, expected, "shape transform");
  }
}

TEST(DepthShadowShapeTransform, TheJointsBasePointIsTheShapesOrigin) {
  // Without rotation the point offset back from the joint is the base of
  // the volume, and a point half an extent above it along the light is
  // (0, 0, 0.5) in shape space.
  const Math::Matrix joint = Joint(0.0f, Math::Vector{3, 1, -2, 1});
  const Math::Vector offset{0.5f, 0.25f, 0.0f, 1};
  const Math::Matrix m = DepthShadowFilter::BuildJointShapeTransform(
      joint, Math::Vector{0, 0, 0, 1}, Math::Vector{0.5f, 0.5f, 2.0f, 1}, offset, Math::Vector{0, 0, -1, 0});
  Math::Vector p;
  m.TransformPoint(p, Math::Vector{3 - 0.5f, 1 - 0.25f, -2, 1});
  EXPECT_NEAR(p.x, 0, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);
  EXPECT_NEAR(p.z, 0, 1e-5f);
  m.TransformPoint(p, Math::Vector{3 - 0.5f + 0.25f, 1 - 0.25f, -2 + 1.0f, 1});
  EXPECT_NEAR(p.x, 0.5f, 1e-5f);
  EXPECT_NEAR(p.z, 0.5f, 1e-5f);
}

TEST(DepthShadowShapeTransform, RectTransformCoversTheProjectedBoxClampedToTheScreen) {
  Math::Matrix view, projection;
  view.SetLookAt(Math::Vector{0, 2, 3, 1}, Math::Vector{0, 0, -5, 1}, Math::Vector{0, 1, 0, 0});
  projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
  struct Case {
    const char* name;
    Math::Vector position;
  };
  for (const Case& c :
       {Case{"inside the screen", {0, 0, -5, 1}}, Case{"partly off the right edge", {3.2f, 0, -5, 1}}}) {
    SCOPED_TRACE(c.name);
    const Math::Matrix shape = DepthShadowFilter::BuildJointShapeTransform(
        Joint(0.2f, c.position), Math::Vector{0, 0, 0, 1}, Math::Vector{0.5f, 0.5f, 0.5f, 1},
        Math::Vector{0, 0, 0, 1}, Math::Vector{0, -1, -0.2f, 0});
    Math::Matrix inverse;
    shape.InverseAffine(inverse);
    const M4 c4 = Mul(Mul(FromMatrix(inverse), FromMatrix(view)), FromMatrix(projection));
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (int i = 0; i < 8; ++i) {
      const auto p = Apply({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 2.0 : 0.0, 1}, c4);
      minX = std::min(minX, p[0] / p[3]);
      maxX = std::max(maxX, p[0] / p[3]);
      minY = std::min(minY, p[1] / p[3]);
      maxY = std::max(maxY, p[1] / p[3]);
    }
    minX = std::max(minX, -1.0);
    minY = std::max(minY, -1.0);
    maxX = std::min(maxX, 1.0);
    maxY = std::min(maxY, 1.0);
    M4 expected = Diagonal((maxX - minX) / 2, (maxY - minY) / 2, 1);
    expected[3][0] = (maxX + minX) / 2;
    expected[3][1] = (maxY + minY) / 2;
    ExpectMatrix(DepthShadowFilter::BuildRectTransform(projection, view, shape), expected, "rect");
  }
}

TEST(DepthShadowShapeTransform, OutlineEdgesAreTheShapeBoxInWorldSpaceGroupedByAxis) {
  const Math::Matrix shape = DepthShadowFilter::BuildJointShapeTransform(
      Joint(0.7f, Math::Vector{1, 2, -6, 1}), Math::Vector{1.58f, 0, 1.64f, 1},
      Math::Vector{0.1f, 0.19f, 0.2f, 1}, Math::Vector{0.04f, -0.03f, 0, 1}, Math::Vector{0.3f, -1, 0.2f, 0});
  DepthShadowFilter::OutlineEdge edges[DepthShadowFilter::kOutlineEdges];
  DepthShadowFilter::BuildOutlineEdges(shape, edges);
  for (int i = 0; i < DepthShadowFilter::kOutlineEdges; ++i) {
    SCOPED_TRACE(i);
    Math::Vector from, to;
    shape.TransformPoint(from, edges[i].from);
    shape.TransformPoint(to, edges[i].to);
    const float f[3] = {from.x, from.y, from.z}, t[3] = {to.x, to.y, to.z};
    const int axis = i / 4;
    for (int c = 0; c < 3; ++c) {
      if (c == axis) {
        EXPECT_NEAR(f[c], c == 2 ? 0.0f : -1.0f, 1e-4f);
        EXPECT_NEAR(t[c], 1.0f, 1e-4f);
      } else {
        EXPECT_NEAR(f[c], t[c], 1e-4f);
        EXPECT_NEAR(std::fabs(f[c] - (c == 2 ? 0.5f : 0.0f)), c == 2 ? 0.5f : 1.0f, 1e-4f);
      }
    }
  }
  // The four edges of each group are different edges.
  for (int g = 0; g < 3; ++g)
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        const Math::Vector& a = edges[4 * g + i].from;
        const Math::Vector& b = edges[4 * g + j].from;
        EXPECT_GT(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 1e-3f) << g << i << j;
      }
}

class DepthShadowOutlineTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
    shaders_ = RI::DefaultShader::Create();
    source_ = Make();
    destination_ = Make();
    shadow_ = Make();
    depth_.reset(RI::BaseTexture::Create(320, 240, 1, 1, 9, 0));
    context_ = std::make_unique<DrawContext>();
    context_->view.SetLookAt(Math::Vector{0, 1, 2, 1}, Math::Vector{0, 0, -5, 1}, Math::Vector{0, 1, 0, 0});
    context_->projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
    filter_.reset(new (FilterPass::kCategory) DepthShadowFilter);
    filter_->SetTargets(destination_.get(), source_.get(), shadow_.get());
    filter_->SetDepthTexture(depth_.get());
    filter_->SetLightDirection(Math::Vector{0.2f, -1, -0.1f, 0});
    AsRecording(device_)->EnableCallLog(true);
  }
  void TearDown() override {
    filter_.reset();
    context_.reset();
    depth_.reset();
    source_.reset();
    destination_.reset();
    shadow_.reset();
    delete shaders_;
    RenderInterfaceFixture::TearDown();
  }
  static std::unique_ptr<RenderTexture> Make() {
    return CreateRenderTexture(RenderTextureDescription{320, 240, kArgb, 0, 1, 0, 0, 0});
  }
  D3D::IDirect3DSurface9* Surface(const std::unique_ptr<RenderTexture>& t) const {
    return t->GetColorTexture(0)->GetLevel0Surface()->GetDeviceSurface();
  }
  static std::uint32_t Packed(const float* c) {
    std::uint32_t out;
    RI::GRC::PackColor(out, c[0], c[1], c[2], c[3]);
    return out;
  }

  RI::DefaultShader* shaders_ = nullptr;
  std::unique_ptr<RenderTexture> source_, destination_, shadow_;
  std::unique_ptr<RI::BaseTexture> depth_;
  std::unique_ptr<DrawContext> context_;
  std::unique_ptr<DepthShadowFilter> filter_;
};

TEST_F(DepthShadowOutlineTest, JointOutlinesGoIntoTheSourceAndTheShapesCarryOnInTheShadowTarget) {
  const DepthShadowFilter::ShapeParameters p = filter_->GetShapeParameters();
  const Math::Matrix joints[2] = {Joint(0.0f, Math::Vector{0, 0, -5, 1}),
                                  Joint(0.5f, Math::Vector{1, 0, -6, 1})};
  struct Case {
    const char* name;
    bool outline;
  };
  for (const Case& c : {Case{"switch off", false}, Case{"switch on", true}}) {
    SCOPED_TRACE(c.name);
    filter_->SetDebugOutline(c.outline);
    AsRecording(device_)->ClearRecords();
    AsRecording(device_)->ClearCallLog();
    filter_->SetShapeCount(0);
    for (const Math::Matrix& joint : joints)
      EXPECT_TRUE(filter_->AddJointShape(*context_, joint, p.rotation, p.halfExtents, p.offset,
                                         p.radialExponent, p.heightExponent));
    EXPECT_EQ(filter_->GetShapeCount(), 2);
    const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
    // Per shape: the shape quad, then (switch on) twelve edges, the arrow's
    // head and shaft and the sphere.
    const std::size_t perShape = c.outline ? 1 + 12 + 2 + 1 : 1;
    ASSERT_EQ(draws.size(), 2 * perShape);
    for (int s = 0; s < 2; ++s) {
      const D3D::DrawRecord& shape = draws[s * perShape];
      EXPECT_EQ(shape.renderTarget0, Surface(shadow_));
      EXPECT_EQ(shape.stride, 12u);
      if (!c.outline) continue;
      const Math::Matrix m = DepthShadowFilter::BuildJointShapeTransform(
          joints[s], p.rotation, p.halfExtents, p.offset, Math::Vector{0.2f, -1, -0.1f, 0});
      DepthShadowFilter::OutlineEdge edges[DepthShadowFilter::kOutlineEdges];
      DepthShadowFilter::BuildOutlineEdges(m, edges);
      for (int e = 0; e < 12; ++e) {
        SCOPED_TRACE(e);
        const D3D::DrawRecord& line = draws[s * perShape + 1 + e];
        EXPECT_EQ(line.renderTarget0, Surface(source_));
        EXPECT_EQ(line.type, D3D::D3DPT_LINELIST);
        ASSERT_EQ(line.vertexData.size(), 2 * sizeof(RI::DebugVertex));
        RI::DebugVertex v[2];
        std::memcpy(v, line.vertexData.data(), sizeof v);
        EXPECT_NEAR(v[0].x, edges[e].from.x, 1e-5f);
        EXPECT_NEAR(v[0].y, edges[e].from.y, 1e-5f);
        EXPECT_NEAR(v[0].z, edges[e].from.z, 1e-5f);
        EXPECT_NEAR(v[1].x, edges[e].to.x, 1e-5f);
        EXPECT_NEAR(v[1].z, edges[e].to.z, 1e-5f);
        EXPECT_EQ(v[0].colour, Packed(DepthShadowFilter::kOutlineColours[e / 4]));
      }
      const D3D::DrawRecord& sphere = draws[s * perShape + 15];
      EXPECT_EQ(sphere.renderTarget0, Surface(source_));
      EXPECT_EQ(sphere.kind, D3D::DrawRecord::Kind::IndexedPrimitiveUP);
      RI::DebugVertex first;
      ASSERT_GE(sphere.vertexData.size(), sizeof first);
      std::memcpy(&first, sphere.vertexData.data(), sizeof first);
      EXPECT_EQ(first.colour, Packed(DepthShadowFilter::kOutlineSphereColour));
    }
    // The second shape goes back to the shadow target with the additive blend.
    const Replay r = ReplayCalls(AsRecording(device_)->CallLog());
    bool sawSecondShape = false;
    for (const DrawSnapshot& d : r.draws)
      if (d.target == Name(Surface(shadow_)) && &d != &r.draws.front()) {
        sawSecondShape = true;
        EXPECT_TRUE(d.blending);
        // The screen offset is the shape program's again, not a built-in transform row.
        EXPECT_NEAR(d.Vertex(4)[0], -1.0f / 320, 1e-7f);
        EXPECT_NEAR(d.Vertex(4)[1], 1.0f / 240, 1e-7f);
      }
    EXPECT_TRUE(sawSecondShape);
  }
}

TEST_F(DepthShadowOutlineTest, TheSingleShapeOutlineGoesIntoTheDestinationAfterTheResolve) {
  filter_->SetDebugOutline(true);
  AsRecording(device_)->ClearRecords();
  const Math::Matrix view = RI::GRC::GetTransform(RI::GRC::kView);
  EXPECT_TRUE(filter_->Apply(Math::Matrix{}, *context_));
  const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
  // shape, resolve, then the outline (twelve edges, arrow head and shaft, sphere)
  ASSERT_EQ(draws.size(), 2u + 15u);
  EXPECT_EQ(draws[0].renderTarget0, Surface(shadow_));
  EXPECT_EQ(draws[1].renderTarget0, Surface(destination_));
  for (std::size_t i = 2; i < draws.size(); ++i)
    EXPECT_EQ(draws[i].renderTarget0, Surface(destination_)) << i;
  // The built-in transforms in use before come back.
  const Math::Matrix& after = RI::GRC::GetTransform(RI::GRC::kView);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(after.m[r][c], view.m[r][c]);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
