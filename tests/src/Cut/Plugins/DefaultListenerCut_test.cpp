// Cuts played with the engine's default listeners (the listener set's
// holder) in a world of real scene objects and a real draw environment.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClipHarness.h"
#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Plugins/Light/CutLightCounters.h"
#include "src/Cut/Plugins/Registry/LibraryClipRegistry.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "tools/CutData/LibraryClipRecords.h"

namespace {

namespace CutPlayer = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Math = YORB::Ulka::Engine::Math;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace L = YORB::Ulka::Engine::Cut::Listeners;
namespace Records = CutDataFiles::LibraryClips;

// A world whose actor container makes real actors (logging each) and whose
// draw manager hands out one draw environment.
class LitWorld : public SO::IWorld, public SO::IActorContainer, public SO::IDrawManager {
 public:
  SO::IActorContainer* GetActorContainer() override { return this; }
  SO::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  SO::ICameraContainer* GetCameraContainer() override { return nullptr; }
  YORB::Ulka::Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return nullptr;
  }
  SO::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  SO::IDrawManager* GetDrawManager() override { return this; }
  SO::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  SO::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  SO::Actor* CreateActor(const char* name, std::int32_t kind) override {
    log.push_back(std::string("create ") + name + " " + std::to_string(kind));
    actors.push_back(std::make_unique<SO::Actor>(name, kind, nullptr));
    return actors.back().get();
  }
  void DestroyActor(SO::Actor* actor) override {
    log.push_back(std::string("destroy ") + actor->GetName());
    for (auto it = actors.begin(); it != actors.end(); ++it) {
      if (it->get() == actor) {
        actors.erase(it);
        return;
      }
    }
  }
  SO::Actor* GetActor(std::int32_t index) override { return actors[static_cast<std::size_t>(index)].get(); }
  std::int32_t GetActorCount() override { return static_cast<std::int32_t>(actors.size()); }
  SO::Actor* FindActor(const char*) override { return nullptr; }
  SO::IWorld* GetWorld() override { return this; }
  SO::ModelObjectContainer* GetModelObjectContainer() override { return nullptr; }
  void AddActor(SO::Actor*) override {}
  void RemoveActor(SO::Actor*) override {}

  void RegisterNode(SO::IModelNode*) override {}
  void UnregisterNode(SO::IModelNode*) override {}
  std::uintptr_t GetDrawEnvironment() override { return reinterpret_cast<std::uintptr_t>(&environment); }
  void SetView(const Math::Matrix&) override {}
  void ClearLayers() override {}
  void AddRule(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void AddLayer(const char*, std::uint8_t) override {}
  std::int32_t GetLayerCount() const override { return 0; }
  void SetLayerSwitches(std::int32_t, const LayerSwitches&) override {}
  void SetLayerActive(std::int32_t, bool) override {}
  std::int32_t FindLayer(const char*) const override { return -1; }
  std::int32_t CountActiveItems() const override { return 0; }

  Renderer::DrawEnv environment{false};
  std::vector<std::unique_ptr<SO::Actor>> actors;
  std::vector<std::string> log;
};

// The renderer side of the light objects: one light node, which every light
// object holds in its light list.
class LightObjects : public L::ILightServices {
 public:
  LightObjects() {
    node.SetCategory(kPreset);
    node.SetIntensity(2.5f);
    list.AddLight(&node, false);
  }
  P::ResourceNode* CreateLightResource(const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid& id,
                                       const char* name, YORB::Ulka::Engine::Memory::Alternative::IHandle*,
                                       std::int32_t value, P::ResourceNode*) override {
    resources.push_back(std::string(name) + " " + std::to_string(value) + " " +
                        reinterpret_cast<const char*>(id.bytes));
    return nullptr;  // the light object is made without a model
  }
  P::LightSet* GetRenderLight(P::SceneObject* light) override {
    asked.push_back(light != nullptr ? light->GetName() : "none");
    return &list;
  }
  bool EnableLight(P::SceneObject*, bool on) override {
    enabled.push_back(on);
    return true;
  }
  static constexpr std::uint8_t kPreset = 9;
  Renderer::LightNode node;
  Renderer::LightSet list;
  std::vector<std::string> resources, asked;
  std::vector<bool> enabled;
};

class DefaultListenerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    P::CutLightCounters::Reset();
    player_ = std::make_unique<CutPlayer::CutScenePlayer>();
    ASSERT_TRUE(player_->Initialize(&world_, 0));
    frameRate_.SetFrameRate(kRate);
    player_->SetFrameRateSource(&frameRate_);
    standIn_ = std::make_unique<SO::Actor>("stand-in", 1, nullptr);
    SceneObjectStandIn() = standIn_.get();
    player_->GetActorFactory()->Regist("SceneActor", &Sch::CreateActor<SceneActor>);
    P::RegisterLibraryClips(*player_->GetClipFactory());
    set_.Create();
    set_.GetLightListener()->SetServices(&lights_);
    auto* holder = new P::ClipListenerHolder();
    set_.FillHolder(*holder);
    auto* holders = new Sch::ClipListenerHolderContainer();
    holders->SetDefault(holder);
    player_->SetClipListenerHolderContainer(holders);
  }
  void TearDown() override {
    player_->Finalize();
    player_.reset();
    SceneObjectStandIn() = nullptr;
    standIn_.reset();
  }
  CutPlayer::CutSceneObject* Start(const CutDataFiles::CutFileWriter& writer) {
    bytes_.push_back(writer.Build());
    Sch::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    EXPECT_TRUE(factory.Create(&node, Sch::kTypeCutScene, "cut", bytes_.back().data(),
                               static_cast<std::uint32_t>(bytes_.back().size()), nullptr));
    nodes_.emplace_back(dynamic_cast<Sch::CutDataResourceNode*>(node));
    CutPlayer::CutSceneObject* cut = player_->CreateCutSceneObject(nodes_.back().Get(), 1);
    if (cut != nullptr) cut->Play();
    return cut;
  }
  void Frame(int count) {
    for (int i = 0; i < count; ++i) {
      std::int64_t ticks = kFrameTicks;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }
  Renderer::LightEnv& Lights() { return *world_.environment.GetLightEnv(); }

  LitWorld world_;
  LightObjects lights_;
  L::ListenerInstances set_;

 private:
  Sch::FixedFrameRate frameRate_;
  std::unique_ptr<SO::Actor> standIn_;
  std::unique_ptr<CutPlayer::CutScenePlayer> player_;
  std::vector<Bytes> bytes_;
  std::vector<Held<Sch::CutDataResourceNode>> nodes_;
};

