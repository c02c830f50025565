// A written model file through its node and external resource: the section
// the resource indexed becomes the renderer's model, equal to the model it
// was written from, whatever the byte order of the file and of its section.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/UlkaVfx/Model/StandardModels.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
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

}  // namespace
