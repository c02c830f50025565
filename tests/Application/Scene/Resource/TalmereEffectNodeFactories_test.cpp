#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace AR = Application::Scene::Vfx::Vek::Resource;
namespace Type = Application::Scene::ResourceType;
namespace W = Corvane::Tools::EffectData;

const std::uint32_t kEffectTags[] = {Type::kEffectTexture, Type::kEffectModel, Type::kEffect,
                                     Type::kEffectLeaf, Type::kEffectLeafInstance};

// The world's effect factories: registered under the five tags, they hand
// every node to the world's reference, which finds nodes in its own list
// first; a leaf table written after its effect is built through them.
TEST(TalmereEffectNodeFactories, RegisteredFactoriesHandNodesToTheReference) {
  auto manager = std::make_unique<Vek::Manager>(nullptr);
  Vek::Context* context = manager->CreateDefaultContext();
  context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
  Vek::Effect::Install(*context);
  auto exManager = std::make_unique<Vek::ExResource::ExResourceManager>(*context);
  exManager->SetImmediate(true);
  auto reference = std::make_unique<AR::TalmereBaseReferenceResource>(*exManager);
  ASSERT_EQ(AR::RegisterEffectNodeFactories(reference.get()), AR::kEffectNodeFactoryCount);
  Res::ResourceManager* registry = Res::ResourceManager::GetInstance();
  for (std::uint32_t tag : kEffectTags) EXPECT_NE(registry->GetFactory(tag), nullptr);

  const auto effect = W::WriteEffectFile({"fx", W::WriteInstanceRecord(W::SampleEffect()), {}, 0});
  const auto leaf = W::WriteLeafFile({"tbl", 8, {{W::LeafItemId(1), "fx", {}}}});
  Res::ResourceNode* nodes[2] = {};
  ASSERT_TRUE(registry->GetFactory(Type::kEffect)
                  ->Create(&nodes[0], Type::kEffect, "fx", effect.data(),
                           static_cast<std::uint32_t>(effect.size()), nullptr));
  ASSERT_TRUE(registry->GetFactory(Type::kEffectLeaf)
                  ->Create(&nodes[1], Type::kEffectLeaf, "tbl", leaf.data(),
                           static_cast<std::uint32_t>(leaf.size()), nullptr));
  EXPECT_EQ(reference->GetResourceCount(), 2);
  EXPECT_EQ(reference->FindResource(Type::kEffect, Vek::ExResource::ResourceId::FromText("fx")), nodes[0]);
  auto* table =
      static_cast<YORB::Ulka::Engine::UlkaVfx::Vek::Resource::BaseResourceSgnode*>(nodes[1])->GetExResource();
  EXPECT_TRUE(table->IsBuilt());

  // The graph's roots are searched after the list.
  Application::Scene::TalmereResourceSceneGraph graph;
  reference->SetGraph(&graph);
  reference->SetGraph(nullptr);  // keeps the graph
  EXPECT_EQ(reference->FindResource(Type::kEffect, Vek::ExResource::ResourceId::FromText("none")), nullptr);

  for (std::uint32_t tag : kEffectTags) Res::ResourceFactory::RegisterNodeFactory(tag, nullptr);
  reference.reset();
  manager.reset();
  exManager.reset();
}

}  // namespace