TEST_F(DefaultListenerCut, AnAddedLightJoinsGroupOneOfTheCurrentDrawEnvironmentWhileItsClipRuns) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::uint32_t inGroup;  // lights in slot 1 while the clip runs
    std::uint8_t category;  // the light's category then
  };
  const Case cases[] = {
      {"kind 0: mode 0 keeps the category", 0, 1, LightObjects::kPreset},
      {"kind 1: mode 2", 1, 1, 2},
      {"kind 2: mode 1", 2, 1, 1},
      {"kind 3: the attach actor's model lights instead", 3, 0, LightObjects::kPreset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    world_.log.clear();
    lights_.node.SetCategory(LightObjects::kPreset);
    lights_.resources.clear();
    lights_.enabled.clear();
    SetUp();
    CutDataFiles::CutFileWriter writer =
        OneClipCut("LightAddClip", 0, Records::LightAddRecord(3 * kFrameTicks, c.kind, 0, 0, kBoundActor),
                   10 * kFrameTicks, 0, kBoundActor);
    writer.lights = {Records::TableEntry("cut_light_a", Bytes(16, 1)),
                     Records::TableEntry("light_a_motion", Bytes(16, 2))};
    ASSERT_NE(Start(writer), nullptr);
    Frame(2);
    // The light object is an actor of the light kind in the world.
    ASSERT_FALSE(world_.log.empty());
    EXPECT_EQ(world_.log[0], "create LightAddClip0 6");
    EXPECT_EQ(lights_.enabled, std::vector<bool>{false});
    // Its resource was asked for under the id of its name.
    ASSERT_EQ(lights_.resources.size(), 1u);
    EXPECT_EQ(lights_.resources[0], "cut_light_a 16 cut_light_a");
    ASSERT_EQ(Lights().GetLightCount(1), c.inGroup);
    if (c.inGroup == 1) {
      EXPECT_EQ(Lights().GetLight(1, 0), &lights_.node);
    }
    EXPECT_EQ(lights_.node.GetCategory(), c.category);
    EXPECT_EQ(lights_.node.GetIntensity(), 2.5f);
    for (int slot = 0; slot < Renderer::LightEnv::kSlotCount; ++slot) {
      if (slot != 1) {
        EXPECT_EQ(Lights().GetLightCount(slot), 0u) << slot;
      }
    }
    Frame(12);
    // After the clip: out of the group and the light object is gone.
    EXPECT_EQ(Lights().GetLightCount(1), 0u);
    EXPECT_EQ(world_.log.back(), "destroy LightAddClip0");
    EXPECT_TRUE(world_.actors.empty());
  }
}

}  // namespace
