#include "Application/Scene/SchEffect/TalmereSchEffectController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Application::Scene::SchEffect {
namespace {

using Vfx::VfxTalmereParameter;

class ScheduleDouble : public ISchEffectSchedule {
 public:
  void Play() override { ++plays; }
  void Stop() override {
    ++stops;
    state = kStopped;
  }
  std::int32_t GetState() const override { return state; }
  void SetParameter(VfxTalmereParameter* p) override { parameter = p; }
  int plays = 0, stops = 0;
  std::int32_t state = 1;
  VfxTalmereParameter* parameter = nullptr;
};

class HostDouble : public ISchEffectHost {
 public:
  ISchEffectSchedule* CreateSchedule(ResourceNode* cut) override {
    if (cut == nullptr || failNext) return nullptr;
    made.push_back(std::make_unique<ScheduleDouble>());
    return made.back().get();
  }
  void ReleaseSchedule(ISchEffectSchedule* s) override { released.push_back(s); }
  void AddReference(ResourceNode* node) override { ++references[node]; }
  void ReleaseReference(ResourceNode* node) override { --references[node]; }
  ScheduleDouble* Made(std::size_t i) { return made.at(i).get(); }

  bool failNext = false;
  std::vector<std::unique_ptr<ScheduleDouble>> made;
  std::vector<ISchEffectSchedule*> released;
  std::map<ResourceNode*, int> references;
};

// Stand-ins for resource nodes: only their addresses are used.
ResourceNode* Node(std::uintptr_t n) {
  return reinterpret_cast<ResourceNode*>(n * 64);
}

TEST(TalmereSchEffectController, TheLimitStopsTheOldestRunningSchedulesBeforeANewOneStarts) {
  struct Case {
    const char* label;
    std::int32_t limit;
    int starts;
    int made;
    std::vector<int> stopsPerSchedule;  // for each made schedule
  };
  const Case cases[] = {
      {"no limit", -1, 4, 4, {0, 0, 0, 0}},
      {"limit 0 refuses", 0, 3, 0, {}},
      // The stopped oldest one still counts until an update removes it, so
      // the fourth start stops both others.
      {"limit 2: the third stops the oldest, the fourth the rest", 2, 4, 4, {1, 1, 1, 0}},
      {"limit 1: each start stops the one before", 1, 3, 3, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HostDouble host;
    TalmereSchEffectController controller(host, nullptr, 0, c.limit);
    for (int i = 0; i < c.starts; ++i) {
      const auto* s = controller.StartWithTargets(i, nullptr, Node(1), 0, {});
      EXPECT_EQ(s != nullptr, c.limit != 0);
    }
    ASSERT_EQ(host.made.size(), static_cast<std::size_t>(c.made));
    for (std::size_t i = 0; i < host.made.size(); ++i) {
      EXPECT_EQ(host.Made(i)->stops, c.stopsPerSchedule[i]) << "schedule " << i;
      EXPECT_EQ(host.Made(i)->plays, 1);
    }
    // Stopped schedules stay until the next update.
    EXPECT_EQ(controller.GetEntryCount(), host.made.size());
    controller.Update();
    std::size_t running = 0;
    for (const int stops : c.stopsPerSchedule) running += stops == 0 ? 1 : 0;
    EXPECT_EQ(controller.GetEntryCount(), running);
    controller.RemoveAll();
    EXPECT_EQ(host.released.size(), host.made.size());
  }
}

TEST(TalmereSchEffectController, AStoppedScheduleGoesAtTheNextUpdateWithItsHeldReference) {
  HostDouble host;
  TalmereSchEffectController controller(host, nullptr, 0, -1);
  ISchEffectSchedule* a = controller.StartWithTargets(7, Node(2), Node(1), 0x11, {0x21, 0x22});
  ISchEffectSchedule* b = controller.StartWithTargets(8, Node(3), Node(1), 0, {});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(host.references[Node(2)], 1);
  EXPECT_TRUE(controller.Contains(a));
  EXPECT_FALSE(controller.Contains(nullptr));
  EXPECT_TRUE(controller.IsBusy());
  EXPECT_EQ(controller.GetHandle(a), 1);
  EXPECT_EQ(controller.FindByHandle(2), b);

  // The clips read the container's own copy.
  const VfxTalmereParameter* parameter = host.Made(0)->parameter;
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(parameter, controller.GetContainer().FindParameter(a));
  EXPECT_EQ(parameter->GetCaster().targetId, 0x11u);
  ASSERT_EQ(parameter->GetTargetCount(), 2u);
  EXPECT_EQ(parameter->GetTarget(1).targetId, 0x22u);
  const VfxTalmereParameter* empty = host.Made(1)->parameter;
  EXPECT_EQ(empty->GetCaster().kind, 0u);
  EXPECT_EQ(empty->GetTargetCount(), 0u);

  host.Made(0)->state = ISchEffectSchedule::kStopped;
  controller.Update();
  EXPECT_FALSE(controller.Contains(a));
  EXPECT_EQ(host.references[Node(2)], 0);
  EXPECT_EQ(host.released, std::vector<ISchEffectSchedule*>{a});
  EXPECT_EQ(controller.GetContainer().GetNodeCount(), 1u);

  controller.Remove(a);  // no longer held: nothing
  EXPECT_EQ(host.released.size(), 1u);
  controller.RemoveAll();
  EXPECT_EQ(host.references[Node(3)], 0);
  EXPECT_FALSE(controller.IsBusy());
  EXPECT_EQ(controller.GetContainer().GetNodeCount(), 0u);
}

TEST(TalmereSchEffectController, KeptReferencesFailuresAndTheActionRecord) {
  HostDouble host;
  TalmereSchEffectController controller(host, nullptr, 1, -1);
  EXPECT_EQ(controller.StartWithTargets(0, Node(2), nullptr, 0, {}), nullptr);
  host.failNext = true;
  EXPECT_EQ(controller.StartWithTargets(0, Node(2), Node(1), 0, {}), nullptr);
  EXPECT_EQ(host.references[Node(2)], 0) << "no reference without a schedule";
  host.failNext = false;

  Vfx::VfxActionBlock action;
  action.casterId = 9;
  action.targetCount = 40;  // more than the record holds
  for (std::size_t i = 0; i < Vfx::VfxActionBlock::kMaxTargets; ++i)
    action.targets[i] = {100u + static_cast<std::uint32_t>(i), 1};
  ISchEffectSchedule* s = controller.StartWithActionRecord(0, Node(2), Node(1), action);
  ASSERT_NE(s, nullptr);
  const VfxTalmereParameter* parameter = controller.GetContainer().FindParameter(s);
  EXPECT_EQ(parameter->GetCaster().targetId, 9u);
  EXPECT_EQ(parameter->GetTargetCount(), Vfx::VfxActionBlock::kMaxTargets);
  EXPECT_EQ(parameter->GetActionBlock().targetCount, 40u);
  controller.RemoveAll();
  EXPECT_EQ(host.references[Node(2)], 1) << "keep references: removal leaves the reference";
}

}  // namespace
}  // namespace Application::Scene::SchEffect

