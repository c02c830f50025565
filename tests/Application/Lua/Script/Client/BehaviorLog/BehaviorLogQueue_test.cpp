// The behaviour log's entry queue against std::deque: runs of pushes and
// pops that cross its blocks (filling first, draining as fast as it fills,
// emptying whole), entries found by position, reused entries handed out as
// new, and an entry that stays where it is while lines are added behind it.

#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace Application::Lua::Script::Client::BehaviorLog::behavior_log_queue_test {
namespace {

constexpr std::size_t kBlock = BehaviorLogQueue::kBlockEntries;

TEST(BehaviorLogQueue, MatchesADequeThroughPushesAndPopsAcrossBlocks) {
  struct Step {
    std::size_t pushes;
    std::size_t pops;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"fill three blocks, then drain", {{3 * kBlock + 5, 0}, {0, 3 * kBlock + 5}}},
      {"drain as fast as it fills", {{1, 1}, {kBlock, kBlock}, {kBlock + 1, kBlock + 1}, {2, 1}, {0, 1}}},
      {"a block's end exactly", {{kBlock, 0}, {0, kBlock}, {kBlock, 0}, {1, kBlock + 1}}},
      {"pops beyond the entries", {{3, 5}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BehaviorLogQueue queue;
    std::deque<std::int32_t> reference;
    std::int32_t next = 1;
    for (const Step& step : c.steps) {
      for (std::size_t i = 0; i < step.pushes; ++i) {
        BehaviorLogEntry& entry = queue.PushBack();
        BehaviorLogLineState& state = queue.StateAt(queue.Size() - 1);
        // A reused entry and its state come back as new.
        EXPECT_EQ(0, entry.rowId);
        EXPECT_TRUE(entry.source.name.IsEmpty());
        EXPECT_FALSE(state.ready);
        entry.rowId = next;
        entry.source.name = "line";
        state.ready = true;
        reference.push_back(next++);
      }
      for (std::size_t i = 0; i < step.pops; ++i) {
        queue.PopFront();
        if (!reference.empty()) reference.pop_front();
      }
      ASSERT_EQ(reference.size(), queue.Size());
      ASSERT_EQ(reference.empty(), queue.Empty());
      for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(reference[i], queue[i].rowId) << i;
        ASSERT_TRUE(queue.StateAt(i).ready) << i;
      }
    }
  }
}

TEST(BehaviorLogQueue, AnEntryStaysInPlaceWhileLinesAreAddedBehindIt) {
  BehaviorLogQueue queue;
  BehaviorLogEntry& front = queue.PushBack();
  front.rowId = 7;
  for (std::size_t i = 0; i < 4 * kBlock; ++i) queue.PushBack().rowId = 100;
  EXPECT_EQ(&front, &queue.Front());
  EXPECT_EQ(7, front.rowId);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::BehaviorLog::behavior_log_queue_test
