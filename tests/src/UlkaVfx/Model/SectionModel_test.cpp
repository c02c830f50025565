// Model files written from the renderer's standard models come back, through
// the section loader and the section adapter, as the same model: in both
// section byte orders and both vertex layouts.

#include "src/UlkaVfx/Model/SectionModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "src/UlkaVfx/Model/StandardModels.h"
#include "tests/src/UlkaVfx/Model/WrittenModel.h"
#include "tools/EffectModelData/StandardModelFiles.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

namespace S = Corvane::Tools::EffectModelData;
namespace W = Corvane::Tools::EffectData;

void ExpectSameModel(const ModelDescription& got, const ModelDescription& want) {
  ASSERT_EQ(got.vertices.size(), want.vertices.size());
  EXPECT_EQ(
      std::memcmp(got.vertices.data(), want.vertices.data(), want.vertices.size() * sizeof(ModelVertex)), 0);
  EXPECT_EQ(got.indices, want.indices);
  ASSERT_EQ(got.materials.size(), want.materials.size());
  for (std::size_t m = 0; m < want.materials.size(); ++m) {
    EXPECT_EQ(got.materials[m].firstIndex, want.materials[m].firstIndex);
    EXPECT_EQ(got.materials[m].indexCount, want.materials[m].indexCount);
    EXPECT_EQ(got.materials[m].textureIndex, want.materials[m].textureIndex);
    EXPECT_EQ(got.materials[m].drawState.blendMode, want.materials[m].drawState.blendMode);
    EXPECT_EQ(got.materials[m].drawState.cullMode, want.materials[m].drawState.cullMode);
    EXPECT_EQ(got.materials[m].drawState.flags, want.materials[m].drawState.flags);
  }
  EXPECT_EQ(got.textureCount, want.textureCount);
  // Bounds: the box of the reference's vertices.
  for (int c = 0; c < 3; ++c) {
    float lo = 1e30f, hi = -1e30f;
    for (const ModelVertex& v : want.vertices) {
      const float p[3] = {v.x, v.y, v.z};
      lo = std::min(lo, p[c]);
      hi = std::max(hi, p[c]);
    }
    EXPECT_EQ(got.boundsMinimum[c], lo);
    EXPECT_EQ(got.boundsMaximum[c], hi);
  }
}

TEST(SectionModel, StandardModelFilesReadBackAsTheSameModel) {
  for (const bool cube : {false, true})
    for (const bool big : {false, true})
      for (const bool interleaved : {false, true}) {
        SCOPED_TRACE(std::string(cube ? "cube" : "quad") + (big ? ", big-endian" : ", native") +
                     (interleaved ? ", interleaved" : ", planar"));
        const auto file = S::WriteStandardModelFile(cube ? S::StandardModel::Cube : S::StandardModel::Quad,
                                                    "m", "t", big, interleaved);
        ModelDescription got;
        ASSERT_TRUE(Testing::DescribeModelFile(file, got));
        ExpectSameModel(got, cube ? MakeCubeModel() : MakeQuadModel());
      }
}

// Records that do not make a drawable model are refused with a reason.
TEST(SectionModel, InconsistentRecordsRefused) {
  struct Case {
    const char* name;
    std::function<void(W::ModelSection&)> damage;
    std::uint32_t textureReferences;
    const char* reason;
  };
  const Case cases[] = {
      {"index past its stream", [](W::ModelSection& s) { s.records12[0].indices[2] = 24; }, 1, "index past"},
      {"primitive of another type", [](W::ModelSection& s) { s.records12[0].type = 5; }, 1, "triangle list"},
      {"index count not a multiple of 3", [](W::ModelSection& s) { s.records12[0].indices.pop_back(); }, 1,
       "triangle list"},
      {"primitive names a missing material", [](W::ModelSection& s) { s.records12[0].material = 1; }, 1,
       "does not exist"},
      {"primitive names a missing stream", [](W::ModelSection& s) { s.records12[0].stream = 1; }, 1,
       "does not exist"},
      {"texture slot past the references", [](W::ModelSection&) {}, 0, "texture slot"},
      {"slots of a missing material", [](W::ModelSection& s) { s.records13[0].material = 3; }, 1,
       "does not exist"},
      {"stream without positions", [](W::ModelSection& s) { s.records11[0].elements[0].usage = 3; }, 1,
       "positions"},
      {"node names a missing primitive",
       [](W::ModelSection& s) {
         s.records9[0].indices = {0, 1};
       },
       1, "primitive"},
      {"stride beyond the device's", [](W::ModelSection& s) { s.records11[0].stride = 256; }, 1, "stride"},
      {"node with a missing parent", [](W::ModelSection& s) { s.records9[0].half = 4; }, 1, "parent"},
  };
  for (const bool interleaved : {false, true})
    for (const Case& c : cases) {
      if (interleaved && std::string(c.name) == "stride beyond the device's")
        continue;  // the loader refuses it
      SCOPED_TRACE(std::string(c.name) + (interleaved ? ", interleaved" : ", planar"));
      W::ModelSection section = W::MeshSection(S::MeshFromDescription(MakeCubeModel(), "cube"), interleaved);
      c.damage(section);
      auto bytes = W::WriteModelSection(section, false);
      std::string error;
      auto block = Vfx::ResourceLoader::Model::LoadFromMemory(bytes.data(), bytes.size(), 0, &error);
      ASSERT_NE(block, nullptr) << error;
      ModelDescription out;
      EXPECT_FALSE(DescribeModelSection(*block, c.textureReferences, out, &error));
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A planar stream claiming more rows than its position array holds would
// size the expansion buffer from nothing the file backs: refused.
TEST(SectionModel, PlanarRowsBeyondThePositionsRefused) {
  W::ModelSection section = W::MeshSection(S::MeshFromDescription(MakeQuadModel(), "quad"), false);
  section.records11[0].rows = 0xFFFF;
  auto bytes = W::WriteModelSection(section, true);
  std::string error;
  auto block = Vfx::ResourceLoader::Model::LoadFromMemory(bytes.data(), bytes.size(), 0, &error);
  ASSERT_NE(block, nullptr) << error;
  ModelDescription out;
  EXPECT_FALSE(DescribeModelSection(*block, 1, out, &error));
  EXPECT_NE(error.find("more rows than its positions"), std::string::npos) << error;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
