#include "Component/source/Tovi/DocumentModel/ElementContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextElement.h"
#include "Component/source/Tovi/DocumentModel/LineTextElementContainer.h"

namespace Tovi::DocumentModel::element_container_test {

using Container = ElementContainer<LineTextElement>;
constexpr std::uint32_t kAppend = Container::kAppend;

struct Measures {
  std::int32_t length;
  float width;
  float height;
};

LineTextElement Line(const Measures& m) {
  return LineTextElement("x", m.length, m.width, m.height);
}

void Fill(Container& container, const std::vector<Measures>& lines) {
  for (const Measures& m : lines) {
    container.Insert(Line(m), kAppend);
  }
}

TEST(ElementContainerTest, EmptyContainerAnswersItsDefaults) {
  Container container;
  EXPECT_EQ(0u, container.GetCount());
  EXPECT_EQ(0, container.GetStart(0));
  EXPECT_EQ(0, container.GetStart(5));
  EXPECT_EQ(0.0f, container.GetTop(0));
  EXPECT_EQ(-1, container.FindIndexByOffset(0));
  EXPECT_EQ(-1, container.FindIndexByY(0.0f));
  EXPECT_EQ(0.0f, container.GetMaxWidth());
  EXPECT_EQ(nullptr, container.GetElement(0));
  EXPECT_EQ(0, container.EraseRange(0, kAppend));
}

TEST(ElementContainerTest, OffsetsFindTheElementHoldingThem) {
  Container container;
  Fill(container, {{4, 1, 10}, {1, 1, 10}, {3, 1, 10}});
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::int32_t index;
  };
  // In this order: the cursor moves with every answer, so the walk goes
  // forward, past the end, back and forward again.
  const Case cases[] = {{"first of line 0", 0, 0},  {"last of line 0", 3, 0},     {"line 1", 4, 1},
                        {"first of line 2", 5, 2},  {"last of line 2", 7, 2},     {"at the total", 8, -1},
                        {"after the total", 8, -1}, {"back inside line 2", 6, 2}, {"far past", 1000, -1},
                        {"back to line 1", 4, 1},   {"line 0 again", 2, 0},       {"line 2 from 0", 7, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.index, container.FindIndexByOffset(c.offset)) << c.name;
  }
}

TEST(ElementContainerTest, ElementsOfLengthZeroHoldNoOffset) {
  Container container;
  Fill(container, {{2, 1, 10}, {0, 1, 10}, {0, 1, 10}, {3, 1, 10}});
  EXPECT_EQ(3, container.FindIndexByOffset(2));
  // From a cursor parked on an empty element at that very offset.
  EXPECT_EQ(2, container.GetStart(1));
  EXPECT_EQ(3, container.FindIndexByOffset(2));
  container.GetStart(2);
  EXPECT_EQ(3, container.FindIndexByOffset(2));
  EXPECT_EQ(0, container.FindIndexByOffset(1));
}

TEST(ElementContainerTest, YFindsTheElementWhoseBandHoldsIt) {
  Container container;
  Fill(container, {{1, 1, 10}, {1, 1, 10}, {1, 1, 10}});
  struct Case {
    const char* name;
    float y;
    std::int32_t index;
  };
  const Case cases[] = {{"boundary belongs below", 10.0f, 1},
                        {"above the first", -5.0f, 0},
                        {"at the bottom", 30.0f, 2},
                        {"far below", 1000.0f, 2},
                        {"inside line 1 from below", 19.5f, 1},
                        {"line 0 from line 1", 9.9f, 0},
                        {"line 2 from line 0", 20.0f, 2},
                        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.index, container.FindIndexByY(c.y)) << c.name;
  }
  EXPECT_EQ(30.0f, container.GetTop(3)) << "past the count: the total height";
  EXPECT_EQ(10.0f, container.GetTop(1));
  EXPECT_EQ(20.0f, container.GetTop(2));
  EXPECT_EQ(2, container.FindIndexByY(25.0f));
}

