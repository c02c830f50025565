#include "src/Fw/Base/FrameTaskPriority.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using YORB::Ulka::Engine::Common::FrameTask;
using YORB::Ulka::Engine::Fw::Framework::BindFrameTask;
using YORB::Ulka::Engine::Fw::Framework::FrameTaskPriority;

TEST(FrameTaskPriority, HasNinetyFourDistinctNamesInStrictlyAscendingOrder) {
  const auto& entries = FrameTaskPriority::Entries();
  ASSERT_EQ(entries.size(), 94u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ASSERT_NE(entries[i].name, nullptr);
    names.insert(entries[i].name);
    if (i > 0) {
      EXPECT_LT(entries[i - 1].priority, entries[i].priority) << entries[i].name;
    }
  }
  EXPECT_EQ(names.size(), 94u);
  EXPECT_EQ(entries.front().priority, 0);
  EXPECT_EQ(entries.back().priority, 549);
}

// Named cases, among them the names other modules placed elsewhere
// (DRAW_LAY_DEBUG is 34, not 36; UPDATE_CUT_SCHEDULER 130, not 144).
TEST(FrameTaskPriority, NamedPlacesOfTheFrame) {
  const struct {
    const char* name;
    int priority;
  } cases[] = {
      {"DRAW_BEGIN", 0},
      {"DRAW_FRAMEWORK_BEGIN", 10},
      {"DRAW_3D_BEGIN", 20},
      {"DRAW_LAY_DEBUG", 34},
      {"DRAW_FRAMEWORK_3D", 36},
      {"DRAW_3D_END", 59},
      {"DRAW_COMPOSITE_MANAGER_END", 74},
      {"DRAW_BACK_BUFFER", 78},
      {"DRAW_END", 99},
      {"UPDATE_BEGIN", 100},
      {"UPDATE_CUT_SCHEDULER", 130},
      {"UPDATE_AI", 144},
      {"UPDATE_SCHEDULE_CONTROLLER", 158},
      {"UPDATE_MODEL_PHYSICS_WAIT", 196},
      {"UPDATE_ACTOR_END", 399},
      {"UPDATE_MODELS_PHYSICS", 402},
      {"UPDATE_PHYSICS", 404},
      {"UPDATE_COMMUNICATOR_CAMERA", 406},
      {"UPDATE_SCENE", 408},
      {"UPDATE_VFX_VEK_DRAW_CONSTRUCT", 434},
      {"UPDATE_SOUND_MANAGER", 466},
      {"UPDATE_END", 499},
      {"INTERVAL_BEGIN", 500},
      {"INTERVAL_COMPACTION_MANAGER", 512},
      {"INTERVAL_FRAMEWORK_END", 516},
      {"INTERVAL_DEBUG_MENU", 518},
      {"INTERVAL_FRAMEWORK_SWAP", 520},
      {"INTERVAL_END", 549},
  };
  for (const auto& c : cases) {
    const auto* entry = FrameTaskPriority::Find(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->priority, c.priority) << c.name;
    EXPECT_STREQ(FrameTaskPriority::Name(c.priority), c.name);
  }
  EXPECT_EQ(FrameTaskPriority::DRAW_LAY_DEBUG, 34);
  EXPECT_EQ(FrameTaskPriority::INTERVAL_END, 549);
}

TEST(FrameTaskPriority, UnknownNamesAndPrioritiesAnswerNothing) {
  EXPECT_EQ(FrameTaskPriority::Find("DRAW_DEBUG_3D_TALMERE"), nullptr);  // the application's own
  EXPECT_EQ(FrameTaskPriority::Find(nullptr), nullptr);
  EXPECT_EQ(FrameTaskPriority::Find(""), nullptr);
  EXPECT_EQ(FrameTaskPriority::Name(37), nullptr);
  EXPECT_EQ(FrameTaskPriority::Name(-1), nullptr);
  EXPECT_EQ(FrameTaskPriority::Name(550), nullptr);
}

struct Owner {
  int calls = 0;
  void Run() { ++calls; }
};

TEST(FrameTaskPriority, BindFrameTaskTakesPriorityAndNameFromTheTable) {
  Owner owner;
  FrameTask task;
  BindFrameTask<&Owner::Run>(task, &owner, FrameTaskPriority::UPDATE_SCENE);
  EXPECT_EQ(task.GetPriority(), 408);
  EXPECT_STREQ(task.GetName(), "UPDATE_SCENE");
  EXPECT_FALSE(task.IsLinked());
  task.Invoke(YORB::Ulka::Engine::Common::FrameTicks());
  EXPECT_EQ(owner.calls, 1);
}

}  // namespace
