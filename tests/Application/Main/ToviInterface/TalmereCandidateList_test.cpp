// The candidate list: the page of the selected candidate with its page
// number and count, the selected slot's button state, a move within a page,
// the placement against the desktop's edges, and the text service's
// candidate events reaching it through the desktop's candidate hook.

#include "Application/Main/ToviInterface/TalmereCandidateList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/ToviInterface/TalmereTextService.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/yorb/Input/InputWindow.h"

namespace Application::Main::ToviInterface::talmere_candidate_list_test {

using Tovi::Input::CandidateEventArgs;

struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

// A desktop that hands its candidate events to a list, as the element
// container does with its candidate list.
class HookedDesktop final : public Tovi::Controls::DesktopWindow {
 public:
  Tovi::Controls::DesktopHostHook* hook = nullptr;

 protected:
  Tovi::Controls::DesktopHostHook* GetHostHook() override { return hook; }
};

// "c0", "c1", ... as the input method's candidates.
struct Candidates {
  explicit Candidates(int count) {
    for (int i = 0; i < count; ++i) texts.push_back("c" + std::to_string(i));
    for (const std::string& text : texts) pointers.push_back(text.c_str());
  }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

std::string SlotText(const TalmereCandidateList& list, std::size_t slot) {
  return list.GetSlotText(slot);
}

bool SlotVisible(const TalmereCandidateList& list, std::size_t slot) {
  return list.IsSlotVisible(slot);
}

class TalmereCandidateListTest : public ::testing::Test {
 protected:
  ~TalmereCandidateListTest() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  void Raise(CandidateEventArgs::Action action, const Candidates& candidates, std::uint32_t selected) {
    CandidateEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::CandidateInput), action);
    args.candidates = &candidates.pointers;
    args.selected = selected;
    list_.OnRawEvent(args, Tovi::RectTemplate<float>{});
  }

  RoutedEventsInstalled events_;
  HookedDesktop desktop_;
  TalmereCandidateList list_;
};

TEST_F(TalmereCandidateListTest, TheSelectedCandidatesPageWithItsNumberAndCount) {
  const Candidates twenty(20);
  Raise(CandidateEventArgs::Action::kShow, twenty, 10);
  std::int32_t page = -1;
  std::int32_t slot = -1;
  EXPECT_EQ(list_.GetSelection(&page, &slot), 10U);
  EXPECT_EQ(page, 1);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(list_.GetPageNumberText(), "2");
  EXPECT_EQ(list_.GetPageCountText(), "3");
  for (std::size_t s = 0; s < TalmereCandidateList::kPageSize; ++s) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(SlotVisible(list_, s));
    EXPECT_EQ(SlotText(list_, s), "c" + std::to_string(9 + s));
    EXPECT_EQ(list_.GetButtonState(s), s == 1 ? TalmereCandidateList::kButtonSelected : 0);
  }

  // The last page: two slots left.
  Raise(CandidateEventArgs::Action::kUpdate, twenty, 19);
  EXPECT_EQ(list_.GetPageNumberText(), "3");
  EXPECT_EQ(list_.GetPageCountText(), "3");
  for (std::size_t s = 0; s < TalmereCandidateList::kPageSize; ++s) {
    EXPECT_EQ(SlotVisible(list_, s), s < 2) << s;
  }
  EXPECT_EQ(SlotText(list_, 1), "c19");
  EXPECT_EQ(list_.GetButtonState(1), TalmereCandidateList::kButtonSelected);
}

TEST_F(TalmereCandidateListTest, AMoveWithinThePageOnlySwapsTheButtonStates) {
  const Candidates twenty(20);
  Raise(CandidateEventArgs::Action::kShow, twenty, 10);
  list_.GetButton(5).SetContentText(Yorb::Misc::Utf8String("kept"));
  Raise(CandidateEventArgs::Action::kUpdate, twenty, 14);
  EXPECT_EQ(list_.GetButtonState(1), 0);
  EXPECT_EQ(list_.GetButtonState(5), TalmereCandidateList::kButtonSelected);
  EXPECT_EQ(SlotText(list_, 5), "kept") << "the labels are not written again";
}

