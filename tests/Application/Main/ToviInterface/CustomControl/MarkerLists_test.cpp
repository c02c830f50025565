// The marker lists' direct-call pass against the pass through their own
// callbacks, and the placement that leaves unchanged values alone against
// writing every value each time.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"
#include "Application/Main/ToviInterface/CustomControl/ReuseList.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::ToviInterface::CustomControl::marker_lists_test {

// Elements made in order, so two lists can be compared by the index of the
// element each entry holds.
class ElementPool {
 public:
  Tovi::FrameworkElement* Make() {
    elements_.push_back(std::make_unique<Tovi::FrameworkElement>());
    return elements_.back().get();
  }
  std::ptrdiff_t IndexOf(const Tovi::FrameworkElement* element) const {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      if (elements_[i].get() == element) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }

 private:
  std::vector<std::unique_ptr<Tovi::FrameworkElement>> elements_;
};

// Items are numbers; the key is the number, and multiples of 7 are refused
// unless the argument is "all".
Tovi::FrameworkElement* Create(ElementPool& pool, const std::string& argument, int item,
                               Tovi::FrameworkElement* existing) {
  if (item % 7 == 0 && argument != "all") return nullptr;
  return existing != nullptr ? existing : pool.Make();
}

struct SlotView {
  std::uint64_t key;
  std::ptrdiff_t element;
  bool used;
  bool shown;
  std::size_t index;
  bool operator==(const SlotView&) const = default;
};

std::vector<SlotView> View(const ReuseList<int>& list, const ElementPool& pool) {
  std::vector<SlotView> view;
  for (const auto& [key, slot] : list.GetSlots()) {
    view.push_back({key, pool.IndexOf(slot.entry.element), slot.entry.used, slot.entry.shown,
                    slot.entry.used ? slot.index : 0});
  }
  return view;
}

TEST(MarkerListsTest, DirectCallsGiveTheSameSlotsAndSparesAsTheListsOwnCallbacks) {
  ::Tovi::InstallThreadContext();
  struct Pass {
    std::vector<int> items;
    std::string argument;
  };
  const struct {
    const char* name;
    std::vector<Pass> passes;
  } cases[] = {
      {"growing", {{{1, 2, 3}, ""}, {{1, 2, 3, 4, 5}, ""}, {{1, 2, 3, 4, 5, 6, 8}, ""}}},
      {"items leave and new ones take their spares",
       {{{1, 2, 3, 4}, ""}, {{1, 4}, ""}, {{1, 4, 9, 10, 11}, ""}}},
      {"refused items and a pass that accepts them", {{{7, 14, 2}, ""}, {{7, 14, 2}, "all"}, {{2}, ""}}},
      {"order changes and repeats",
       {{{5, 3, 1}, ""}, {{1, 3, 5}, ""}, {{3, 3, 6}, ""}, {{}, ""}, {{6, 5}, ""}}},
      {"empty passes", {{{}, ""}, {{}, ""}, {{1}, ""}}},
  };
  for (const auto& c : cases) {
    ElementPool ownPool;
    ElementPool directPool;
    ReuseList<int> own([](int item) { return static_cast<std::uint64_t>(item); },
                       [&ownPool](const std::string& argument, int item, Tovi::FrameworkElement* existing,
                                  std::size_t) { return Create(ownPool, argument, item, existing); });
    ReuseList<int> direct(
        [](int) -> std::uint64_t {
          ADD_FAILURE() << "the list's own key was used";
          return 0;
        },
        [](const std::string&, int, Tovi::FrameworkElement*, std::size_t) {
          ADD_FAILURE() << "the list's own creator was used";
          return static_cast<Tovi::FrameworkElement*>(nullptr);
        });
    int passNumber = 0;
    for (const Pass& pass : c.passes) {
      own.BeginPass();
      own.Update(pass.items, pass.argument);
      direct.BeginPass();
      direct.Update(
          pass.items, pass.argument,
          [&pass](int item, std::size_t index) {
            EXPECT_EQ(pass.items[index], item);
            return static_cast<std::uint64_t>(item);
          },
          [&directPool](const std::string& argument, int item, Tovi::FrameworkElement* existing,
                        std::size_t) { return Create(directPool, argument, item, existing); });
      EXPECT_EQ(View(own, ownPool), View(direct, directPool)) << c.name << ", pass " << passNumber;
      EXPECT_EQ(own.GetSpareKeys(), direct.GetSpareKeys()) << c.name << ", pass " << passNumber;
      // A used slot's index names its item in the pass.
      for (const auto& [key, slot] : direct.GetSlots()) {
        if (slot.entry.used) EXPECT_EQ(pass.items[slot.index], slot.item) << c.name;
      }
      ++passNumber;
    }
  }
}

