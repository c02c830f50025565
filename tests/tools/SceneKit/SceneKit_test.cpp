#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/Dw/Device/DdsImage.h"
#include "tools/SceneKit/KitCatalog.h"
#include "tools/SceneKit/KitMeshes.h"
#include "tools/SceneKit/KitNoise.h"
#include "tools/SceneKit/KitPackage.h"
#include "tools/SceneKit/KitTextures.h"

namespace SceneKit {
namespace {

TEST(KitNoise, SameInputsSameValuesInRangeAndSmooth) {
  double largestStep = 0.0;
  for (int i = 0; i < 400; ++i) {
    const float x = 0.173f * static_cast<float>(i), y = 0.091f * static_cast<float>(i);
    const float v = Fbm(x, y, 42u, 5);
    EXPECT_EQ(v, Fbm(x, y, 42u, 5));
    EXPECT_GE(v, -1.0f);
    EXPECT_LE(v, 1.0f);
    // A step of a thousandth of a lattice cell moves the value little.
    largestStep = std::max(largestStep, std::abs(static_cast<double>(Fbm(x + 0.001f, y, 42u, 5)) - v));
  }
  EXPECT_LT(largestStep, 0.05);
  EXPECT_NE(Fbm(1.5f, 2.5f, 1u, 4), Fbm(1.5f, 2.5f, 2u, 4));
  // Lattice points take the hash's value exactly.
  EXPECT_FLOAT_EQ(ValueNoise(3.0f, 4.0f, 9u), Unit(Hash(3, 4, 0, 9u)) * 2.0f - 1.0f);
}

// Checks every mesh the same way: indices in range, unit normals, and (for
// closed shapes around `centre`) triangles facing outward, worked out in
// double precision.
void CheckMesh(const std::string& name, const KitMesh& mesh, bool closed, const double (&centre)[3]) {
  SCOPED_TRACE(name);
  ASSERT_EQ(mesh.positions.size(), mesh.normals.size());
  ASSERT_EQ(mesh.positions.size() / 3, mesh.uvs.size() / 2);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (const std::uint16_t index : mesh.indices) ASSERT_LT(index, mesh.VertexCount());
  for (std::size_t v = 0; v < mesh.normals.size(); v += 3) {
    const double length = std::sqrt(double{mesh.normals[v]} * mesh.normals[v] +
                                    double{mesh.normals[v + 1]} * mesh.normals[v + 1] +
                                    double{mesh.normals[v + 2]} * mesh.normals[v + 2]);
    ASSERT_NEAR(length, 1.0, 1e-4) << "vertex " << v / 3;
  }
  if (!closed) return;
  int inward = 0;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    double p[3][3];
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c)
        p[k][c] =
            mesh.positions[3u * mesh.indices[t + static_cast<std::size_t>(k)] + static_cast<std::size_t>(c)];
    const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    double out = 0.0;
    for (int c = 0; c < 3; ++c) out += n[c] * ((p[0][c] + p[1][c] + p[2][c]) / 3.0 - centre[c]);
    if (out < -1e-9) ++inward;
  }
  EXPECT_EQ(inward, 0);
}

TEST(KitMeshes, ClosedShapesFaceOutwardAndEveryNormalIsAUnitVector) {
  const float lo[3] = {-1, 0, -2}, hi[3] = {1, 3, 2};
  struct Case {
    const char* name;
    KitMesh mesh;
    bool closed;
    double centre[3];
  };
  const Case cases[] = {
      {"box", Box(lo, hi, 1.0f), true, {0, 1.5, 0}},
      {"smooth sphere", Blob(2, 1, 3, 8, 12, 0.0f, 1u), true, {0, 0, 0}},
      {"displaced rock", Blob(1.2f, 0.9f, 1.0f, 8, 12, 0.35f, 7u), true, {0, 0, 0}},
      {"open cylinder", Lathe({{1, 0}, {1, 2}}, 12, 1.0f), true, {0, 1, 0}},
      {"roof prism", Prism(-2, 2, -1, 1, 0, 1, 1.0f), false, {0, 0, 0}},
      {"column lathe", Lathe({{1, 0}, {0.5f, 1}, {0.5f, 5}, {0, 5}}, 12, 1.0f), false, {0, 0, 0}},
      {"heightfield",
       Heightfield(
           0, 0, 16, 4, [](float x, float z) { return 0.1f * x + 0.2f * z; }, 4.0f),
       false,
       {0, 0, 0}},
  };
  for (const Case& c : cases) CheckMesh(c.name, c.mesh, c.closed, c.centre);
}