TEST_F(TalmereCandidateListTest, PageCountsOfShortLists) {
  struct Case {
    int count;
    const char* pages;
  };
  const Case cases[] = {{9, "1"}, {10, "2"}, {1, "1"}, {18, "2"}, {0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const Candidates candidates(c.count);
    Raise(CandidateEventArgs::Action::kShow, candidates, 0);
    EXPECT_EQ(list_.GetPageCountText(), c.pages);
    EXPECT_EQ(list_.GetPageNumberText(), "1");
  }
}

TEST_F(TalmereCandidateListTest, CloseHidesAndKeepsTheList) {
  const Candidates three(3);
  Raise(CandidateEventArgs::Action::kShow, three, 0);
  EXPECT_EQ(list_.GetVisibility(), Tovi::Visibility::Visible);
  Raise(CandidateEventArgs::Action::kClose, three, 0);
  EXPECT_EQ(list_.GetVisibility(), Tovi::Visibility::Hidden);
  EXPECT_FALSE(Tovi::IsDeferredDelete(&list_));
  // Shown again for the next composition, from no page.
  Raise(CandidateEventArgs::Action::kShow, three, 2);
  EXPECT_EQ(list_.GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(list_.GetButtonState(2), TalmereCandidateList::kButtonSelected);
}

TEST_F(TalmereCandidateListTest, PlacedBelowTheAnchorOrAboveItAtTheBottomEdge) {
  desktop_.SetWidth(800.0f);
  desktop_.SetHeight(600.0f);
  desktop_.Measure(Tovi::Size{800.0f, 600.0f});
  desktop_.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 800.0f, 600.0f});
  list_.SetWidth(120.0f);
  list_.SetHeight(100.0f);
  list_.Measure(Tovi::Size{800.0f, 600.0f});
  list_.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 120.0f, 100.0f});
  struct Case {
    Tovi::RectTemplate<float> anchor;
    float left;
    float top;
  };
  const Case cases[] = {
      {{100.0f, 200.0f, 50.0f, 20.0f}, 100.0f, 220.0f},  // below
      {{100.0f, 560.0f, 50.0f, 20.0f}, 100.0f, 460.0f},  // above: the bottom edge
      {{750.0f, 200.0f, 50.0f, 20.0f}, 680.0f, 220.0f},  // moved left: the right edge
      {{-30.0f, -40.0f, 10.0f, 10.0f}, 0.0f, 0.0f},      // never above or left of the desktop
  };
  EXPECT_FALSE(list_.UsesForm()) << "no form below the toolkit's root: the toolkit's own window";
  for (const Case& c : cases) {
    list_.SetPosition(c.anchor);
    EXPECT_EQ(list_.GetLeft(), c.left);
    EXPECT_EQ(list_.GetTop(), c.top);
    EXPECT_EQ(list_.GetAnchor().y, c.anchor.y);
    EXPECT_EQ(list_.GetDrawOrder(), TalmereCandidateList::kDrawOrder);
  }
}

TEST_F(TalmereCandidateListTest, TheTextServicesCandidatesReachTheListThroughTheDesktop) {
  desktop_.hook = &list_;
  Yorb::Input::input_window::InputWindow window;
  TalmereTextService service(&desktop_, &window.info, true);
  std::vector<Yorb::Misc::Utf8String> texts;
  for (int i = 0; i < 25; ++i) texts.emplace_back(("k" + std::to_string(i)).c_str());
  Yorb::Input::CandidateList list;
  for (const Yorb::Misc::Utf8String& text : texts) list.push_back(&text);

  service.OnCandidateList(list, 12);
  EXPECT_EQ(list_.GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(list_.GetPageNumberText(), "2");
  EXPECT_EQ(list_.GetPageCountText(), "3");
  EXPECT_EQ(SlotText(list_, 3), "k12");
  EXPECT_EQ(list_.GetButtonState(3), TalmereCandidateList::kButtonSelected);

  service.OnCandidateSelection(list, 13);
  EXPECT_EQ(list_.GetButtonState(3), 0);
  EXPECT_EQ(list_.GetButtonState(4), TalmereCandidateList::kButtonSelected);

  service.OnCandidateClose();
  EXPECT_EQ(list_.GetVisibility(), Tovi::Visibility::Hidden);
  desktop_.hook = nullptr;
}

}  // namespace Application::Main::ToviInterface::talmere_candidate_list_test
