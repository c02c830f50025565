#pragma once

// The fixture of the effect resource node tests: a manager with the engine's
// control modules, an external resource manager building at once, a
// reference whose wrapper keeps the core effect, and written files.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/UlkaVfx/Vek/EffectCreator.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceNodeFactories.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExLeafResource.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests {

using YORB::Ulka::Engine::UlkaVfx::Vek::EffectCreator;
using YORB::Ulka::Engine::UlkaVfx::Vek::ILeafTableNode;

// The engine face of a made effect: a neutral double that keeps the core
// effect it stands for (the wrappers are not part of these tests).
struct WrappedEffect : YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles::NeutralEffect {
  Vfx::Vek::Effect* core = nullptr;
  YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver* resolver = nullptr;
};
inline YORB::Ulka::Engine::Common::ISceneObject::IEffect* Wrap(
    Vfx::Vek::Effect* effect, YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver* r) {
  auto* w = new WrappedEffect;
  w->core = effect;
  w->resolver = r;
  return w;
}

// Files of one small set: effects fx0..fxN-1, a leaf table "tbl" naming them
// (item i -> fx i) and a leaf-instance table "ins" over item 0 and 1.
inline std::vector<std::uint8_t> EffectFile(const std::string& id) {
  return Corvane::Tools::EffectData::WriteEffectFile(
      {id,
       Corvane::Tools::EffectData::WriteInstanceRecord(Corvane::Tools::EffectData::SampleEffect()),
       {},
       0});
}
inline std::vector<std::uint8_t> LeafFile(int items) {
  Corvane::Tools::EffectData::LeafFile f{"tbl", 8, {}};
  for (int i = 0; i < items; ++i)
    f.items.push_back({Corvane::Tools::EffectData::LeafItemId(static_cast<std::uint32_t>(i + 1)),
                       "fx" + std::to_string(i),
                       {}});
  return Corvane::Tools::EffectData::WriteLeafFile(f);
}
inline std::vector<std::uint8_t> LeafinsFile() {
  return Corvane::Tools::EffectData::WriteLeafinsFile(
      {"ins",
       7,
       {{Corvane::Tools::EffectData::LeafinsItemId(1), "tbl", Corvane::Tools::EffectData::LeafItemId(1), {}},
        {Corvane::Tools::EffectData::LeafinsItemId(2),
         "tbl",
         Corvane::Tools::EffectData::LeafItemId(2),
         {}}}});
}

// An application-like factory: the node goes to the reference that made it.
template <class Node>
struct HoldingFactory : Factory::EffectNodeFactory<Node> {
  using Factory::EffectNodeFactory<Node>::EffectNodeFactory;
  void OnNodeCreated(Node* node) override {
    this->GetReference()->AddResource(node, this->GetReference()->GetResourceCount());
  }
};

struct Resources : ::testing::Test {
  Resources() {
    manager = std::make_unique<Vfx::Vek::Manager>(nullptr);
    context = manager->CreateDefaultContext();
    context->SetControlModuleTable(Vfx::VekControl::Controls::EngineControlModuleTable());
    Vfx::Vek::Effect::Install(*context);
    exManager = std::make_unique<Vfx::Vek::ExResource::ExResourceManager>(*context, [this] { return ++now; });
    exManager->SetImmediate(true);
    reference = std::make_unique<Resource::UlkaResourceReference>(*exManager);
    reference->SetEffectWrapper(&Wrap);
  }
  ~Resources() override {
    for (auto* e : made) delete e;
    // Resources go first, then the context's effects, then what they kept.
    reference.reset();
    manager.reset();
    exManager.reset();
  }
  template <class Node>
  Node* Make(const std::vector<std::uint8_t>& bytes, const char* name = "n") {
    HoldingFactory<Node> factory(reference.get());
    Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    EXPECT_TRUE(
        factory.Create(&node, 0, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
    return static_cast<Node*>(node);
  }
  WrappedEffect* Keep(YORB::Ulka::Engine::Common::ISceneObject::IEffect* e) {
    auto* w = static_cast<WrappedEffect*>(e);
    if (w != nullptr) made.push_back(w);
    return w;
  }
  template <class T>
  static T* As(Resource::BaseResourceSgnode* node) {
    return static_cast<T*>(node->GetExResource());
  }

  std::int64_t now = 0;
  std::unique_ptr<Vfx::Vek::Manager> manager;
  Vfx::Vek::Context* context = nullptr;
  std::unique_ptr<Vfx::Vek::ExResource::ExResourceManager> exManager;
  std::unique_ptr<Resource::UlkaResourceReference> reference;
  std::vector<WrappedEffect*> made;
};

struct Creator : EffectCreator {};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::EffectResourceTests
