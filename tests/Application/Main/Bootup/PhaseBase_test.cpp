// The boot screens' base on written forms: the standard layout's binding,
// the small buttons' tags and collapsing, the busy flag around closing, and
// a form without the menu frame.

#include "Application/Main/Bootup/PhaseBase.h"

#include <gtest/gtest.h>

#include "BootupTestSupport.h"
#include "Component/source/Tovi/Controls/Button.h"

namespace Application::Main::Bootup::phase_base_test {
namespace {

std::string MenuForm(bool withFrame, int bigButtons, int smallButtons) {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Boot");
  Tools::UiMarkup::MarkupElement& panel = root.Add("StackPanel");
  if (withFrame) panel.Add("Label").Set("Name", "Label_menu");
  panel.Add("Label").Set("Name", "Label_menu_Small");
  panel.Add("TextBlock").Set("Name", "TextBlock_MenuTitle");
  for (int n = 1; n <= bigButtons; ++n)
    panel.Add("Button").Set("Name", "Button_MenuBig_" + std::to_string(n));
  for (int n = 1; n <= smallButtons; ++n)
    panel.Add("Button").Set("Name", "Button_MenuSmall_" + std::to_string(n));
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(root, &text, &error);
  return text;
}

class RecordingPhase : public PhaseBase {
 public:
  using PhaseBase::PhaseBase;
  void OnSelect(std::int32_t tag) override { selected.push_back(tag); }
  void OnFocus(std::int32_t tag) override { focused.push_back(tag); }
  std::vector<std::int32_t> selected;
  std::vector<std::int32_t> focused;
};

struct Loaded {
  explicit Loaded(TestSupport::BootFixture& f, const std::string& text, std::int32_t smallCount)
      : form(text), phase(f.Make(0)) {
    phase.SetSmallButtonCount(smallCount);
    EXPECT_TRUE(phase.LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size())));
    for (int i = 0; i < 5000 && !phase.IsLoaded(); ++i) {
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::string form;
  RecordingPhase phase;
};

TEST(PhaseBaseLayout, SmallButtonsBeyondTheCountCollapseAndClicksFollowTheBusyFlag) {
  TestSupport::BootFixture f;
  Loaded loaded(f, MenuForm(true, 2, 3), 2);
  RecordingPhase& phase = loaded.phase;
  ASSERT_TRUE(phase.IsLoaded());
  Tovi::Controls::Button* third = nullptr;
  phase.GetForm()->FindName(Yorb::Misc::Utf8String("Button_MenuSmall_3"), third);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetVisibility(), Tovi::Visibility::Collapsed);
  phase.Start(4);
  EXPECT_EQ(phase.GetStartArgument(), 4);
  EXPECT_FALSE(phase.IsBusy());
  phase.Click(-1);
  phase.FocusTag(1);
  phase.CloseWithBig(0);
  EXPECT_TRUE(phase.IsBusy());
  phase.Click(-2);
  phase.FocusTag(0);
  EXPECT_EQ(phase.selected, (std::vector<std::int32_t>{-1}));
  EXPECT_EQ(phase.focused, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(phase.GetSelectedTag(), -1);
  // Opening again clears the busy flag.
  phase.Close();
  phase.Start(0);
  EXPECT_FALSE(phase.IsBusy());
}

TEST(PhaseBaseLayout, AFormWithoutTheMenuFrameBindsNothing) {
  TestSupport::BootFixture f;
  Loaded loaded(f, MenuForm(false, 2, 3), 0);
  RecordingPhase& phase = loaded.phase;
  ASSERT_TRUE(phase.IsLoaded());
  Tovi::Controls::Button* third = nullptr;
  phase.GetForm()->FindName(Yorb::Misc::Utf8String("Button_MenuSmall_3"), third);
  ASSERT_NE(third, nullptr);
  // Not bound: left as the form has it.
  EXPECT_NE(third->GetVisibility(), Tovi::Visibility::Collapsed);
  phase.Start(0);
  EXPECT_FALSE(phase.IsBusy());
  EXPECT_EQ(phase.RequestScreen(BootupManager::kAccounts, 0), 0);
  EXPECT_EQ(f.manager->GetCurrentScreen(), BootupManager::kAccounts);
}

// A form loaded again without the menu frame: nothing of the first form
// stays bound (its controls went with it), so closing the menu reaches no
// control of the old form.
TEST(PhaseBaseLayout, AReloadWithoutTheMenuFrameKeepsNothingOfTheFirstForm) {
  TestSupport::BootFixture f;
  Loaded loaded(f, MenuForm(true, 2, 2), 2);
  RecordingPhase& phase = loaded.phase;
  ASSERT_TRUE(phase.IsLoaded());
  ASSERT_NE(phase.GetBigButton(0), nullptr);
  ASSERT_NE(phase.GetSmallButton(0), nullptr);
  const Tovi::Markup::XamlControlContainer* first = phase.GetForm();
  const std::string second = MenuForm(false, 2, 2);
  ASSERT_TRUE(phase.LoadFormFromMemory(second.data(), static_cast<std::uint32_t>(second.size())));
  for (int i = 0; i < 5000 && phase.GetForm() == first; ++i) {
    Tovi::Markup::XamlReaderAsync::UpdateLoader();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(phase.GetForm(), first);
  for (std::int32_t i = 0; i < PhaseBase::kBigButtonCount; ++i) {
    EXPECT_EQ(phase.GetBigButton(i), nullptr) << i;
    EXPECT_EQ(phase.GetBigBorder(i), nullptr) << i;
  }
  EXPECT_EQ(phase.GetSmallButton(0), nullptr);
  EXPECT_EQ(phase.GetSmallButton(1), nullptr);
  phase.Start(0);
  phase.CloseWithBig(0);
  EXPECT_TRUE(phase.IsBusy());
}

}  // namespace
}  // namespace Application::Main::Bootup::phase_base_test
