#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

using D3 = std::array<double, 3>;

D3 Sub(const D3& a, const D3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
D3 Cross(const D3& a, const D3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const D3& a, const D3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
D3 Norm(const D3& a) {
  const double l = std::sqrt(Dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

struct Camera {
  D3 eye, target, up;
};

// Corners of a quad facing a camera looking from eye at target, computed
// from the camera's own frame.
std::array<D3, 4> ReferenceCorners(const Camera& cam, const BillboardParticle& p, double stretch) {
  const D3 forward = Norm(Sub(cam.target, cam.eye));
  const D3 right = Norm(Cross(forward, cam.up));
  const D3 up = Cross(right, forward);
  const double half = 0.5 * p.size;
  double ar = -std::sin(double(p.angle)), au = std::cos(double(p.angle)), halfAlong = half;
  const D3 v{p.velocity[0], p.velocity[1], p.velocity[2]};
  const double vr = Dot(v, right), vu = Dot(v, up), speed = std::hypot(vr, vu);
  if (stretch > 0 && speed > 1e-6) {
    ar = vr / speed, au = vu / speed, halfAlong = half + stretch * speed;
  }
  std::array<D3, 4> out;
  const double sides[4] = {-1, 1, 1, -1}, alongs[4] = {-1, -1, 1, 1};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) {
      const double sideK = au * right[k] - ar * up[k];
      const double alongK = ar * right[k] + au * up[k];
      out[c][k] = p.position[k] + sides[c] * half * sideK + alongs[c] * halfAlong * alongK;
    }
  }
  return out;
}

BillboardAxes Axes(const Camera& c) {
  Math::Matrix view;
  view.SetLookAt(Math::Vector{float(c.eye[0]), float(c.eye[1]), float(c.eye[2]), 1},
                 Math::Vector{float(c.target[0]), float(c.target[1]), float(c.target[2]), 1},
                 Math::Vector{float(c.up[0]), float(c.up[1]), float(c.up[2]), 0});
  return AxesFromView(view);
}

TEST(Billboard, CornersForKnownCameras) {
  const Camera front{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
  const Camera oblique{{4, 3, -6}, {1, -1, 2}, {0, 1, 0}};
  struct Case {
    const char* name;
    Camera camera;
    BillboardParticle particle;
    float stretch;
  };
  const Case cases[] = {
      {"facing square", front, {{1, 2, 3}, {0, 0, 0}, 2.0f, 0.0f, {1, 1, 1, 1}, 0}, 0.0f},
      {"turned a sixth", front, {{1, 2, 3}, {0, 0, 0}, 2.0f, 1.0471976f, {1, 1, 1, 1}, 0}, 0.0f},
      {"oblique camera", oblique, {{-2, 5, 1}, {0, 0, 0}, 0.75f, 0.3f, {1, 1, 1, 1}, 0}, 0.0f},
      {"stretched along velocity", oblique, {{0, 1, 0}, {3, -4, 1}, 0.5f, 0.0f, {1, 1, 1, 1}, 0}, 0.1f},
      {"stretch while still keeps the square",
       front,
       {{0, 0, 0}, {0, 0, 5}, 1.0f, 0.2f, {1, 1, 1, 1}, 0},
       0.5f},
  };
  for (const Case& c : cases) {
    BillboardSettings settings;
    settings.stretch = c.stretch;
    BillboardVertex v[4];
    ASSERT_EQ(BuildBillboardVertices(&c.particle, 1, Axes(c.camera), settings, v, 4), 4u) << c.name;
    const auto want = ReferenceCorners(c.camera, c.particle, c.stretch);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[k].x, want[k][0], 2e-5) << c.name << " corner " << k;
      EXPECT_NEAR(v[k].y, want[k][1], 2e-5) << c.name << " corner " << k;
      EXPECT_NEAR(v[k].z, want[k][2], 2e-5) << c.name << " corner " << k;
    }
  }
}

TEST(Billboard, AtlasCellsColoursAndCapacity) {
  BillboardSettings settings;
  settings.atlasColumns = 4;
  settings.atlasRows = 2;
  struct Case {
    const char* name;
    std::uint32_t frame;
    float u0, v0;
  };
  const Case cells[] = {{"first", 0, 0.0f, 0.0f},
                        {"second row", 5, 0.25f, 0.5f},
                        {"wraps", 9, 0.25f, 0.0f},
                        {"largest frame", 0xFFFFFFFFu, 0.75f, 0.5f}};
  const BillboardAxes axes{{1, 0, 0}, {0, 1, 0}};
  for (const Case& c : cells) {
    BillboardParticle p{{0, 0, 0}, {0, 0, 0}, 1.0f, 0.0f, {1.0f, 0.5f, 0.0f, 0.25f}, c.frame};
    BillboardVertex v[4];
    ASSERT_EQ(BuildBillboardVertices(&p, 1, axes, settings, v, 4), 4u);
    EXPECT_FLOAT_EQ(v[0].u, c.u0) << c.name;
    EXPECT_FLOAT_EQ(v[0].v, c.v0 + 0.5f) << c.name;  // bottom-left takes the cell's bottom
    EXPECT_FLOAT_EQ(v[2].u, c.u0 + 0.25f) << c.name;
    EXPECT_FLOAT_EQ(v[2].v, c.v0) << c.name;
    EXPECT_EQ(v[0].color, 0x40FF8000u) << c.name;
  }
  const float over[4] = {2.0f, -1.0f, 0.5f, 1.0f};
  EXPECT_EQ(PackColor(over), 0xFFFF0080u);

  std::vector<BillboardParticle> many(5, BillboardParticle{{0, 0, 0}, {0, 0, 0}, 1, 0, {1, 1, 1, 1}, 0});
  std::vector<BillboardVertex> out(11);
  EXPECT_EQ(BuildBillboardVertices(many.data(), many.size(), axes, settings, out.data(), out.size()), 8u);

  struct Bad {
    const char* name;
    BillboardSettings s;
  };
  const Bad bad[] = {{"no columns", {0, 1, 0.0f}},
                     {"too many rows", {1, 65, 0.0f}},
                     {"negative stretch", {1, 1, -0.5f}},
                     {"NaN stretch", {1, 1, std::nanf("")}}};
  for (const Bad& b : bad) {
    EXPECT_FALSE(CheckBillboardSettings(b.s)) << b.name;
    EXPECT_EQ(BuildBillboardVertices(many.data(), 1, axes, b.s, out.data(), 4), 0u) << b.name;
  }
}

// Particles built four at a time give the bytes each one gives alone, and
// the corners of the camera-frame reference: varied sizes, angles, colours
// (some outside 0..1), atlas cells and speeds (two still particles among
// moving ones, so that the stretched lanes of one group differ).
TEST(Billboard, GroupsOfFourMatchSingleParticlesAndTheReference) {
  const Camera camera{{3, 2, -6}, {0, 0.5, 0}, {0, 1, 0}};
  const BillboardAxes axes = Axes(camera);
  std::vector<BillboardParticle> particles;
  for (int i = 0; i < 13; ++i) {
    const float f = static_cast<float>(i);
    const bool still = i == 2 || i == 9;
    particles.push_back({{std::sin(f), 0.3f * f, std::cos(2.0f * f)},
                         {still ? 0.0f : 0.2f * std::cos(f), still ? 0.0f : 0.1f * f, still ? 0.0f : -0.3f},
                         0.2f + 0.05f * f,
                         0.7f * f - 3.0f,
                         {0.1f * f, 1.2f - 0.1f * f, 0.5f, f < 6 ? 1.0f : -0.25f},
                         static_cast<std::uint32_t>(37u * static_cast<std::uint32_t>(i) + 4000000000u)});
  }
  for (const float stretch : {0.0f, 0.75f}) {
    SCOPED_TRACE(stretch);
    const BillboardSettings settings{5, 3, stretch};
    std::vector<BillboardVertex> together(particles.size() * kBillboardCorners);
    ASSERT_EQ(BuildBillboardVertices(particles.data(), particles.size(), axes, settings, together.data(),
                                     together.size()),
              together.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
      BillboardVertex alone[kBillboardCorners];
      ASSERT_EQ(BuildBillboardVertices(&particles[i], 1, axes, settings, alone, kBillboardCorners), 4u);
      EXPECT_EQ(std::memcmp(alone, &together[i * kBillboardCorners], sizeof alone), 0) << "particle " << i;
      const auto corners = ReferenceCorners(camera, particles[i], stretch);
      for (std::uint32_t c = 0; c < kBillboardCorners; ++c) {
        const BillboardVertex& v = together[i * kBillboardCorners + c];
        EXPECT_NEAR(v.x, corners[c][0], 1e-4) << i << " corner " << c;
        EXPECT_NEAR(v.y, corners[c][1], 1e-4) << i << " corner " << c;
        EXPECT_NEAR(v.z, corners[c][2], 1e-4) << i << " corner " << c;
        EXPECT_EQ(v.color, PackColor(particles[i].color)) << i;
      }
      const std::uint32_t cell = particles[i].frame % 15u;
      EXPECT_FLOAT_EQ(together[i * kBillboardCorners].u, static_cast<float>(cell % 5u) / 5.0f) << i;
      EXPECT_FLOAT_EQ(together[i * kBillboardCorners + 2].v, static_cast<float>(cell / 5u) / 3.0f) << i;
    }
  }
}

// The billboard module's parameter block, with and without the texture that
// follows it: taken whole (the texture reaches the output the renderer is
// handed) or refused whole.
TEST(BillboardModuleBlock, TakenWholeWithItsTextureOrRefused) {
  auto bytes = [](std::uint32_t blend, const std::int32_t* texture) {
    BillboardBlock block;
    block.atlasColumns = 2;
    block.atlasRows = 3;
    block.blend = blend;
    std::vector<std::uint8_t> out(sizeof block + (texture != nullptr ? sizeof *texture : 0));
    std::memcpy(out.data(), &block, sizeof block);
    if (texture != nullptr) std::memcpy(out.data() + sizeof block, texture, sizeof *texture);
    return out;
  };
  const std::int32_t three = 3, none = kBillboardNoTexture, below = -2;
  const struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    bool taken;
    std::int32_t texture;
  } cases[] = {
      {"no texture field", bytes(1, nullptr), true, kBillboardNoTexture},
      {"texture 3", bytes(0, &three), true, 3},
      {"texture field says none", bytes(1, &none), true, kBillboardNoTexture},
      {"texture below -1", bytes(1, &below), false, kBillboardNoTexture},
      {"unknown blend with a texture", bytes(2, &three), false, kBillboardNoTexture},
      {"texture field cut short", std::vector<std::uint8_t>(18, 0), false, kBillboardNoTexture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BillboardData data;
    EXPECT_EQ(ReadBillboardBlock(data, c.block.data(), static_cast<std::uint32_t>(c.block.size())), c.taken);
    EXPECT_EQ(data.texture, c.texture);
    if (c.taken) EXPECT_EQ(data.settings.atlasRows, 3u);
    // The draw preparation hands it on in the output the renderer is given.
    BillboardDescriptor().functions.drawPrepare(&data, nullptr);
    EXPECT_EQ(data.output.texture, c.texture);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
