// The scene world's construction (collision pairs, draw layers, logo request
// states, the plugged-in resource graph and creators) and its frame order.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "../Actor/RecordingActor.h"
#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/CutManagerInterface.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Application/Scene/World/SceneWorldPhysics.h"
#include "Application/Scene/World/WorldDrawLayers.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "tests/support/FrameUnitSteps.h"

namespace SceneActorTest = Application::Scene::Actor::SceneActorTest;

namespace {

using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TalmereWorldSetup;
using Application::Scene::World::LogoTextureRequests;
using Application::Scene::World::WorldPhysics;

TEST(WorldPhysics, OnlyTheWorldsPairsCollide) {
  TalmereWorld world;
  WorldPhysics* physics = world.GetPhysics();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(world.GetPhysicsScene(), physics);
  const std::set<std::pair<std::uint32_t, std::uint32_t>> pairs = {
      {6, 1}, {6, 2}, {6, 5}, {6, 16}, {7, 1}, {7, 2}, {7, 5}, {7, 16}, {30, 1}, {30, 16}};
  for (std::uint32_t a = 0; a < WorldPhysics::kGroupCount; ++a) {
    for (std::uint32_t b = 0; b < WorldPhysics::kGroupCount; ++b) {
      const bool expected = pairs.count({a, b}) != 0 || pairs.count({b, a}) != 0;
      EXPECT_EQ(physics->Collides(a, b), expected) << a << " with " << b;
    }
  }
  EXPECT_EQ(physics->GetCollisionMask(30), (1u << 1) | (1u << 16));
  EXPECT_FALSE(physics->Collides(6, 40));
  EXPECT_FLOAT_EQ(physics->GetGravity()[1], -15.0f);
  EXPECT_FLOAT_EQ(physics->GetTimeStep(), 0.033333335f);
}

TEST(WorldDrawLayers, NineLayersWithTheirSwitchesAndRules) {
  namespace DL = YORB::Ulka::Engine::Fw::SceneObject::DrawLayer;
  const DL::DrawLayerTable& table = Application::Scene::World::GetWorldDrawLayerTable();
  ASSERT_EQ(table.layerCount, 9);
  ASSERT_EQ(table.ruleCount, 9);
  struct Row {
    const char* name;
    int b, c, d, e;
  };
  const Row rows[] = {{"SKY", 0, 0, 0, 0},    {"WTR", 0, 0, 0, 0}, {"BGLOW", 1, 0, 0, 0},
                      {"EFFLOW", 0, 0, 0, 0}, {"BG", 1, 1, 1, 0},  {"CHR", 0, 1, 1, 1},
                      {"WATER", 0, 1, 1, 0},  {"EFF", 0, 0, 1, 0}, {"EFFCAM", 0, 0, 1, 0}};
  for (int i = 0; i < 9; ++i) {
    const DL::DrawLayerRecord& layer = *table.layers[i];
    EXPECT_STREQ(layer.name, rows[i].name);
    EXPECT_EQ(layer.id, i);
    EXPECT_EQ(layer.group, 0);
    EXPECT_EQ(layer.switchAOff, 0);
    EXPECT_EQ(layer.switchB, rows[i].b) << rows[i].name;
    EXPECT_EQ(layer.switchC, rows[i].c) << rows[i].name;
    EXPECT_EQ(layer.switchD, rows[i].d) << rows[i].name;
    EXPECT_EQ(layer.switchE, rows[i].e) << rows[i].name;
    EXPECT_EQ(layer.viewMask, 1u);
  }
  const std::uint8_t rules[9][4] = {{9, 8, 2, 1}, {9, 8, 3, 0}, {9, 8, 2, 1}, {9, 8, 0, 0}, {9, 8, 2, 1},
                                    {9, 8, 0, 0}, {9, 8, 2, 1}, {9, 8, 0, 0}, {9, 8, 0, 0}};
  for (int i = 0; i < 9; ++i) {
    const DL::DrawLayerRule& rule = *table.rules[i];
    EXPECT_EQ((std::vector<int>{rule.b0, rule.b1, rule.b2, rule.b3}),
              (std::vector<int>{rules[i][0], rules[i][1], rules[i][2], rules[i][3]}));
  }
  TalmereWorld world;
  EXPECT_EQ(world.GetDrawLayerManager()->GetLayerCount(), 9);
}

class Textures : public Application::Scene::World::ILogoTextureSource {
 public:
  void RequestTexture(const char* path) override { requested.emplace_back(path); }
  bool IsTextureLoaded(const char* path) const override { return loaded.count(path) != 0; }
  std::vector<std::string> requested;
  std::set<std::string> loaded;
};

TEST(LogoTextureRequests, ARequestLoadsOnceAndIsReadyWhenEveryTextureHasLoaded) {
  LogoTextureRequests logos;
  Textures textures;
  logos.Update(textures);
  EXPECT_TRUE(textures.requested.empty()) << "idle words ask for nothing";
  logos.Request(LogoTextureRequests::kLogoSet);
  logos.Request(LogoTextureRequests::kRating);
  logos.Update(textures);
  ASSERT_EQ(textures.requested.size(), 16u);
  EXPECT_EQ(textures.requested[0], "/client/tovi/system/common/yorblogo/YorbLogoPhaseHd_0.win32.gtex");
  EXPECT_EQ(textures.requested[14], "/client/tovi/system/common/yorblogo/YorbLogoPhaseHd_14.win32.gtex");
  EXPECT_EQ(textures.requested[15], LogoTextureRequests::kRatingPath);
  EXPECT_EQ(logos.GetState(LogoTextureRequests::kLogoSet), LogoTextureRequests::kLoading);
  for (std::size_t i = 0; i < 14; ++i) textures.loaded.insert(textures.requested[i]);
  logos.Update(textures);
  EXPECT_EQ(textures.requested.size(), 16u) << "requested once";
  EXPECT_EQ(logos.GetState(LogoTextureRequests::kLogoSet), LogoTextureRequests::kLoading) << "14 of 15";
  EXPECT_EQ(logos.GetState(LogoTextureRequests::kRating), LogoTextureRequests::kLoading);
  textures.loaded.insert(textures.requested[14]);
  textures.loaded.insert(textures.requested[15]);
  logos.Update(textures);
  EXPECT_EQ(logos.GetState(LogoTextureRequests::kLogoSet), LogoTextureRequests::kReady);
  EXPECT_EQ(logos.GetState(LogoTextureRequests::kRating), LogoTextureRequests::kReady);
}

TEST(TalmereWorld, TheResourceGraphAndCreatorsArePluggedInThroughTheSetup) {
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  SceneActorTest::HookLog log;
  SO::ResourceSceneGraph* made = nullptr;
  int factoryCalls = 0;
  TalmereWorldSetup setup;
  setup.makeResourceSceneGraph = [&made](TalmereWorld&) -> SO::IResourceSceneGraph* {
    made = new SO::ResourceSceneGraph();
    return made;
  };
  setup.registerNodeFactories = [&](TalmereWorld& world) {
    ++factoryCalls;
    EXPECT_EQ(world.GetResourceSceneGraph(), made) << "the graph exists first";
  };
  setup.registerCreators = [&log](TalmereWorld&, SceneActorTest::TalmereActorFactory& factory) {
    SceneActorTest::RegisterRecording(factory, 24, &log);
  };
  TalmereWorld world(setup);
  EXPECT_EQ(world.GetResourceSceneGraph(), made);
  EXPECT_EQ(factoryCalls, 1);
  const std::uint32_t kind = 24;
  world.DispatchPacket(12, 0xC1000001, &kind, 4);
  EXPECT_NE(world.GetTalmereActorContainer()->FindActor(0xC1000001u), nullptr);
  const std::uint32_t cutKind = 13;
  world.DispatchPacket(12, 0xC0000005, &cutKind, 4);
  EXPECT_NE(dynamic_cast<Application::Scene::Actor::CutManagerInterface*>(world.GetSceneCutManagerActor()),
            nullptr)
      << "kind 13 has the world's stand-in until the cut manager's creator replaces it";
  EXPECT_EQ(world.GetTalmereActorContainer()->GetWorld(), &world);
}

TEST(TalmereWorld, TheScenePassesRunInTheFrameOrder) {
  SceneActorTest::HookLog log;
  TalmereWorldSetup setup;
  setup.registerCreators = [&log](TalmereWorld&, SceneActorTest::TalmereActorFactory& factory) {
    SceneActorTest::RegisterRecording(factory, 24, &log);
  };
  TalmereWorld world(setup);
  Application::Scene::ISceneWorld& scene = world;
  const std::uint32_t kind = 24;
  scene.DispatchPacket(12, 0xC1000001, &kind, 4);
  scene.DispatchPacket(6, 0xC1000001, nullptr, 0);    // dropped by the world
  scene.DispatchPacket(278, 0xC1000001, nullptr, 0);  // dropped by the world
  log.Take();
  // The scene thread's calls in one frame.
  scene.DrawOverlay();
  scene.DrawFinalOverlay();
  scene.TickStep(9000, true);
  scene.Update(TestSupport::FrameUnitStep(1.0f));
  scene.ResetPhysics();
  scene.ModifyJoint();
  scene.PreStep();
  scene.DispatchPacket(13, 0xC1000001, nullptr, 0);
  scene.FrameStep();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"24--1056964607:draw3d", "24--1056964607:draw",
                                                  "24--1056964607:tick9000", "24--1056964607:update",
                                                  "24--1056964607:resetPhysics", "24--1056964607:modifyJoint",
                                                  "24--1056964607:updateEnd"}));
  EXPECT_EQ(log.destroyed.size(), 1u) << "deleted at the frame step";
}

