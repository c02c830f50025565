// A written model file through its node and external resource: the section
// the resource indexed becomes the renderer's model, equal to the model it
// was written from, whatever the byte order of the file and of its section.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "src/UlkaVfx/Model/ImageModel.h"
#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/ResourceLoader/ModelImageLayout.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectModelData/StandardModelFiles.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace M = YORB::Ulka::Engine::UlkaVfx::Model;
namespace ExR = Vek::ExResource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace S = Corvane::Tools::EffectModelData;

TEST(ModelNodeSection, WrittenModelFilesBecomeTheRenderersModel) {
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  auto exManager = std::make_unique<ExR::ExResourceManager>(*context);
  exManager->SetImmediate(true);
  auto reference = std::make_unique<UR::UlkaResourceReference>(*exManager);
  for (const bool cube : {false, true})
    for (const bool bigFile : {false, true})
      for (const bool bigSection : {false, true}) {
        SCOPED_TRACE(std::string(cube ? "cube" : "quad") + (bigFile ? ", big-endian file" : ", native file") +
                     (bigSection ? ", big-endian section" : ", native section"));
        auto file = S::WriteStandardModelFile(cube ? S::StandardModel::Cube : S::StandardModel::Quad, "mdl",
                                              "tex", bigSection, cube);
        if (bigFile) file = Corvane::Tools::EffectData::ToBigEndian(file);
        ASSERT_FALSE(file.empty());
        SG::Held<UR::ModelResourceSgnode> node(new UR::ModelResourceSgnode(
            "m", file.data(), static_cast<std::uint32_t>(file.size()), reference.get()));
        node->RequestProcess();
        auto* resource = static_cast<ExR::ExModelResource*>(node->GetExResource());
        ASSERT_NE(resource, nullptr);
        ASSERT_FALSE(resource->IsPlaceholder()) << resource->GetLoadError();
        ASSERT_EQ(resource->References().size(), 1u);
        M::ModelDescription got;
        std::string error;
        ASSERT_TRUE(M::DescribeModelSection(*resource->GetModel(), 1, got, &error)) << error;
        const M::ModelDescription want = cube ? M::MakeCubeModel() : M::MakeQuadModel();
        ASSERT_EQ(got.vertices.size(), want.vertices.size());
        EXPECT_EQ(0, std::memcmp(got.vertices.data(), want.vertices.data(),
                                 want.vertices.size() * sizeof(M::ModelVertex)));
        EXPECT_EQ(got.indices, want.indices);
        ASSERT_EQ(got.materials.size(), 1u);
        EXPECT_EQ(got.materials[0].textureIndex, 0);
      }
  reference.reset();
  manager.reset();
  exManager.reset();
}

// A model file holding an in-place image (format version 3) is accepted by
// its resource, which checks the image's frame (native order, model kind,
// version 3, the attribute's byte size within the data): the data handed
// on is the image as written and describes the quad it was written from. A
// frame it refuses leaves the placeholder with the refused code.
TEST(ModelNodeSection, InPlaceModelImagesAreAcceptedByTheirFrame) {
  namespace I = YORB::Ulka::Engine::Vfx::ResourceLoader::ModelImage;
  namespace W = Corvane::Tools::EffectData;
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  auto exManager = std::make_unique<ExR::ExResourceManager>(*context);
  exManager->SetImmediate(true);
  auto reference = std::make_unique<UR::UlkaResourceReference>(*exManager);
  const std::vector<std::uint8_t> image =
      W::WriteModelImage(S::MeshFromDescription(M::MakeQuadModel(), "quad"));
  ASSERT_GT(image.size(), I::kAttributeAt + I::kHeaderSize);
  auto word = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
  };
  const auto size = static_cast<std::uint32_t>(image.size());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    bool accepted;
  };
  const Case cases[] = {
      {"as written", image, true},
      {"byte-reversed header", word(image, 0, 0x01000000u), false},
      {"version 4", word(image, 8, 4), false},
      {"instance section kind", word(image, 4, 1), false},
      {"cut inside the attribute header", std::vector<std::uint8_t>(image.begin(), image.begin() + 40),
       false},
      {"attribute size past the data", word(image, I::kAttributeAt + I::kByteSizeAt, size), false},
      {"attribute size below its header", word(image, I::kAttributeAt + I::kByteSizeAt, 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = W::WriteModelFile({"img", c.data}, {{"tex", "vtex"}});
    SG::Held<UR::ModelResourceSgnode> node(new UR::ModelResourceSgnode(
        "m", file.data(), static_cast<std::uint32_t>(file.size()), reference.get()));
    node->RequestProcess();
    auto* resource = static_cast<ExR::ExModelResource*>(node->GetExResource());
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->IsPlaceholder(), !c.accepted) << resource->GetLoadError();
    EXPECT_EQ(resource->IsInPlaceImage(), c.accepted);
    EXPECT_EQ(resource->GetModel(), nullptr);  // no section index for an image
    if (!c.accepted) {
      EXPECT_EQ(resource->GetResult(), ExR::ExModelResource::kRefused);
      EXPECT_EQ(resource->GetModelData().Size(), 0u);
      continue;
    }
    const auto data = resource->GetModelData();
    ASSERT_EQ(data.Size(), image.size());
    EXPECT_EQ(0, std::memcmp(data.Base(), image.data(), image.size()));
    M::ModelDescription got;
    std::string error;
    ASSERT_TRUE(
        M::DescribeModelData(reinterpret_cast<const std::uint8_t*>(data.Base()), data.Size(), 1, got, &error))
        << error;
    EXPECT_EQ(got.indices, M::MakeQuadModel().indices);
  }
  reference.reset();
  manager.reset();
  exManager.reset();
}

}  // namespace