TEST(ElementContainerTest, InsertPlacesTheElementBeforeTheIndexOrAppends) {
  struct Case {
    const char* name;
    std::uint32_t index;
    std::vector<std::int32_t> lengths;  // after inserting length 9 into {1, 2}
  };
  const Case cases[] = {{"all bits set", kAppend, {1, 2, 9}},
                        {"at the count", 2, {1, 2, 9}},
                        {"beyond the count", 7, {1, 2, 9}},
                        {"at 0", 0, {9, 1, 2}},
                        {"in the middle", 1, {1, 9, 2}}};
  for (const Case& c : cases) {
    Container container;
    Fill(container, {{1, 5, 3}, {2, 6, 4}});
    container.GetStart(1);
    EXPECT_EQ(9, container.Insert(Line({9, 7, 5}), c.index)) << c.name;
    ASSERT_EQ(3u, container.GetCount()) << c.name;
    std::int32_t start = 0;
    for (std::uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(start, container.GetStart(i)) << c.name << " line " << i;
      EXPECT_EQ(c.lengths[i], container.GetElement(i)->GetLength()) << c.name << " line " << i;
      start += c.lengths[i];
    }
    EXPECT_EQ(12, container.GetTotalLength()) << c.name;
    EXPECT_EQ(12.0f, container.GetTotalHeight()) << c.name;
    EXPECT_EQ(7.0f, container.GetMaxWidth()) << c.name;
  }
}

TEST(ElementContainerTest, EraseToTheEndKeepsTheFirstAndItsTotals) {
  Container container;
  Fill(container, {{4, 30, 10}, {1, 50, 12}, {3, 40, 14}});
  container.GetStart(2);
  EXPECT_EQ(4, container.EraseRange(1, kAppend));
  EXPECT_EQ(1u, container.GetCount());
  EXPECT_EQ(4, container.GetTotalLength());
  EXPECT_EQ(10.0f, container.GetTotalHeight());
  EXPECT_EQ(30.0f, container.GetMaxWidth());
  EXPECT_EQ(0, container.FindIndexByOffset(3));
  EXPECT_EQ(-1, container.FindIndexByOffset(4));
  EXPECT_EQ(0, container.EraseRange(1, 1)) << "an empty range visits nothing";
  EXPECT_EQ(0, container.EraseRange(3, 1));
  EXPECT_EQ(4, container.EraseRange(0, kAppend));
  EXPECT_EQ(0, container.GetTotalLength());
  EXPECT_EQ(0.0f, container.GetTotalHeight());
  EXPECT_EQ(0.0f, container.GetMaxWidth());
}

TEST(ElementContainerTest, ErasingOneOfTwoEqualWidthsKeepsTheMaximum) {
  Container container;
  Fill(container, {{1, 80, 10}, {1, 20, 10}, {1, 80, 10}});
  container.EraseRange(0, 1);
  EXPECT_EQ(80.0f, container.GetMaxWidth());
  container.EraseRange(1, 2);
  EXPECT_EQ(20.0f, container.GetMaxWidth());
}