// Records what reaches the main thread.
class CountingSink final : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void*, std::uint32_t) override {
    codes.push_back(code);
    return true;
  }
  std::vector<std::int32_t> codes;
};

// At the program's end the main module (and every receiver it owns) is freed
// while the scene thread still runs its last updates: an actor that was
// given a sink of its own must stop using it once the world hears the module
// left, as the world's own link does; before any module was set it sends.
TEST(TalmereWorld, AnActorsOwnSinkIsDroppedOnceTheMainModuleLeft) {
  SceneActorTest::HookLog log;
  CountingSink worldSink;
  TalmereWorldSetup setup;
  setup.mainLink = &worldSink;
  setup.registerCreators = [&log](TalmereWorld&, SceneActorTest::TalmereActorFactory& factory) {
    SceneActorTest::RegisterRecording(factory, 24, &log);
  };
  TalmereWorld world(setup);
  const std::uint32_t kind = 24;
  world.DispatchPacket(12, 0xC1000001, &kind, 4);
  Application::Scene::Actor::TalmereActor* actor = world.GetTalmereActorContainer()->FindActor(0xC1000001u);
  ASSERT_NE(actor, nullptr);
  CountingSink ownSink;
  actor->SetEventSink(&ownSink);
  // Only told apart from null, never followed.
  alignas(16) static std::byte moduleStandIn[16];
  auto* const module = reinterpret_cast<Application::Main::MainModule*>(moduleStandIn);
  const std::int32_t value = 0;
  const struct {
    const char* name;
    bool setModule;
    Application::Main::MainModule* module;
    bool sends;
  } steps[] = {
      {"no module set yet: its own sink", false, nullptr, true},
      {"no module told yet: its own sink", true, nullptr, true},
      {"a module present", true, module, true},
      {"the module left", true, nullptr, false},
      {"still gone on the next update", true, nullptr, false},
      {"a module again", true, module, true},
  };
  std::int32_t code = 0;
  std::vector<std::int32_t> expected;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.setModule) world.SetMainModule(step.module);
    ++code;
    EXPECT_EQ(actor->SendEvent(code, &value, sizeof value), step.sends);
    if (step.sends) expected.push_back(code);
  }
  EXPECT_EQ(ownSink.codes, expected);
  EXPECT_TRUE(worldSink.codes.empty()) << "the actor's own sink takes its events";
  actor->SetEventSink(nullptr);
}

}  // namespace
