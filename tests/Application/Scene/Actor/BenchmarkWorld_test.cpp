// The benchmark path's scene world (a TalmereWorld): the actor made by the
// element's packet, the element's events passed on, and a run without cut
// scheduler that ends by itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "BenchmarkDoubles.h"
#include "tests/support/FrameUnitSteps.h"

namespace BenchmarkTest = Application::Scene::Actor::BenchmarkTest;

namespace {

using Application::Misc::BenchmarkManagerCommand;
using Application::Scene::Actor::BenchmarkManagerActor;
using Application::Scene::Actor::BenchmarkState;
using Application::Scene::Actor::BenchmarkWorld;
using Application::Scene::Actor::BenchmarkWorldSettings;
using Application::Scene::Actor::TalmereWorld;

constexpr std::uint32_t kId = BenchmarkManagerCommand::kElementId;

TEST(BenchmarkWorldTest, TheCreatePacketMakesOneActorAndEventsReachIt) {
  BenchmarkTest::RecordingSink sink;
  BenchmarkTest::ScriptedCutManager cuts;
  BenchmarkWorldSettings settings;
  settings.events = &sink;
  settings.cutManager = &cuts;
  settings.dataRoot = Yorb::Misc::Utf8String("/nonexistent-corvane-root");
  std::unique_ptr<Application::Scene::ISceneWorld> world(BenchmarkWorld::Create(&settings));
  auto* benchmark = static_cast<TalmereWorld*>(world.get());
  const std::uint32_t otherKind = 8;
  world->DispatchPacket(12, kId, &otherKind, 4);
  EXPECT_EQ(BenchmarkWorld::FindBenchmarkActor(*benchmark), nullptr);
  const std::uint32_t kind = 29;
  world->DispatchPacket(12, kId, &kind, 4);
  BenchmarkManagerActor* actor = BenchmarkWorld::FindBenchmarkActor(*benchmark);
  ASSERT_NE(actor, nullptr);
  world->DispatchPacket(12, kId, &kind, 4);
  EXPECT_EQ(benchmark->GetTalmereActorContainer()->GetActorMap().GetCount(), 1u)
      << "a second packet is ignored";
  EXPECT_EQ(actor->GetId(), kId);

  const std::int32_t start = 0;
  world->DispatchPacket(20 + BenchmarkManagerCommand::kStart, kId + 1, &start, 4);
  world->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(actor->GetState(), BenchmarkState::kWaitResources) << "another id's event";
  world->DispatchPacket(20 + BenchmarkManagerCommand::kStart, kId, &start, 4);
  world->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(actor->GetState(), BenchmarkState::kLoadMap);
  world->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(cuts.requests.size(), 1u);
}

TEST(BenchmarkWorldTest, ItsEngineWorldHoldsTheCutManagerActorAndTheBenchmarkActor) {
  BenchmarkTest::RecordingSink sink;
  BenchmarkWorldSettings settings;
  settings.events = &sink;
  settings.dataRoot = Yorb::Misc::Utf8String("/nonexistent-corvane-root");
  std::unique_ptr<Application::Scene::ISceneWorld> world(BenchmarkWorld::Create(&settings));
  auto* benchmark = static_cast<TalmereWorld*>(world.get());
  // The framework and the cut scheduler see an application world.
  Application::Scene::Actor::TalmereWorld* engineWorld =
      Application::Scene::Actor::TalmereWorld::From(world->GetEngineWorld());
  ASSERT_NE(engineWorld, nullptr);
  EXPECT_EQ(engineWorld, benchmark);
  Application::Scene::Actor::TalmereActorContainer* container = engineWorld->GetTalmereActorContainer();
  EXPECT_EQ(container->GetCutManagerActor(), nullptr);
  // The start-up system actor comes by packet, as the element container sends it.
  const std::uint32_t cutKind = BenchmarkWorld::kCutManagerKind;
  world->DispatchPacket(12, BenchmarkWorld::kCutManagerId, &cutKind, 4);
  ASSERT_NE(container->GetCutManagerActor(), nullptr);
  EXPECT_EQ(container->GetActorMap().FindActor(BenchmarkWorld::kCutManagerId),
            container->GetCutManagerActor());
  EXPECT_EQ(container->GetActorMap().GetCount(), 1u);
  // A proxy of a cut that is built reaches the world's cut manager actor.
  container->GetCutManagerActor()->AddProxy(4242);
  EXPECT_EQ(container->GetCutManagerActor()->GetProxies(), (std::vector<std::int32_t>{4242}));

  const std::uint32_t kind = 29;
  world->DispatchPacket(12, kId, &kind, 4);
  ASSERT_NE(BenchmarkWorld::FindBenchmarkActor(*benchmark), nullptr);
  EXPECT_EQ(container->GetActorMap().FindActor(kId), BenchmarkWorld::FindBenchmarkActor(*benchmark));
  EXPECT_EQ(container->GetActorMap().GetCount(), 2u);
  world->DispatchPacket(12, kId, &kind, 4);
  EXPECT_EQ(container->GetActorMap().GetCount(), 2u) << "one actor per id";
  // What the cut manager actor queued for release goes at the frame step.
  container->GetCutManagerActor()->QueueRelease("500");
  EXPECT_EQ(container->GetCutManagerActor()->GetQueuedReleases().size(), 1u);
  world->FrameStep();
  EXPECT_TRUE(container->GetCutManagerActor()->GetQueuedReleases().empty());
  // The world goes with its actor still in the container (checked under ASan).
  world.reset();
}

TEST(BenchmarkWorldTest, WithoutCutFilesTheRunEndsAtTheFirstCut) {
  BenchmarkTest::RecordingSink sink;
  BenchmarkWorldSettings settings;
  settings.events = &sink;
  settings.dataRoot = Yorb::Misc::Utf8String("/nonexistent-corvane-root");
  TalmereWorld world(BenchmarkWorld::MakeSetup(settings));
  // The cut manager actor made as the path makes it; the world has no
  // resource module, so no cut file can be read and the first cut ends
  // before its first block.
  const std::uint32_t cutKind = BenchmarkWorld::kCutManagerKind;
  world.DispatchPacket(12, BenchmarkWorld::kCutManagerId, &cutKind, 4);
  ASSERT_NE(world.GetSceneCutManagerActor(), nullptr);
  const std::uint32_t kind = 29;
  world.DispatchPacket(12, kId, &kind, 4);
  BenchmarkManagerActor* actor = BenchmarkWorld::FindBenchmarkActor(world);
  ASSERT_NE(actor, nullptr);
  const std::int32_t start = 0;
  world.DispatchPacket(20, kId, &start, 4);
  for (int i = 0; i < 2000 && actor->GetState() != BenchmarkState::kDone; ++i)
    world.Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(actor->GetState(), BenchmarkState::kDone);
  ASSERT_EQ(sink.Count(BenchmarkManagerCommand::kFinished), 1);
  EXPECT_EQ(sink.events.back().id, kId);
}

}  // namespace
