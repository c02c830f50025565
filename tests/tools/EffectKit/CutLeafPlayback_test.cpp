// The scenes' leaf tables as a cut plays them: the kit's files made into the
// effects engine's resource nodes through the node factories, the leaf table
// found by its resource id and type (what a cut's "Effect" entry names), the
// cut's effect leaf bound to it, and every item the cut's effect clips ask
// for made into a real effect that emits.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/CutLeaf.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceNodeFactories.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"
#include "tools/EffectKit/EffectKit.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace {

namespace K = Corvane::Tools::EffectKit;
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace ExR = Vek::ExResource;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;
namespace UF = YORB::Ulka::Engine::UlkaVfx::Vek::Factory;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;

// The engine face of a made effect: a neutral double keeping the core effect.
struct WrappedEffect : CorvaneTestDoubles::NeutralEffect {
  Vek::Effect* core = nullptr;
};
ISO::IEffect* Wrap(Vek::Effect* effect, YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver*) {
  auto* w = new WrappedEffect;
  w->core = effect;
  return w;
}

// As the application's factories do: the node goes to the reference.
template <class Node>
struct HoldingFactory : UF::EffectNodeFactory<Node> {
  using UF::EffectNodeFactory<Node>::EffectNodeFactory;
  void OnNodeCreated(Node* node) override {
    this->GetReference()->AddResource(node, this->GetReference()->GetResourceCount());
  }
};

struct CutLeafPlayback : ::testing::Test {
  CutLeafPlayback() {
    manager = std::make_unique<Vek::Manager>(nullptr);
    context = manager->CreateDefaultContext();
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    Vek::Effect::Install(*context);
    resources = std::make_unique<ExR::ExResourceManager>(*context);
    resources->SetImmediate(true);
    reference = std::make_unique<UR::UlkaResourceReference>(*resources);
    reference->SetEffectWrapper(&Wrap);
  }
  ~CutLeafPlayback() override {
    for (auto* e : made) delete e;
    reference.reset();
    manager.reset();
    resources.reset();
  }
  template <class Node>
  void Make(const std::vector<std::uint8_t>& bytes) {
    HoldingFactory<Node> factory(reference.get());
    Res::ResourceNode* node = nullptr;
    ASSERT_TRUE(
        factory.Create(&node, 0, "kit", bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
  }
  void Frame() {
    const std::int64_t ticks = K::kTicksPerFrame;
    manager->UpdateRoot(ticks);
    manager->UpdateGraph();
    manager->UpdateLate();
    manager->Settle();
  }

  std::unique_ptr<Vek::Manager> manager;
  Vek::Context* context = nullptr;
  std::unique_ptr<ExR::ExResourceManager> resources;
  std::unique_ptr<UR::UlkaResourceReference> reference;
  std::vector<WrappedEffect*> made;
};

TEST_F(CutLeafPlayback, EveryItemOfTheScenesTablesPlaysThroughTheCutsEffectLeaf) {
  K::KitOptions options;
  options.textureSize = 16;
  options.emitSeconds = 2;
  const auto files = K::WriteEffectKit(options, nullptr);
  // Arrival order as files come: leaf tables and effects before what they name.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    switch (K::FindRow(it->fileId)->kind) {
      case K::KitKind::kLeafTable:
        Make<UR::LeafResourceSgnode>(it->bytes);
        break;
      case K::KitKind::kEffect:
        Make<UR::EffectResourceSgnode>(it->bytes);
        break;
      case K::KitKind::kModel:
        Make<UR::ModelResourceSgnode>(it->bytes);
        break;
      case K::KitKind::kTexture:
        Make<UR::TextureResourceSgnode>(it->bytes);
        break;
    }
  }
  EXPECT_EQ(reference->GetResourceCount(), static_cast<std::int32_t>(files.size()));
  for (const std::uint32_t leafFile : {K::kCampLeafFile, K::kHallLeafFile}) {
    const char* id = K::FindRow(leafFile)->id;
    SCOPED_TRACE(id);
    Res::ResourceNode* node = reference->FindResource(ExR::kTagLeaf, ExR::ResourceId::FromText(id));
    ASSERT_NE(node, nullptr);
    YORB::Ulka::Engine::Cut::Scheduler::CutLeaf cutLeaf(nullptr);
    cutLeaf.Initialize(dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Vek::ILeafTableNode*>(node));
    for (const K::LeafItemRow& item : K::LeafItems()) {
      if (item.leafFile != leafFile) continue;
      SCOPED_TRACE(K::FindRow(item.effectFile)->id);
      auto* effect = static_cast<WrappedEffect*>(cutLeaf.CreateEffect(static_cast<std::int32_t>(item.item)));
      ASSERT_NE(effect, nullptr);
      made.push_back(effect);
      effect->core->Play();
      for (int f = 0; f < 30; ++f) Frame();
      EXPECT_GT(effect->core->CountUnits(), 1u);
      effect->core->Kill();
      Frame();
    }
    EXPECT_EQ(cutLeaf.CreateEffect(77), nullptr);
  }
}

}  // namespace