TEST(KitMeshes, HeightfieldFollowsItsHeightAndFacesUp) {
  const auto height = [](float x, float z) { return 2.0f * std::sin(x * 0.1f) + 0.5f * z; };
  const KitMesh mesh = Heightfield(10, 20, 32, 8, height, 8.0f);
  ASSERT_EQ(mesh.VertexCount(), 81u);
  ASSERT_EQ(mesh.indices.size(), 8u * 8u * 6u);
  for (std::size_t v = 0; v < mesh.positions.size(); v += 3) {
    EXPECT_EQ(mesh.positions[v + 1], height(mesh.positions[v], mesh.positions[v + 2]));
    EXPECT_GT(mesh.normals[v + 1], 0.0f);
  }
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const float* a = &mesh.positions[3u * mesh.indices[t]];
    const float* b = &mesh.positions[3u * mesh.indices[t + 1]];
    const float* c = &mesh.positions[3u * mesh.indices[t + 2]];
    // y of (b - a) x (c - a): positive when the triangle faces up.
    const double ny = double{b[2] - a[2]} * (c[0] - a[0]) - double{b[0] - a[0]} * (c[2] - a[2]);
    EXPECT_GT(ny, 0.0);
  }
  float lo[3], hi[3];
  mesh.Bounds(lo, hi);
  EXPECT_EQ(lo[0], 10.0f);
  EXPECT_EQ(hi[0], 42.0f);
  EXPECT_EQ(hi[2], 52.0f);
}

TEST(KitCatalog, EveryModelHasPartsWithinSixteenBitIndices) {
  const std::vector<KitModel> models = {Tree("a", 0),
                                        Tree("b", 1),
                                        Tree("c", 2),
                                        Rock("r", 0),
                                        Rock("s", 1),
                                        House("h", 0),
                                        House("i", 3),
                                        Prop("crate", 0),
                                        Prop("barrel", 1),
                                        Prop("stall", 2),
                                        Prop("lamp", 3),
                                        Tent("tent"),
                                        Campfire("fire"),
                                        Column("column"),
                                        HallFloor("floor", 64, 64),
                                        HallWalls("walls", 30, 120, 18),
                                        Plaza("plaza", 64),
                                        SkyDome("sky", 600),
                                        LowHills("hills", 300, 900),
                                        TerrainBlock("t", 0, 0, 0, 64, 32)};
  for (const KitModel& model : models) {
    SCOPED_TRACE(model.name);
    ASSERT_FALSE(model.parts.empty());
    for (const KitPart& part : model.parts) {
      EXPECT_LE(part.mesh.VertexCount(), 65536u);
      const double centre[3] = {0, 0, 0};
      CheckMesh(model.name + "/" + part.name, part.mesh, false, centre);
    }
  }
  // Terrain blocks meet: the shared edge has the same heights from both sides.
  const KitModel left = TerrainBlock("l", 0, 0, 0, 64, 8), right = TerrainBlock("r", 0, 64, 0, 64, 8);
  const KitMesh& a = left.parts[0].mesh;
  const KitMesh& b = right.parts[0].mesh;
  for (int row = 0; row <= 8; ++row) {
    const std::size_t lastOfA = static_cast<std::size_t>(row * 9 + 8) * 3,
                      firstOfB = static_cast<std::size_t>(row * 9) * 3;
    EXPECT_EQ(a.positions[lastOfA + 1], b.positions[firstOfB + 1]) << row;
  }
}

// The draw mask of the package's one model instance: the "HEAD" record
// inside the "MINS" folder (16-byte record header, then joint and model
// index, a value byte and the mask); -1 when the package has none.
int InstanceDrawMaskOf(const Bytes& package) {
  const auto find = [&package](const char* tag, std::size_t from) {
    const auto at =
        std::search(package.begin() + static_cast<std::ptrdiff_t>(from), package.end(), tag, tag + 4);
    return static_cast<std::size_t>(at - package.begin());
  };
  const std::size_t mins = find("MINS", 0);
  if (mins >= package.size()) return -1;
  const std::size_t head = find("HEAD", mins);
  constexpr std::size_t kMaskAt = 16 + 9;
  if (head + kMaskAt >= package.size()) return -1;
  return package[head + kMaskAt];
}

// The renderer's shadow maps take an instance only with draw-mask bit 0; the
// hall's shell is written without it, everything else with the full mask.
TEST(KitPackage, OnlyTheHallsShellIsWrittenAsANonCaster) {
  PackageOptions options;
  options.textureSize = 16;
  const struct {
    KitModel model;
    int drawMask;
  } cases[] = {{HallWalls("walls", 30, 120, 18), 14},
               {Column("column"), 15},
               {HallFloor("floor", 64, 64), 15},
               {Tree("tree", 0), 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model.name);
    EXPECT_EQ(InstanceDrawMaskOf(WritePackage(c.model, options)), c.drawMask);
  }
}

std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