// The cursor's sums against plain sums over a vector, through a seeded run of
// inserts, erases, replacements and queries in every order.
TEST(ElementContainerTest, CursorAgreesWithPlainSumsThroughRandomEdits) {
  std::mt19937 random(20261217);
  Container container;
  std::vector<Measures> model;
  auto pick = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  for (int step = 0; step < 3000; ++step) {
    const int action = pick(10);
    if (action < 3 || model.size() < 2) {
      const Measures m{pick(4), static_cast<float>(pick(50)), static_cast<float>(pick(3) * 8)};
      const std::uint32_t index = static_cast<std::uint32_t>(pick(static_cast<int>(model.size()) + 2));
      container.Insert(Line(m), index);
      model.insert(model.begin() + std::min<std::size_t>(index, model.size()), m);
    } else if (action == 3) {
      const std::uint32_t first = static_cast<std::uint32_t>(pick(static_cast<int>(model.size())));
      const std::uint32_t last = first + static_cast<std::uint32_t>(pick(3));
      const std::uint32_t end = std::min<std::uint32_t>(last, static_cast<std::uint32_t>(model.size()));
      std::int32_t removed = 0;
      for (std::uint32_t i = first; i < end; ++i) {
        removed += model[i].length;
      }
      ASSERT_EQ(removed, container.EraseRange(first, end)) << "step " << step;
      model.erase(model.begin() + first, model.begin() + end);
    } else if (action == 4) {
      // A replacement in place, often of the same measures.
      const std::uint32_t index = static_cast<std::uint32_t>(pick(static_cast<int>(model.size())));
      const Measures m =
          pick(2) == 0 ? model[index]
                       : Measures{pick(4), static_cast<float>(pick(50)), static_cast<float>(pick(3) * 8)};
      std::int32_t oldLength = -1;
      ASSERT_EQ(m.length, container.Replace(index, oldLength, Line(m))) << "step " << step;
      ASSERT_EQ(model[index].length, oldLength) << "step " << step;
      model[index] = m;
    } else {
      std::vector<std::int32_t> starts;
      std::vector<float> tops;
      std::int32_t total = 0;
      float height = 0.0f;
      float widest = 0.0f;
      for (const Measures& m : model) {
        starts.push_back(total);
        tops.push_back(height);
        total += m.length;
        height += m.height;
        widest = std::max(widest, m.width);
      }
      ASSERT_EQ(total, container.GetTotalLength());
      ASSERT_EQ(widest, container.GetMaxWidth());
      const std::uint32_t index = static_cast<std::uint32_t>(pick(static_cast<int>(model.size())));
      ASSERT_EQ(starts[index], container.GetStart(index)) << "step " << step;
      ASSERT_EQ(tops[index], container.GetTop(index)) << "step " << step;
      const std::uint32_t offset = static_cast<std::uint32_t>(pick(total + 2));
      std::int32_t holder = -1;
      for (std::size_t i = 0; i < model.size(); ++i) {
        if (static_cast<std::uint32_t>(starts[i]) <= offset &&
            offset < static_cast<std::uint32_t>(starts[i] + model[i].length)) {
          holder = static_cast<std::int32_t>(i);
        }
      }
      ASSERT_EQ(holder, container.FindIndexByOffset(offset)) << "step " << step << " offset " << offset;
      const float y = static_cast<float>(pick(static_cast<int>(height) + 10) - 5);
      std::int32_t band = static_cast<std::int32_t>(model.size()) - 1;
      if (y < 0.0f) {
        band = 0;
      }
      for (std::size_t i = 0; i < model.size() && y >= 0.0f; ++i) {
        if (tops[i] <= y && y < tops[i] + model[i].height) {
          band = static_cast<std::int32_t>(i);
          break;
        }
      }
      ASSERT_EQ(band, container.FindIndexByY(y)) << "step " << step << " y " << y;
    }
  }
}

TEST(LineTextElementContainerTest, ForwardsToItsElements) {
  LineTextElementContainer container;
  LineTextElementContainerBase& lines = container;
  EXPECT_EQ(2, lines.Insert(LineTextElement("a\n", 2, 8, 16), LineTextElementContainerBase::kAppend));
  EXPECT_EQ(1, lines.Insert(LineTextElement("\x03", 1, 0, 16), LineTextElementContainerBase::kAppend));
  EXPECT_EQ(2u, lines.GetCount());
  EXPECT_EQ(3, lines.GetTotalLength());
  EXPECT_EQ(32.0f, lines.GetTotalHeight());
  EXPECT_EQ(8.0f, lines.GetMaxWidth());
  EXPECT_EQ(2, lines.GetStart(1));
  EXPECT_EQ(16.0f, lines.GetTop(1));
  EXPECT_EQ(1, lines.FindIndexByOffset(2));
  EXPECT_EQ(1, lines.FindIndexByY(16.0f));
  EXPECT_EQ("a\n", std::string(lines.GetElement(0)->GetText().GetBuffer()));
  EXPECT_EQ(nullptr, lines.GetElement(2));
  EXPECT_EQ(3, lines.EraseRange(0, LineTextElementContainerBase::kAppend));
}

}  // namespace Tovi::DocumentModel::element_container_test
