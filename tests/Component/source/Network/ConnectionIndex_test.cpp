#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Network/ConnectionIndex.h"

namespace Component::Network::connection_index_test {

using IpcChannel::ConnectionIndex;

struct Value {
  int tag = 0;
};

// One step of a scenario: enter (value index >= 0) or erase (-1) a key.
struct Step {
  std::uint32_t key;
  int value;
};

struct Scenario {
  std::string name;
  std::vector<Step> steps;
};

// Every key a scenario touched answers what a std::map of the same steps
// answers, after every step.
void ExpectSameAsMap(const Scenario& scenario) {
  std::vector<Value> values(8);
  for (int i = 0; i < 8; ++i) values[i].tag = i;
  ConnectionIndex<Value> index;
  std::map<std::uint32_t, Value*> reference;
  std::set<std::uint32_t> touched;
  for (std::size_t at = 0; at < scenario.steps.size(); ++at) {
    const Step& step = scenario.steps[at];
    touched.insert(step.key);
    if (step.value < 0) {
      index.Erase(step.key);
      reference.erase(step.key);
    } else {
      index.Set(step.key, &values[step.value]);
      reference[step.key] = &values[step.value];
    }
    ASSERT_EQ(index.Size(), reference.size()) << scenario.name << " after step " << at;
    for (std::uint32_t key : touched) {
      const auto found = reference.find(key);
      EXPECT_EQ(index.Find(key), found == reference.end() ? nullptr : found->second)
          << scenario.name << " after step " << at << ", key 0x" << std::hex << key;
    }
  }
}

// The table starts with 16 slots and grows when more than half full, so keys
// 16 apart share a home slot and keys near 15 wrap around to slot 0.
TEST(ConnectionIndex, AnswersLikeAMap) {
  const std::vector<Scenario> scenarios = {
      {"key 0 is a key like any other", {{0, 1}, {1, 2}, {0, -1}, {0, 3}}},
      {"replacing keeps one entry", {{5, 1}, {5, 2}, {5, 3}}},
      {"erasing an absent key changes nothing", {{5, 1}, {6, -1}, {21, -1}}},
      {"erasing the head of a collision run keeps the rest reachable",
       {{3, 1}, {19, 2}, {35, 3}, {3, -1}, {51, 4}, {19, -1}}},
      {"a run wrapping past the last slot", {{15, 1}, {31, 2}, {47, 3}, {0, 4}, {15, -1}, {31, -1}}},
      {"an entry at home is not moved into an earlier hole", {{4, 1}, {20, 2}, {5, 3}, {4, -1}, {21, 4}}},
      {"keys differing only in their upper half", {{0x10000, 1}, {0x20000, 2}, {0x30000, 3}, {0x20000, -1}}},
      {"class bits over neighbouring serials",
       {{0xE0000001u, 1}, {0xE0000002u, 2}, {0x20000001u, 3}, {0xE0000001u, -1}, {0x40000001u, 4}}},
      {"growing rehashes every entry",
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 0}, {9, 1}, {17, 2}, {2, -1}, {33, 3}}},
  };
  for (const Scenario& scenario : scenarios) ExpectSameAsMap(scenario);
}

// Many random steps over a few colliding keys (fixed seed), against the map.
TEST(ConnectionIndex, RandomStepsAnswerLikeAMap) {
  std::mt19937 random(7);
  const std::uint32_t bases[] = {0u, 16u, 32u, 0x10000u, 0xE0000000u};
  Scenario scenario{"random", {}};
  for (int i = 0; i < 3000; ++i) {
    const std::uint32_t key = bases[random() % 5] + random() % 40;
    const int value = random() % 3 == 0 ? -1 : static_cast<int>(random() % 8);
    scenario.steps.push_back({key, value});
  }
  ExpectSameAsMap(scenario);
}

}  // namespace Component::Network::connection_index_test
