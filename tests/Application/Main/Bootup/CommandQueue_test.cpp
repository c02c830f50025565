// The boot command queue against a std::deque of the same commands: the
// order, the payloads and the views stay the same through wrapping, growing
// while wrapped and clearing, with payloads on few, some or all commands (the
// payloads have a ring of their own, which wraps and grows at other times
// than the ids').

#include "Application/Main/Bootup/CommandQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace Application::Main::Bootup::command_queue_test {
namespace {

// One command in `bareEvery` carries no payload (1: none has one, 0: all
// have one); of the others, half carry a number pair and half a cut's bytes
// (a payload that owns memory).
CommandPayload PayloadFor(std::int32_t n, std::int32_t bareEvery) {
  if (bareEvery != 0 && n % bareEvery == 0) return {};
  if (n % 2 == 0) return NumberPair{n, -n};
  return CutData{std::vector<std::uint8_t>(static_cast<std::size_t>(n % 50), 7)};
}

void ExpectSame(const CommandQueue& queue, const std::deque<std::int32_t>& model, std::int32_t bareEvery) {
  ASSERT_EQ(queue.size(), model.size());
  ASSERT_EQ(queue.empty(), model.empty());
  std::size_t i = 0;
  for (const QueuedCommand& command : queue) {
    const std::int32_t n = model[i];
    ASSERT_EQ(command.id, n) << "at " << i;
    ASSERT_EQ(queue[i].id, n);
    const CommandPayload expected = PayloadFor(n, bareEvery);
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
  std::int32_t bareEvery;
};

TEST(CommandQueue, FollowsADequeThroughWrapsGrowthAndClears) {
  const Script scripts[] = {
      {"mostly short, wraps often", 1, 4000, 55, 0, 3},
      {"grows past several capacities while wrapped", 2, 6000, 70, 0, 3},
      {"drains to empty and refills", 3, 4000, 50, 1, 3},
      {"clears in between", 4, 3000, 65, 3, 3},
      {"payloads rare: their ring grows while the ids' wraps", 5, 8000, 70, 0, 10},
      {"payloads rare, a long bare run between them", 6, 6000, 60, 0, 1000},
      {"every command carries one", 7, 6000, 70, 0, 0},
      {"no command carries one", 8, 3000, 60, 1, 1},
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
          queue.push_back(n, PayloadFor(n, script.bareEvery));
        } else {
          const CommandPayload payload = PayloadFor(n, script.bareEvery);
          queue.push_back(n, payload);
        }
        model.push_back(n);
      } else {
        queue.pop_front();  // on an empty queue: nothing happens
        if (!model.empty()) model.pop_front();
      }
      if (op % 97 == 0) ExpectSame(queue, model, script.bareEvery);
    }
    ExpectSame(queue, model, script.bareEvery);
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

// The manager takes each command into one current command and drops its
// payload when it finishes. A command with id 0 is none: its payload must not
// stay behind for the bare command taken after it.
TEST(CommandQueue, TakeFrontMovesEachPayloadOnceAndKeepsNoneOfACommandWithIdZero) {
  CommandQueue queue;
  queue.push_back(14, CommandPayload{CutData{std::vector<std::uint8_t>(300, 1)}});
  queue.push_back(0, CommandPayload{NumberPair{5, 6}});
  queue.push_back(29);
  queue.push_back(31, CommandPayload{NumberPair{1, 2}});
  BootupCommand current;
  const auto finish = [&] {
    current.id = 0;
    current.payload.emplace<std::monostate>();
  };
  ASSERT_TRUE(queue.TakeFront(current));
  EXPECT_EQ(current.id, 14);
  ASSERT_NE(current.Get<CutData>(), nullptr);
  EXPECT_EQ(current.Get<CutData>()->bytes.size(), 300u);
  EXPECT_EQ(queue.front().id, 0);
  finish();
  ASSERT_TRUE(queue.TakeFront(current));
  EXPECT_EQ(current.id, 0);
  EXPECT_EQ(current.payload.index(), 0u);
  ASSERT_TRUE(queue.TakeFront(current));
  EXPECT_EQ(current.id, 29);
  EXPECT_EQ(current.payload.index(), 0u);
  ASSERT_TRUE(queue.TakeFront(current));
  EXPECT_EQ(current.id, 31);
  ASSERT_NE(current.Get<NumberPair>(), nullptr);
  EXPECT_EQ(current.Get<NumberPair>()->second, 2);
  EXPECT_FALSE(queue.TakeFront(current));
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace Application::Main::Bootup::command_queue_test