// The placement every value written each time, as the fast one must match.
void PlaceWritingAll(Tovi::FrameworkElement& element, const MarkerPlacement& placement) {
  if (!placement.visible) {
    element.SetVisibility(Tovi::Visibility::Hidden);
    return;
  }
  if (placement.setsOpacity) element.SetVisualOpacity(placement.opacity);
  element.SetVisibility(Tovi::Visibility::Visible);
  element.SetMargin(
      Tovi::Thickness{placement.margin[0], placement.margin[1], placement.margin[2], placement.margin[3]});
}

MarkerPlacement Shown(float left, float top, float opacity = NAN) {
  MarkerPlacement placement;
  placement.visible = true;
  placement.setsOpacity = !std::isnan(opacity);
  placement.opacity = std::isnan(opacity) ? 1.0F : opacity;
  placement.margin[0] = left;
  placement.margin[1] = top;
  placement.margin[2] = 100.0F - left;
  placement.margin[3] = 50.0F - top;
  return placement;
}

TEST(MarkerListsTest, PlacementLeavesUnchangedValuesAloneAndMatchesWritingEveryValue) {
  ::Tovi::InstallThreadContext();
  // An outside write between steps: the element's margin or visibility is
  // changed by someone else, so the next placement must write it again.
  enum class Outside { kNone, kMargin, kVisibility, kOpacity };
  struct Step {
    MarkerPlacement placement;
    Outside outside;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"still view", {{Shown(10, 20), Outside::kNone}, {Shown(10, 20), Outside::kNone}}},
      {"panning",
       {{Shown(10, 20), Outside::kNone}, {Shown(12, 20), Outside::kNone}, {Shown(14, 21), Outside::kNone}}},
      {"leaves and comes back",
       {{Shown(10, 20), Outside::kNone},
        {MarkerPlacement{}, Outside::kNone},
        {MarkerPlacement{}, Outside::kNone},
        {Shown(10, 20), Outside::kNone}}},
      {"first placed hidden", {{MarkerPlacement{}, Outside::kNone}, {Shown(0, 0), Outside::kNone}}},
      {"fading",
       {{Shown(5, 5, 0.5F), Outside::kNone},
        {Shown(5, 5, 0.5F), Outside::kNone},
        {Shown(5, 5, 0.25F), Outside::kNone}}},
      {"margin changed outside", {{Shown(10, 20), Outside::kMargin}, {Shown(10, 20), Outside::kNone}}},
      {"shown outside while hidden",
       {{MarkerPlacement{}, Outside::kVisibility}, {MarkerPlacement{}, Outside::kNone}}},
      {"opacity changed outside",
       {{Shown(1, 1, 0.75F), Outside::kOpacity}, {Shown(1, 1, 0.75F), Outside::kNone}}},
  };
  for (const auto& c : cases) {
    Tovi::FrameworkElement general;
    Tovi::FrameworkElement fast;
    MarkerEntry entry;
    entry.element = &fast;
    int stepNumber = 0;
    for (const Step& step : c.steps) {
      PlaceWritingAll(general, step.placement);
      ApplyMarkerPlacement(entry, step.placement);
      EXPECT_EQ(general.GetVisibility(), fast.GetVisibility()) << c.name << ", step " << stepNumber;
      EXPECT_EQ(general.GetMargin(), fast.GetMargin()) << c.name << ", step " << stepNumber;
      EXPECT_EQ(general.GetVisualOpacity(), fast.GetVisualOpacity()) << c.name << ", step " << stepNumber;
      for (Tovi::FrameworkElement* element : {&general, &fast}) {
        switch (step.outside) {
          case Outside::kNone:
            break;
          case Outside::kMargin:
            element->SetMargin(Tovi::Thickness{1.0F, 2.0F, 3.0F, 4.0F});
            break;
          case Outside::kVisibility:
            element->SetVisibility(Tovi::Visibility::Visible);
            break;
          case Outside::kOpacity:
            element->SetVisualOpacity(0.1F);
            break;
        }
      }
      ++stepNumber;
    }
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl::marker_lists_test
