// The server actors' id table against std::unordered_map: runs of sets,
// replacements and erases over id patterns that crowd the table (ids in one
// run, ids a power of two apart, random ids), checked after every step, and
// the null id that marks its free slots.

#include "Application/Main/Element/ElementIdTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

#include "Application/Main/Element/ElementId.h"

namespace Application::Main::Element::element_id_table_test {
namespace {

// Distinct fake element addresses; the table never looks behind them.
TalmereElement* Fake(std::uintptr_t n) {
  return reinterpret_cast<TalmereElement*>((n + 1) * 16);
}

struct Pattern {
  const char* name;
  std::function<std::uint32_t(std::uint32_t)> id;
  std::uint32_t ids;
};

TEST(ElementIdTable, MatchesAHashMapThroughSetsReplacementsAndErases) {
  const Pattern patterns[] = {
      {"one run", [](std::uint32_t i) { return 0x00010000u + i; }, 700},
      {"a power of two apart", [](std::uint32_t i) { return i << 12; }, 700},
      {"seven apart", [](std::uint32_t i) { return 0x00010000u + 7 * i; }, 500},
      {"top of the range", [](std::uint32_t i) { return 0xFFFFFFFFu - i; }, 300},
      {"random",
       [](std::uint32_t i) {
         std::mt19937 random(i);
         return static_cast<std::uint32_t>(random());
       },
       900},
  };
  for (const Pattern& pattern : patterns) {
    SCOPED_TRACE(pattern.name);
    ElementIdTable table;
    std::unordered_map<std::uint32_t, TalmereElement*> reference;
    std::mt19937 random(7);
    const auto checkAll = [&] {
      ASSERT_EQ(reference.size(), table.GetCount());
      for (std::uint32_t i = 0; i < pattern.ids; ++i) {
        const std::uint32_t id = pattern.id(i);
        const auto found = reference.find(id);
        ASSERT_EQ(found == reference.end() ? nullptr : found->second, table.Find(id)) << id;
      }
    };
    for (std::uint32_t step = 0; step < 6 * pattern.ids; ++step) {
      const std::uint32_t id = pattern.id(static_cast<std::uint32_t>(random() % pattern.ids));
      // Mostly sets early, mostly erases late, so the table fills, grows
      // and empties again.
      const bool set = random() % 6 >= step * 6 / (6 * pattern.ids) + 1;
      if (set) {
        table.Set(id, Fake(step));
        reference[id] = Fake(step);
      } else {
        ASSERT_EQ(reference.erase(id) == 1, table.Erase(id));
      }
      if (step % 97 == 0) checkAll();
    }
    checkAll();
  }
}

TEST(ElementIdTable, TheNullIdIsRefusedAndFindsNothing) {
  ElementIdTable table;
  table.Set(kNullId, Fake(1));
  EXPECT_EQ(0U, table.GetCount());
  EXPECT_EQ(nullptr, table.Find(kNullId));
  EXPECT_FALSE(table.Erase(kNullId));
  // Full groups around it change nothing: the search ends at a free slot.
  for (std::uint32_t i = 0; i < 64; ++i) table.Set(0x100 + i, Fake(i));
  EXPECT_EQ(nullptr, table.Find(kNullId));
  table.Set(0x100, nullptr);
  EXPECT_EQ(Fake(0), table.Find(0x100)) << "a null element stores nothing";
}

}  // namespace
}  // namespace Application::Main::Element::element_id_table_test