#include "Application/Scene/SchEffect/CharaSchEffectController.h"

namespace Application::Scene::SchEffect {
namespace {

TEST(CharaSchEffectController, TheCharactersFaceStartsUpdatesAndResetsSchedules) {
  HostDouble host;
  {
    CharaSchEffectController chara(host);
    Actor::Chara::Core::TalmereSchEffectController& face = chara;
    const std::uint32_t targets[] = {0x31, 0x32, 0x33};
    EXPECT_TRUE(face.StartScheduleDirect(0x10, 3, Node(1), 42, targets, 3));
    EXPECT_FALSE(face.StartScheduleDirect(0x10, 3, nullptr, 42, targets, 3));
    ASSERT_EQ(chara.GetController().GetEntryCount(), 1u);
    EXPECT_EQ(chara.GetController().GetEntry(0).ownerValue, 42);
    const VfxTalmereParameter* p = host.Made(0)->parameter;
    EXPECT_EQ(p->GetMode(), 3);
    EXPECT_EQ(p->GetCaster().targetId, 0x10u);
    EXPECT_EQ(p->GetTargetCount(), 3u);
    host.Made(0)->state = ISchEffectSchedule::kStopped;
    face.Update(1.0f);
    EXPECT_EQ(chara.GetController().GetEntryCount(), 0u);
    EXPECT_TRUE(face.StartScheduleDirect(0, 0, Node(1), 0, nullptr, 0));
    face.Reset();
    EXPECT_EQ(host.released.size(), 2u);
    EXPECT_TRUE(face.StartScheduleDirect(0, 0, Node(1), 0, nullptr, 0));
  }
  EXPECT_EQ(host.released.size(), 3u) << "destruction releases what is left";
}

}  // namespace
}  // namespace Application::Scene::SchEffect