TEST(KitTextures, DdsFilesCarryTheWholeMipChainInDxt) {
  struct Case {
    const char* name;
    std::uint32_t size;
    bool alpha;
  };
  const Case cases[] = {
      {"DXT1 64", 64, false}, {"DXT5 32", 32, true}, {"DXT1 4", 4, false}, {"DXT1 1", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes dds = MakeDxtDds(MakeTexels(TextureStyle::kRock, c.size, 5u), c.size, c.alpha);
    ASSERT_GE(dds.size(), 128u);
    EXPECT_EQ(std::memcmp(dds.data(), "DDS ", 4), 0);
    EXPECT_EQ(Get32(dds, 12), c.size);
    EXPECT_EQ(Get32(dds, 16), c.size);
    const auto levels = static_cast<std::uint32_t>(std::log2(c.size)) + 1;
    EXPECT_EQ(Get32(dds, 28), levels);
    EXPECT_EQ(std::memcmp(dds.data() + 84, c.alpha ? "DXT5" : "DXT1", 4), 0);
    std::size_t payload = 0;
    for (std::uint32_t s = c.size, l = 0; l < levels; ++l, s = std::max(1u, s / 2)) {
      const std::size_t blocks = std::max(1u, (s + 3) / 4);
      payload += blocks * blocks * (c.alpha ? 16 : 8);
    }
    EXPECT_EQ(dds.size(), 128 + payload);
  }
}

TEST(KitTextures, HalvingAveragesFourTexelsAndAFlatColourStaysExactInDxt1) {
  const Bytes two = {0, 10, 20, 255, 100, 110, 120, 255, 200, 210, 220, 255, 50, 60, 70, 255};
  const Bytes one = HalveTexels(two, 2);
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[0], (0 + 100 + 200 + 50 + 2) / 4);
  EXPECT_EQ(one[1], (10 + 110 + 210 + 60 + 2) / 4);
  EXPECT_EQ(one[3], 255);
  // A colour that 5:6:5 holds exactly: both end points of every block are it.
  Bytes flat(8 * 8 * 4);
  for (std::size_t i = 0; i < flat.size(); i += 4) {
    flat[i] = 0x84;  // 0b10000 -> red 16 of 31
    flat[i + 1] = 0x82;
    flat[i + 2] = 0x08;
    flat[i + 3] = 255;
  }
  const Bytes dds = MakeDxtDds(flat, 8, false);
  const std::uint16_t expected =
      static_cast<std::uint16_t>(((0x84 >> 3) << 11) | ((0x82 >> 2) << 5) | (0x08 >> 3));
  std::uint16_t first = 0;
  std::memcpy(&first, dds.data() + 128, 2);
  EXPECT_EQ(first, expected);
}

// The environment cube as the engine's DDS reader sees it: a cube of six
// square faces, one level each, every texel the sky-horizon-ground
// gradient computed here in double precision.
TEST(KitTextures, ACubeDdsHoldsSixFacesOfTheSkyHorizonAndGround) {
  const CubeColours colours{{70, 130, 230}, {240, 160, 100}, {20, 30, 10}};
  const auto reference = [&](std::uint32_t face, std::uint32_t y, std::uint32_t edge, int c) {
    const std::uint8_t* sky = colours.sky;
    const std::uint8_t* horizon = colours.horizon;
    const std::uint8_t* ground = colours.ground;
    if (face == 2) return static_cast<long>(sky[c]);
    if (face == 3) return static_cast<long>(ground[c]);
    const double half = edge / 2;
    const double t = y < half ? y / half : (y - half) / (edge - half - 1);
    const double from = y < half ? sky[c] : horizon[c], to = y < half ? horizon[c] : ground[c];
    return std::lround(from + (to - from) * t);
  };
  for (const std::uint32_t edge : {8u, 16u, 64u}) {
    SCOPED_TRACE(edge);
    const Bytes bytes = MakeCubeDds(colours, edge);
    const YORB::Ulka::Engine::Dw::RenderInterface::DdsImage dds(
        bytes.data(), static_cast<std::uint32_t>(bytes.size()), false);
    ASSERT_TRUE(dds.IsValid());
    ASSERT_TRUE(dds.IsCubeMap());
    ASSERT_EQ(dds.GetFaceCount(), 6u);
    EXPECT_EQ(dds.GetWidth(), edge);
    EXPECT_EQ(dds.GetHeight(), edge);
    EXPECT_FALSE(dds.IsCompressed());
    EXPECT_EQ(bytes.size(), 128u + 6u * edge * edge * 4u);
    long worst = 0;
    for (std::uint32_t face = 0; face < 6; ++face) {
      ASSERT_GE(dds.GetFace(face).count, 1u);
      const std::uint8_t* texels = dds.GetFace(face).surfaces[0].GetPixels();
      ASSERT_NE(texels, nullptr);
      for (std::uint32_t y = 0; y < edge; ++y)
        for (std::uint32_t x = 0; x < edge; ++x) {
          const std::uint8_t* bgra = texels + (std::size_t{y} * edge + x) * 4;
          EXPECT_EQ(bgra[3], 255);
          for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::labs(static_cast<long>(bgra[2 - c]) - reference(face, y, edge, c)));
        }
    }
    EXPECT_EQ(worst, 0);
    // The top and bottom rows of a side face are the sky's and the ground's colour.
    const std::uint32_t top = CubeTexel(colours, 0, 0, 0, edge),
                        bottom = CubeTexel(colours, 4, 0, edge - 1, edge);
    EXPECT_EQ(top & 0xFFFFFF, 70u << 16 | 130u << 8 | 230u);
    EXPECT_EQ(bottom & 0xFFFFFF, 20u << 16 | 30u << 8 | 10u);
  }
}

}  // namespace
}  // namespace SceneKit
