#include "src/Lay/CutScheduler/LaySchedulerActors.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "src/Lay/CutScheduler/LaySchedulerManager.h"
#include "tests/support/LayoutDoubles.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LaySchedulerActorTests {

namespace Actor = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor;
namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;
namespace CS = YORB::Ulka::Engine::Cut::Scheduler;
namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
using YORB::Ulka::Engine::Math::Vector;

// An actor record whose identifier word is `id`.
std::array<std::uint8_t, 40> ActorRecord(std::uint32_t id) {
  std::array<std::uint8_t, 40> record{};
  std::memcpy(record.data() + Actor::kMemberIndexOffset, &id, sizeof(id));
  return record;
}

void ExpectVector(const Vector& v, float x, float y, float z, float w) {
  EXPECT_FLOAT_EQ(v.x, x);
  EXPECT_FLOAT_EQ(v.y, y);
  EXPECT_FLOAT_EQ(v.z, z);
  EXPECT_FLOAT_EQ(v.w, w);
}

class LayoutActors : public ::testing::Test {
 protected:
  void SetUp() override {
    unit = scope.factory.CreateUnitInfo();
    ASSERT_NE(unit, nullptr);
    unit->CreateMemberTable();
    member = scope.factory.CreateInstanceObject();
    ASSERT_NE(member, nullptr);
    unit->RegisterMember(5, member);
    member->SetLayoutManager(&layout);
  }
  void TearDown() override {
    unit->DestroyMemberTable();
    scope.factory.DestroyInstanceObject(member);
    scope.factory.DestroyUnitInfo(unit);
  }

  LayoutDoubles::LayoutLibraryScope scope;
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(64, 0);
  LayoutDoubles::RecordingLayoutManager layout{image};
  L::ILayoutUnitInfo* unit = nullptr;
  L::ILayoutInstanceObject* member = nullptr;
};

TEST(LayoutActorKinds, TheManagerFilesTheThreeKindsWhoseCreatorsFollowThePlacementProtocol) {
  LayCut::LaySchedulerManager manager;
  manager.RegistDefaultActors();
  struct Case {
    const char* name;
    std::size_t size;
  };
  const Case cases[] = {{"LayUnitMemberActor", sizeof(Actor::LaySchedulerUnitMemberActor)},
                        {"LayUnitActor", sizeof(Actor::LaySchedulerUnitActor)},
                        {"LaySystemActor", sizeof(Actor::LaySchedulerSystemActor)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CS::ActorCreator creator = manager.GetActorFactory()->Find(c.name);
    ASSERT_NE(creator, nullptr);
    std::size_t size = 0;
    EXPECT_EQ(creator(nullptr, nullptr, nullptr, nullptr, &size), nullptr);
    EXPECT_EQ(size, c.size);
  }
  manager.SetActorFactory(nullptr);
  manager.RegistActors();  // nothing to register into
  EXPECT_EQ(manager.GetActorFactory(), nullptr);
}

TEST_F(LayoutActors, BindingFindsMembersAndUnitsByTheRecordsIdentifier) {
  const auto memberRecord = ActorRecord(5);
  const auto missingRecord = ActorRecord(9);
  const auto unitRecord = ActorRecord(static_cast<std::uint32_t>(unit->GetUnitId()));
  const auto systemRecord = ActorRecord(5);
  Actor::LaySchedulerUnitMemberActor bound(memberRecord.data(), nullptr, nullptr);
  Actor::LaySchedulerUnitMemberActor missing(missingRecord.data(), nullptr, nullptr);
  Actor::LaySchedulerUnitActor unitActor(unitRecord.data(), nullptr, nullptr);
  Actor::LaySchedulerSystemActor system(systemRecord.data(), nullptr, nullptr);
  CS::IScheduleActor* items[4] = {};
  CS::ActorContainer actors(items, 4);
  for (CS::IScheduleActor* actor :
       {static_cast<CS::IScheduleActor*>(&bound), static_cast<CS::IScheduleActor*>(&missing),
        static_cast<CS::IScheduleActor*>(&unitActor), static_cast<CS::IScheduleActor*>(&system)})
    ASSERT_TRUE(actors.Push(actor));

  Actor::BindLayoutActors(&actors, unit);
  EXPECT_EQ(bound.GetInstanceObject(), member);
  EXPECT_EQ(missing.GetInstanceObject(), nullptr);
  EXPECT_EQ(unitActor.GetUnitInfo(), unit);

  bound.SetPosition({1.0f, 2.0f, 3.0f, 0.0f});
  bound.MovePosition({0.5f, -1.0f, 2.0f, 0.0f});
  Vector v;
  member->GetLocalTranslation(v);
  ExpectVector(v, 1.5f, 1.0f, 5.0f, 1.0f);  // a point: w reads 1
  bound.SetScale({2.0f, 2.0f, 2.0f, 1.0f});
  member->GetLocalScale(v);
  ExpectVector(v, 2.0f, 2.0f, 2.0f, 1.0f);
  bound.SetVisible(false);
  EXPECT_FALSE(member->IsVisible());
  bound.SetVisible(true);
  EXPECT_TRUE(bound.IsVisible());

  // A member missing from its unit stays unbound: zero transforms, invisible, setters ignored.
  missing.SetPosition({7.0f, 7.0f, 7.0f, 7.0f});
  missing.GetPosition(v);
  ExpectVector(v, 0.0f, 0.0f, 0.0f, 0.0f);
  missing.GetScale(v);
  ExpectVector(v, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(missing.IsVisible());
  // The system actor keeps the engine's defaults.
  system.GetScale(v);
  ExpectVector(v, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(system.IsVisible());
  EXPECT_EQ(system.GetInstanceObject(), nullptr);
}

// A unit actor used to keep its unit info without registering with it, so a
// unit info destroyed under it left a dangling pointer; it now listens.
TEST_F(LayoutActors, AUnitActorListensToItsUnitInfoWhileBound) {
  const auto record = ActorRecord(static_cast<std::uint32_t>(unit->GetUnitId()));
  const std::uint32_t listenersBefore = unit->GetListenerCount();
  {
    Actor::LaySchedulerUnitActor actor(record.data(), nullptr, nullptr);
    actor.Bind(unit);
    EXPECT_EQ(unit->GetListenerCount(), listenersBefore + 1);
    unit->NotifyDestroyed();
    EXPECT_EQ(actor.GetUnitInfo(), nullptr);
    Vector v;
    actor.GetPosition(v);
    ExpectVector(v, 0.0f, 0.0f, 0.0f, 0.0f);
    unit->ClearListeners();
    actor.Bind(unit);
  }
  EXPECT_EQ(unit->GetListenerCount(), 0u);
}

TEST_F(LayoutActors, AMemberActorLeavesItsObjectWhenDestroyedOrRebound) {
  const auto record = ActorRecord(5);
  L::ILayoutInstanceObject* other = scope.factory.CreateInstanceObject();
  {
    Actor::LaySchedulerUnitMemberActor actor(record.data(), nullptr, nullptr);
    actor.Bind(member);
    EXPECT_EQ(member->GetListenerCount(), 1u);
    actor.Bind(other);
    EXPECT_EQ(actor.GetLayoutObject(), other);
    EXPECT_EQ(member->GetListenerCount(), 0u);
    EXPECT_EQ(other->GetListenerCount(), 1u);
    actor.Bind(member);
  }
  EXPECT_EQ(member->GetListenerCount(), 0u);
  EXPECT_EQ(other->GetListenerCount(), 0u);
  // Neither object calls back into the destroyed actor when it goes.
  scope.factory.DestroyInstanceObject(other);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::LaySchedulerActorTests
