#include "Application/Scene/Vfx/VfxGraphManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "Application/Scene/Vfx/VfxGraphListFile.h"
#include "GraphDoubles.h"
#include "src/Common/FrameTicks.h"
#include "tools/EffectGraph/GraphListWriter.h"

namespace Application::Scene::Vfx {
namespace {

using Testing::GraphEffect;
using Testing::WorldDouble;
using ISO = YORB::Ulka::Engine::Common::ISceneObject::IEffect;

constexpr std::int32_t kTicks = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);

class GraphManagerTest : public ::testing::Test {
 protected:
  GraphManagerTest() {
    world.files[GraphListLayout::kFileId] =
        *Tools::EffectGraph::WriteGraphList({{0x00AB0001, "lamp"}, {0x00AB0002, "sky"}});
    for (std::uint32_t id = 0x00AB0001; id <= 0x00AB0005; ++id) world.files[id] = {1, 2, 3};
  }
  // A user's effect that the manager never destroys while it is bound
  // through ReleaseGraph's normal path.
  GraphEffect user1{0}, user2{0};
  WorldDouble world;
};

TEST_F(GraphManagerTest, TwoUsersOfOneFileShareAGraphThatGoesAfterTheLastRelease) {
  VfxGraphManager manager(world);
  EXPECT_EQ(VfxGraphManager::GetVfxGraphManager(), &manager);
  auto* a = manager.AcquireGraph("lamp", 0x00AB0001, &user1, 1, 0);
  auto* b = manager.AcquireGraph("lamp", 0x00AB0001, &user2, 2, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(manager.GetGraphCount(), 1u);
  // Bound before the effect exists: both users hear Hook17(0).
  EXPECT_EQ(user1.hook17, std::vector<std::intptr_t>{0});
  EXPECT_EQ(user2.hook17, std::vector<std::intptr_t>{0});

  manager.Update();
  ASSERT_EQ(world.created.size(), 1u);
  EXPECT_EQ(world.created[0], "00AB0001");
  GraphEffect* effect = world.effects[0];
  EXPECT_EQ(effect->actor,
            static_cast<YORB::Ulka::Engine::Vfx::IVfxObject::IActor*>(&manager.GetGraphAt(0)->GetActor()));
  EXPECT_EQ(effect->actorSlot, 0);
  EXPECT_EQ(effect->plays.load(), 1);

  EXPECT_FALSE(manager.ReleaseGraph(0x00AB0001, &user1, 99));
  EXPECT_TRUE(manager.ReleaseGraph(0x00AB0001, &user1, 1));
  manager.Update();
  EXPECT_EQ(manager.GetGraphCount(), 1u);
  EXPECT_TRUE(manager.ReleaseGraph(0x00AB0001, &user2, 2));
  EXPECT_EQ(manager.GetGraphCount(), 1u);  // not before the next update
  manager.Update();
  EXPECT_EQ(manager.GetGraphCount(), 0u);
  EXPECT_EQ(manager.FindGraph(0x00AB0001), nullptr);
  EXPECT_EQ(world.destroyed, 1);  // the graph effect only; the users are theirs
  EXPECT_FALSE(manager.ReleaseGraph(0x00AB0001, &user2, 2));
}

TEST_F(GraphManagerTest, AGraphReleasedAndAcquiredAgainInOneFrameKeepsItsNewUser) {
  auto* manager = new VfxGraphManager(world);
  manager->AcquireGraph("lamp", 0x00AB0001, &user1, 1, 0);
  manager->Update();
  manager->ReleaseGraph(0x00AB0001, &user1, 1);
  auto* user = new GraphEffect(0);
  manager->AcquireGraph("lamp", 0x00AB0001, user, 5, 0);
  manager->Update();
  ASSERT_EQ(manager->GetGraphCount(), 1u);
  EXPECT_EQ(manager->FindGraph(0x00AB0001)->GetBindingCount(), 1u);
  EXPECT_EQ(world.destroyed, 0);
  // Destroying the manager destroys the user effects still bound.
  delete manager;
  EXPECT_EQ(world.destroyed, 2);
  EXPECT_EQ(VfxGraphManager::GetVfxGraphManager(), nullptr);
}

TEST_F(GraphManagerTest, NamedGraphsAreReusedTheirEffectReplacedAndIdsFoundInListThenNames) {
  VfxGraphManager manager(world);
  manager.Update();
  EXPECT_TRUE(manager.IsListLoaded());
  auto* first = new GraphEffect(kTicks);
  auto* second = new GraphEffect(kTicks);
  auto* actor = manager.AcquireGraphByName("fog", first);
  EXPECT_EQ(manager.AcquireGraphByName("fog", second), actor);
  EXPECT_EQ(manager.GetGraphCount(), 1u);
  EXPECT_EQ(world.destroyed, 1);  // the first effect
  EXPECT_EQ(manager.FindGraph(0)->GetEffect(), second);
  EXPECT_EQ(manager.FindGraphId("sky"), 0x00AB0002);
  EXPECT_EQ(manager.FindGraphId("fog"), 0);
  EXPECT_EQ(manager.FindGraphId("rain"), -1);
  // Named graphs outlive a release of their key.
  manager.ReleaseGraph(0, nullptr, 0);
  manager.Update();
  EXPECT_EQ(manager.GetGraphCount(), 1u);
}

TEST_F(GraphManagerTest, OneGraphIsSynchronisedPerUpdateInCreationOrderAndFixedGraphsNever) {
  VfxGraphManager manager(world);
  manager.AcquireGraph("a", 0x00AB0003, &user1, 0, 0);
  manager.AcquireGraph("b", 0x00AB0004, &user1, 1, 1);  // fixed
  manager.AcquireGraph("c", 0x00AB0005, &user1, 2, 0);
  manager.Update();  // loads; synchronises graph 0
  ASSERT_EQ(world.effects.size(), 3u);
  for (GraphEffect* effect : world.effects) effect->added.clear();
  world.seconds = 86400.0 * 3 + 43200.0;  // noon of the fourth day
  manager.Update();                       // graph 1: fixed, nothing
  manager.Update();                       // graph 2
  manager.Update();                       // graph 0
  EXPECT_EQ(world.effects[0]->added.size(), 1u);
  EXPECT_TRUE(world.effects[1]->added.empty());
  EXPECT_EQ(world.effects[2]->added.size(), 1u);
  manager.SetTimeScaleAll(4);
  EXPECT_EQ(world.effects[0]->speedCalls, 2);  // Start and the scale push
  EXPECT_EQ(world.effects[1]->speedCalls, 0);
  for (std::uint32_t id = 0x00AB0003; id <= 0x00AB0005; ++id) {
    EXPECT_TRUE(manager.ReleaseGraph(id, &user1, id - 0x00AB0003));
  }
}

TEST_F(GraphManagerTest, TheGraphPositionIsTheFractionOfTheDay) {
  struct Case {
    const char* label;
    double seconds;          // game time
    std::int32_t elapsed;    // ticks the effect has played
    std::int32_t startAdds;  // Start at creation
    std::int32_t syncAdds;   // a later push of the time of day
  };
  // A 10-second graph: a day maps onto one pass of it.
  const Case cases[] = {
      {"midnight", 0.0, 0, 0, 0},
      {"noon", 43200.0, 0, 5 * kTicks, 5 * kTicks},
      {"six in the evening, two seconds in", 64800.0, 2 * kTicks, static_cast<std::int32_t>(7.5 * kTicks),
       static_cast<std::int32_t>(5.5 * kTicks)},
      {"six in the morning, ahead of the day", 21600.0, 4 * kTicks, static_cast<std::int32_t>(2.5 * kTicks),
       static_cast<std::int32_t>(8.5 * kTicks)},
      {"next day's noon", 86400.0 + 43200.0, 0, 5 * kTicks, 5 * kTicks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WorldDouble w;
    w.files = world.files;
    w.seconds = c.seconds;
    VfxGraphManager manager(w);
    manager.AcquireGraph("g", 0x00AB0001, nullptr, 0, 0);
    manager.Update();
    GraphEffect* effect = w.effects.at(0);
    ASSERT_FALSE(effect->added.empty());
    EXPECT_NEAR(effect->added[0], c.startAdds, 2);
    EXPECT_EQ(effect->speed, 0.0f);
    effect->added.clear();
    effect->elapsed = c.elapsed;
    manager.GetGraphAt(0)->CopyValue();  // a new frame
    manager.SetTimeOfDayAll(static_cast<float>(std::fmod(c.seconds, 86400.0)));
    ASSERT_EQ(effect->added.size(), 1u);
    EXPECT_NEAR(effect->added[0], c.syncAdds, 2);
    // Once per frame.
    manager.SetTimeOfDayAll(0.0f);
    EXPECT_EQ(effect->added.size(), 1u);
  }
  // An effect without a length has no position: a push adds nothing (the
  // fraction would be NaN frames).
  WorldDouble w;
  w.files = world.files;
  w.seconds = 43200.0;
  w.effectLength = 0;
  VfxGraphManager manager(w);
  manager.AcquireGraph("g", 0x00AB0001, nullptr, 0, 0);
  manager.Update();
  GraphEffect* effect = w.effects.at(0);
  effect->added.clear();
  effect->elapsed = 3 * kTicks;
  manager.GetGraphAt(0)->CopyValue();
  manager.SetTimeOfDayAll(43200.0f);
  EXPECT_TRUE(effect->added.empty());
}

TEST_F(GraphManagerTest, ReportedValuesAreCopiedForTheUsersWhoHearOfThem) {
  VfxGraphManager manager(world);
  auto* actor = static_cast<TalmereVfxActor*>(manager.AcquireGraph("g", 0x00AB0001, &user1, 0, 0));
  manager.Update();
  GraphEffect* effect = world.effects.at(0);
  float colour[4] = {0.25f, 0.5f, 0.75f, 9.0f};
  GraphValue report{colour, effect, 2};
  GraphValue stranger{colour, &user2, 2};
  actor->Notify(2, reinterpret_cast<std::intptr_t>(&stranger));
  EXPECT_EQ(actor->GetGraphValue(), nullptr);
  actor->Notify(2, reinterpret_cast<std::intptr_t>(&report));
  const auto* out = static_cast<const float*>(actor->GetGraphValue());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[2], 0.75f);
  EXPECT_EQ(user1.hook18, 1);
  colour[1] = 0.125f;
  manager.Update();  // every frame copies the value again
  EXPECT_EQ(out[1], 0.125f);
  // The effect ends: the value stays as last copied.
  effect->ReportEnded();
  colour[1] = 7.0f;
  manager.Update();
  EXPECT_EQ(out[1], 0.125f);
  manager.ReleaseGraph(0x00AB0001, &user1, 0);
}

TEST_F(GraphManagerTest, ADamagedListIsRequestedAgainAndAValidOneOnlyOnce) {
  auto good = world.files[GraphListLayout::kFileId];
  world.files[GraphListLayout::kFileId][19] = 'x';
  VfxGraphManager manager(world);
  manager.Update();
  manager.Update();
  EXPECT_EQ(std::count(world.requests.begin(), world.requests.end(), GraphListLayout::kFileId), 2);
  EXPECT_FALSE(manager.IsListLoaded());
  world.files[GraphListLayout::kFileId] = *Tools::EffectGraph::WriteGraphList({});
  manager.Update();
  manager.Update();
  manager.Update();
  EXPECT_EQ(std::count(world.requests.begin(), world.requests.end(), GraphListLayout::kFileId), 3);
  EXPECT_FALSE(manager.IsListLoaded());
  EXPECT_EQ(world.released, 3);
  EXPECT_TRUE(world.open.empty());
}

}  // namespace
}  // namespace Application::Scene::Vfx
