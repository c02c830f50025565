// The application time line's map part over its layout scheduler
// manipulator: linked partners hold each other on both sides and neither
// keeps the other once it goes; a time line binds its map part at its first
// frame when its build made a manipulator and drops it at release.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Map/LayoutSystem/TalmereTimeLineSchedule.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace Application::Scene::Actor::Map::LayoutSystem::talmere_time_line_kind_test {

namespace K = Application::Scene::Actor::Map::LayoutSystem;
namespace MapKinds = Application::Scene::Actor::Map::Kinds;
namespace EL = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;

// A time line whose build made a layout scheduler manipulator (no cut data:
// state 0).
K::TalmereTimeLineInstanceObjectProperty* NewTimeLine(bool withManipulator) {
  auto* property =
      new (EL::LayoutInstanceObjectPropertyBase::kCategory) K::TalmereTimeLineInstanceObjectProperty();
  if (withManipulator)
    property->SetScheduler(new (LayCut::LaySchedulerManipulator::kCategory)
                               LayCut::LaySchedulerManipulator());
  return property;
}

struct TimeLineLinkTest : ::testing::Test {
  LayoutTesting::LayoutMemoryScope memory;
};

TEST_F(TimeLineLinkTest, PartnersLinkBothWaysAndUnlinkWhenEitherGoes) {
  struct Case {
    const char* name;
    bool leaderGoes;
  };
  for (const Case c : {Case{"the leader goes", true}, Case{"the follower goes", false}}) {
    SCOPED_TRACE(c.name);
    K::TalmereTimeLineInstanceObjectProperty* leader = NewTimeLine(true);
    K::TalmereTimeLineInstanceObjectProperty* follower = NewTimeLine(true);
    K::LayTimeLineManipulator* lead = leader->GetKindManipulator();
    K::LayTimeLineManipulator* follow = follower->GetKindManipulator();
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(follow, nullptr);
    lead->SetFollower(follow);
    follow->SetLeader(lead);
    // The layout scheduler manipulators follow: the follower restarts at its leader's time.
    EXPECT_EQ(follow->GetTarget()->GetSyncMaster(), lead->GetTarget());
    EXPECT_EQ(lead->GetTarget()->GetSyncSlave(), follow->GetTarget());
    EXPECT_EQ(follow->GetLeader(), lead);

    K::TalmereTimeLineInstanceObjectProperty* going = c.leaderGoes ? leader : follower;
    K::TalmereTimeLineInstanceObjectProperty* staying = c.leaderGoes ? follower : leader;
    delete going;
    K::LayTimeLineManipulator* left = staying->GetKindManipulator();
    EXPECT_EQ(left->GetLeader(), nullptr);
    EXPECT_EQ(left->GetFollower(), nullptr);
    EXPECT_EQ(left->GetTarget()->GetSyncMaster(), nullptr);
    EXPECT_EQ(left->GetTarget()->GetSyncSlave(), nullptr);
    delete staying;
  }
}

TEST_F(TimeLineLinkTest, OnlyLayoutTimeLinesAreLinked) {
  K::TalmereTimeLineInstanceObjectProperty* line = NewTimeLine(true);
  struct Other final : MapKinds::IKindTimeLineManipulator {
    std::int32_t GetSchedulerState() const override { return MapKinds::kSchedulerPlaying; }
    void Stop() override {}
    void RequestStart() override {}
    MapKinds::IKindTimeLineManipulator* GetLeader() const override { return nullptr; }
    MapKinds::IKindTimeLineManipulator* GetFollower() const override { return nullptr; }
    void SetLeader(MapKinds::IKindTimeLineManipulator*) override {}
    void SetFollower(MapKinds::IKindTimeLineManipulator*) override {}
    void Update() override {}
    void CollectDrivenProperties(std::vector<MapKinds::IKindScheduledProperty*>&) const override {}
  } other;
  line->GetKindManipulator()->SetLeader(&other);
  EXPECT_EQ(line->GetKindManipulator()->GetLeader(), nullptr);
  EXPECT_EQ(line->GetKindManipulator()->GetTarget()->GetSyncMaster(), nullptr);
  delete line;
}

TEST_F(TimeLineLinkTest, TheMapPartIsBoundAtTheFirstFrameWithAManipulatorAndGoesAtRelease) {
  struct Case {
    const char* name;
    bool manipulator;
  };
  for (const Case c : {Case{"with a manipulator", true}, Case{"without one", false}}) {
    SCOPED_TRACE(c.name);
    K::TalmereTimeLineInstanceObjectProperty* line = NewTimeLine(c.manipulator);
    EXPECT_EQ(line->GetMapPart(), nullptr);
    line->UpdateGlobalTime(1);
    ASSERT_EQ(line->GetMapPart() != nullptr, c.manipulator);
    if (c.manipulator) {
      EXPECT_TRUE(line->GetMapPart()->IsBound());
      EXPECT_TRUE(line->GetMapPart()->HasManipulator());
      // Outside a map: no region, no partner; no schedule block: never run or stopped.
      line->UpdateGlobalTime(2);
      EXPECT_FALSE(line->GetMapPart()->IsRunning());
    }
    line->Release();
    EXPECT_EQ(line->GetMapPart(), nullptr);
    EXPECT_EQ(line->GetKindManipulator(), nullptr) << "the engine release gives the manipulator back";
    delete line;
  }
}

TEST_F(TimeLineLinkTest, NoRegionPartnerOutsideAMap) {
  K::MapRegionTimeLines region;
  EXPECT_EQ(region.FindRegionPartner("tree", 1), nullptr);
  EXPECT_EQ(region.FindRegionPartner(nullptr, 1), nullptr);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem::talmere_time_line_kind_test
