// The boot command queue against a std::deque of the same commands: the
// order, the payloads and the views stay the same through wrapping, growing
// while wrapped and clearing.

#include "Application/Main/Bootup/CommandQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace Application::Main::Bootup::command_queue_test {
namespace {

// Every third command carries a number pair, every third a cut's bytes (a
// payload that owns memory), the rest none.
CommandPayload PayloadFor(std::int32_t n) {
  if (n % 3 == 1) return NumberPair{n, -n};
  if (n % 3 == 2) return CutData{std::vector<std::uint8_t>(static_cast<std::size_t>(n % 50), 7)};
  return {};
}

void ExpectSame(const CommandQueue& queue, const std::deque<std::int32_t>& model) {
  ASSERT_EQ(queue.size(), model.size());
  ASSERT_EQ(queue.empty(), model.empty());
  std::size_t i = 0;
  for (const BootupCommand& command : queue) {
    const std::int32_t n = model[i];
    ASSERT_EQ(command.id, n) << "at " << i;
    ASSERT_EQ(queue[i].id, n);
    const CommandPayload expected = PayloadFor(n);
    ASSERT_EQ(command.payload.index(), expected.index()) << "at " << i;
    if (const auto* pair = command.Get<NumberPair>()) EXPECT_EQ(pair->second, -n);
    if (const auto* cut = command.Get<CutData>())
      EXPECT_EQ(cut->bytes.size(), static_cast<std::size_t>(n % 50));
    ++i;
  }
  EXPECT_EQ(i, model.size());
  if (!model.empty()) {
    EXPECT_EQ(queue.front().id, model.front());
    EXPECT_EQ(queue.back().id, model.back());
  }
}

struct Script {
  const char* name;
  std::uint32_t seed;
  std::int32_t operations;
  // Out of 100: how often an operation pushes (the rest pop), and clears.
  std::uint32_t pushPercent;
  std::uint32_t clearPercent;
};

TEST(CommandQueue, FollowsADequeThroughWrapsGrowthAndClears) {
  const Script scripts[] = {
      {"mostly short, wraps often", 1, 4000, 55, 0},
      {"grows past several capacities while wrapped", 2, 6000, 70, 0},
      {"drains to empty and refills", 3, 4000, 50, 1},
      {"clears in between", 4, 3000, 65, 3},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    CommandQueue queue;
    std::deque<std::int32_t> model;
    std::mt19937 random(script.seed);
    std::int32_t next = 1;
    for (std::int32_t op = 0; op < script.operations; ++op) {
      const std::uint32_t roll = random() % 100;
      if (roll < script.clearPercent) {
        queue.clear();
        model.clear();
      } else if (roll < script.pushPercent) {
        const std::int32_t n = next++;
        // Both push forms: a moved payload and a copied one.
        if (n % 2 == 0) {
          queue.push_back(n, PayloadFor(n));
        } else {
          const CommandPayload payload = PayloadFor(n);
          queue.push_back(n, payload);
        }
        model.push_back(n);
      } else {
        queue.pop_front();  // on an empty queue: nothing happens
        if (!model.empty()) model.pop_front();
      }
      if (op % 97 == 0) ExpectSame(queue, model);
    }
    ExpectSame(queue, model);
  }
}

TEST(CommandQueue, AFreedSlotTakenAgainCarriesOnlyItsNewPayload) {
  CommandQueue queue;
  queue.push_back(14, CommandPayload{CutData{std::vector<std::uint8_t>(300, 1)}});
  queue.pop_front();
  // The same slot, pushed without a payload, must not show the old bytes.
  for (int i = 0; i < 64; ++i) {
    queue.push_back(29);
    ASSERT_EQ(queue.back().payload.index(), 0u);
    queue.pop_front();
  }
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace Application::Main::Bootup::command_queue_test
