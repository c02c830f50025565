// In-place model images (format version 3): the writer's images read back as
// the models they were written from, and agree with the same models read
// from their version-2 sections; damaged images are refused whole.

#include "src/UlkaVfx/Model/ImageModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/Vfx/ResourceLoader/ModelImageLayout.h"
#include "tests/src/UlkaVfx/Model/WrittenModel.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectModelData/StandardModelFiles.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

namespace I = Vfx::ResourceLoader::ModelImage;
namespace S = Corvane::Tools::EffectModelData;
namespace E = Corvane::Tools::EffectData;

void ExpectImageModelAsWritten(const ModelDescription& got, const ModelDescription& want) {
  ASSERT_EQ(got.vertices.size(), want.vertices.size());
  for (std::size_t i = 0; i < want.vertices.size(); ++i) {
    const ModelVertex& g = got.vertices[i];
    const ModelVertex& w = want.vertices[i];
    const float gv[] = {g.x, g.y, g.z, g.nx, g.ny, g.nz, g.u, g.v};
    const float wv[] = {w.x, w.y, w.z, w.nx, w.ny, w.nz, w.u, w.v};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(gv[k], wv[k]) << "vertex " << i << " value " << k;
  }
  EXPECT_EQ(got.indices, want.indices);
  ASSERT_EQ(got.materials.size(), want.materials.size());
  for (std::size_t i = 0; i < want.materials.size(); ++i) {
    EXPECT_EQ(got.materials[i].firstIndex, want.materials[i].firstIndex);
    EXPECT_EQ(got.materials[i].indexCount, want.materials[i].indexCount);
    EXPECT_EQ(got.materials[i].textureIndex, want.materials[i].textureIndex);
    EXPECT_EQ(got.materials[i].drawState.blendMode, want.materials[i].drawState.blendMode);
    EXPECT_EQ(got.materials[i].drawState.cullMode, want.materials[i].drawState.cullMode);
    EXPECT_EQ(got.materials[i].drawState.flags, want.materials[i].drawState.flags);
  }
  // Bounds: the box of the written vertices.
  for (int k = 0; k < 3; ++k) {
    double lo = 1e30, hi = -1e30;
    for (const ModelVertex& v : want.vertices) {
      const double p = k == 0 ? v.x : k == 1 ? v.y : v.z;
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
    EXPECT_EQ(got.boundsMinimum[k], lo);
    EXPECT_EQ(got.boundsMaximum[k], hi);
  }
}

// Both standard models, and a two-material mesh with a cull mode, flags and
// a material without a texture: the image reads back as the model written,
// and as the same model's version-2 section does.
TEST(ModelImage, WrittenImagesReadBackAsTheModelsAndTheirSections) {
  ModelDescription twoMaterials = MakeCubeModel();
  twoMaterials.materials = {twoMaterials.materials.front(), twoMaterials.materials.front()};
  twoMaterials.materials[0].indexCount = 18;
  twoMaterials.materials[1].firstIndex = 18;
  twoMaterials.materials[1].indexCount = 18;
  twoMaterials.materials[1].textureIndex = -1;
  twoMaterials.materials[1].drawState.cullMode = 2;
  twoMaterials.materials[1].drawState.blendMode = 1;
  twoMaterials.materials[1].drawState.flags = 0x20;
  const struct Case {
    const char* name;
    ModelDescription model;
  } cases[] = {{"quad", MakeQuadModel()}, {"cube", MakeCubeModel()}, {"cube in two materials", twoMaterials}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const E::ModelMesh mesh = S::MeshFromDescription(c.model, c.name);
    const std::vector<std::uint8_t> image = E::WriteModelImage(mesh);
    ModelDescription fromImage;
    std::string error;
    ASSERT_TRUE(DescribeModelData(image.data(), image.size(), 1, fromImage, &error)) << error;
    ExpectImageModelAsWritten(fromImage, c.model);
    EXPECT_EQ(fromImage.textureCount, 1u);

    const std::vector<std::uint8_t> section = E::WriteModelSection(E::MeshSection(mesh, true), false);
    ModelDescription fromSection;
    ASSERT_TRUE(DescribeModelData(section.data(), section.size(), 1, fromSection, &error)) << error;
    ExpectImageModelAsWritten(fromImage, fromSection);
  }
}

template <typename T>
void Put(std::vector<std::uint8_t>& image, std::size_t at, T value) {
  ASSERT_LE(at + sizeof value, image.size());
  std::memcpy(image.data() + at, &value, sizeof value);
}

template <typename T>
T Get(const std::vector<std::uint8_t>& image, std::size_t at) {
  T value{};
  std::memcpy(&value, image.data() + at, sizeof value);
  return value;
}

TEST(ModelImage, DamagedImagesAreRefusedWhole) {
  const E::ModelMesh mesh = S::MeshFromDescription(MakeQuadModel(), "quad");
  const std::vector<std::uint8_t> good = E::WriteModelImage(mesh);
  constexpr std::size_t a = I::kAttributeAt;
  const auto verticesAt = a + Get<std::uint32_t>(good, a + I::kVerticesAt);
  const auto indicesAt = a + Get<std::uint32_t>(good, a + I::kIndicesAt);
  const auto materialAt = a + Get<std::uint32_t>(good, a + I::kMaterialsAt);
  using Image = std::vector<std::uint8_t>;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const struct Case {
    const char* name;
    std::function<void(Image&)> damage;
    bool taken = false;
  } cases[] = {
      {"the image as written", [](Image&) {}, true},
      {"cut short of the headers", [](Image& i) { i.resize(I::kAttributeAt + I::kHeaderSize - 1); }},
      {"cut short of its arrays", [](Image& i) { i.resize(i.size() - 1); }},
      {"byte-reversed header",
       [](Image& i) {
         for (std::size_t w = 0; w < 16; w += 4) std::swap(i[w], i[w + 3]), std::swap(i[w + 1], i[w + 2]);
       }},
      {"marker not 1", [](Image& i) { Put<std::uint32_t>(i, 0, 3); }},
      {"an instance section", [](Image& i) { Put<std::uint32_t>(i, 4, 1); }},
      {"format version 4", [](Image& i) { Put<std::uint32_t>(i, 8, 4); }},
      {"byte size below the header", [](Image& i) { Put<std::uint32_t>(i, a + I::kByteSizeAt, 8); }},
      {"byte size past the data",
       [](Image& i) { Put<std::uint32_t>(i, a + I::kByteSizeAt, static_cast<std::uint32_t>(i.size())); }},
      {"no vertices", [](Image& i) { Put<std::uint32_t>(i, a + I::kVertexCountAt, 0); }},
      {"more vertices than the attribute holds",
       [](Image& i) { Put<std::uint32_t>(i, a + I::kVertexCountAt, 5); }},
      {"vertices inside the header", [](Image& i) { Put<std::uint32_t>(i, a + I::kVerticesAt, 8); }},
      {"vertex offset wrapping", [](Image& i) { Put<std::uint32_t>(i, a + I::kVerticesAt, 0xFFFFFFF0u); }},
      {"no indices", [](Image& i) { Put<std::uint32_t>(i, a + I::kIndexCountAt, 0); }},
      {"indices not whole triangles", [](Image& i) { Put<std::uint32_t>(i, a + I::kIndexCountAt, 4); }},
      {"indices past the attribute",
       [](Image& i) { Put<std::uint32_t>(i, a + I::kIndexCountAt, 0x7FFFFFFEu); }},
      {"an index past the vertices", [&](Image& i) { Put<std::uint16_t>(i, indicesAt + 2, 4); }},
      {"materials past the attribute",
       [](Image& i) { Put<std::uint32_t>(i, a + I::kMaterialCountAt, 0x10000000u); }},
      {"more textures than the file's references",
       [](Image& i) { Put<std::uint32_t>(i, a + I::kTextureCountAt, 2); }},
      {"a bound not finite", [&](Image& i) { Put<float>(i, a + I::kBoundsMaximumAt + 4, infinity); }},
      {"bounds inverted", [](Image& i) { Put<float>(i, a + I::kBoundsMinimumAt, 1.0f); }},
      {"a position not a number", [&](Image& i) { Put<float>(i, verticesAt + 4, nan); }},
      {"a texture coordinate not finite", [&](Image& i) { Put<float>(i, verticesAt + 28, -infinity); }},
      {"a material range past the indices",
       [&](Image& i) { Put<std::uint32_t>(i, materialAt + I::Material::kIndexCountAt, 9); }},
      {"a material range wrapping",
       [&](Image& i) { Put<std::uint32_t>(i, materialAt + I::Material::kFirstIndexAt, 0xFFFFFFFFu); }},
      {"a material range not whole triangles",
       [&](Image& i) { Put<std::uint32_t>(i, materialAt + I::Material::kIndexCountAt, 4); }},
      {"a material texture past the count",
       [&](Image& i) { Put<std::int32_t>(i, materialAt + I::Material::kTextureAt, 1); }},
      {"a material texture below -1",
       [&](Image& i) { Put<std::int32_t>(i, materialAt + I::Material::kTextureAt, -2); }},
      {"cull mode 3", [&](Image& i) { i[materialAt + I::Material::kCullModeAt] = 3; }},
      {"spare byte set", [&](Image& i) { i[materialAt + I::Material::kSpareAt] = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = good;
    c.damage(image);
    ModelDescription out;
    out.textureCount = 77;  // a refused image leaves the description as it was
    std::string error;
    EXPECT_EQ(DescribeModelImage(image.data(), image.size(), 1, out, &error), c.taken) << error;
    if (c.taken) continue;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(out.textureCount, 77u);
    EXPECT_TRUE(out.vertices.empty());
  }
  ModelDescription out;
  EXPECT_FALSE(DescribeModelImage(nullptr, 100, 1, out));
  EXPECT_FALSE(DescribeModelData(nullptr, 100, 1, out));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
