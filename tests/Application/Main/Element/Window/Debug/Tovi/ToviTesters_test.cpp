// The toolkit testers: the focus list rebuilt only on a change and marking
// the focused window, its toggle in the toolkit menu, and the error dialog
// tester's form and arguments.

#include "Application/Main/Element/Window/Debug/Tovi/ToviTesters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Tovi/ToviMenu.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::Tovi::tovi_testers_test {
namespace {

using support::Activate;
using Yorb::Misc::Utf8String;

class ToviTestersTest : public ::testing::Test {
 protected:
  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  DebugWindow window_{targets_, DebugFolders{}, nullptr};
};

// The lines of the list: "*" or " ", the kind and the address (which the
// tests only compare with each other).
std::vector<std::string> Lines(FocusListWindow::Window& window) {
  std::vector<std::string> lines;
  auto& list = window.GetList();
  for (std::int32_t i = 0; i < list.GetItemCount(); ++i) {
    auto* item = dynamic_cast<::Tovi::Controls::ContentControl*>(list.GetItemAt(i));
    lines.emplace_back(item != nullptr ? ContentTextOf(*item).GetBuffer() : "");
  }
  return lines;
}

std::string Starred(FocusListWindow::Window& window) {
  for (const std::string& line : Lines(window)) {
    if (!line.empty() && line[0] == '*') {
      return line.substr(1);
    }
  }
  return {};
}

std::vector<char> Marks(FocusListWindow::Window& window) {
  std::vector<char> marks;
  auto& list = window.GetList();
  for (std::int32_t i = 0; i < list.GetItemCount(); ++i) {
    auto* item = dynamic_cast<::Tovi::Controls::ContentControl*>(list.GetItemAt(i));
    const std::string text = item != nullptr ? ContentTextOf(*item).GetBuffer() : "";
    marks.push_back(text.empty() ? '?' : text[0]);
  }
  return marks;
}

TEST_F(ToviTestersTest, FocusListMarksTheFocusedWindowAndRebuildsOnlyOnChange) {
  auto* menu = new ToviMenu(window_, Utf8String("ToviMenu"));
  window_.Tick();
  ASSERT_TRUE(Activate(*menu, "FocusList"));
  ASSERT_NE(menu->GetFocusListWindow(), nullptr);
  FocusListWindow::Window& list = menu->GetFocusListWindow()->GetWindow();
  ::Tovi::Controls::Window first;
  ::Tovi::Controls::Window other;
  first.Show(true);
  other.Show(true);
  // The focus table remembers windows as the application activates them.
  ::Tovi::InputElement::SetFocusEntryFront(&first);
  ::Tovi::InputElement::SetFocusEntryFront(&other);
  ASSERT_TRUE(other.Focus());
  window_.Tick();
  const std::size_t count = ::Tovi::InputElement::GetFocusTableCount();
  ASSERT_GE(count, 2U) << "both windows were focused";
  ASSERT_EQ(list.GetList().GetItemCount(), static_cast<std::int32_t>(count));
  const std::vector<char> before = Marks(list);
  const std::string focusedBefore = Starred(list);
  ::Tovi::InputElement* top =
      ::Tovi::InputElement::GetTopLevelElement(::Tovi::InputElement::GetFocusedElement());
  const std::string kind = std::string(FocusKindName(top)) + ":";
  EXPECT_EQ(focusedBefore.substr(0, kind.size()), kind)
      << "the focused element's top-level ancestor is marked";
  // The rest of a line is the address in hexadecimal, printed, never compared.
  EXPECT_EQ(focusedBefore.find_first_not_of("0123456789abcdef", kind.size()), std::string::npos);
  EXPECT_EQ(std::count(before.begin(), before.end(), '*'), 1) << "one window holds the focus";
  ::Tovi::UIElement* kept = list.GetList().GetItemAt(0);
  window_.Tick();
  EXPECT_EQ(list.GetList().GetItemAt(0), kept) << "nothing changed: the items stay untouched";
  ::Tovi::Controls::Window added;
  added.Show(false);
  ::Tovi::InputElement::SetFocusEntryFront(&added);
  window_.Tick();
  EXPECT_EQ(list.GetList().GetItemCount(), static_cast<std::int32_t>(count + 1))
      << "a new entry rebuilds the list";
  EXPECT_NE(list.GetList().GetItemAt(0), kept);
  ::Tovi::InputElement::RemoveFocusEntry(&added);
  Activate(*menu, "FocusList");
  EXPECT_EQ(menu->GetFocusListWindow(), nullptr) << "a second activation closes it";
  Activate(*menu, "FocusList");
  EXPECT_NE(menu->GetFocusListWindow(), nullptr);
  menu->Close();
  window_.Tick();
  EXPECT_TRUE(window_.GetMenus().empty()) << "closing the menu deletes the window with it";
}

TEST_F(ToviTestersTest, FocusKindNames) {
  ::Tovi::Controls::Window window;
  ::Tovi::Controls::Label label;
  EXPECT_STREQ(FocusKindName(&desk_.desktop), "Desktop");
  EXPECT_STREQ(FocusKindName(&window), "Window ");
  EXPECT_STREQ(FocusKindName(&label), "?????  ");
  EXPECT_STREQ(FocusKindName(nullptr), "?????  ");
}

TEST_F(ToviTestersTest, ErrorDialogTesterArguments) {
  auto* menu = new ToviMenu(window_, Utf8String("ToviMenu"));
  window_.Tick();
  Activate(*menu, "ErrorDialogWindow");
  auto* tester = dynamic_cast<ErrorDialogTester*>(window_.GetTop());
  ASSERT_NE(tester, nullptr);
  window_.Tick();
  EXPECT_EQ(tester->GetControlCount(), 0) << "the tester's list stays empty";
  ErrorDialogTester::Window& form = tester->GetForm();
  EXPECT_STREQ(ContentTextOf(form.GetShowButton()).GetBuffer(), "Show ErrorDialog!");
  support::Click(form.GetShowButton());
  form.GetArgumentBox().SetText(Utf8String("12"));
  support::Click(form.GetShowButton());
  form.GetTypeCheck().SetIsChecked(true);
  EXPECT_STREQ(ContentTextOf(form.GetTypeLabel()).GetBuffer(), "Type:Str");
  support::Click(form.GetShowButton());
  form.GetTypeCheck().SetIsChecked(false);
  EXPECT_STREQ(ContentTextOf(form.GetTypeLabel()).GetBuffer(), "Type:Num");
  form.GetCodeBox().SetText(Utf8String("x"));
  form.GetArgumentBox().SetText(Utf8String("y"));
  support::Click(form.GetShowButton());
  EXPECT_EQ(targets_.dialogs,
            (std::vector<std::string>{"10000", "10000 number 12", "10000 text 12", "0 number 0"}));
  ASSERT_NE(targets_.dialogCallback, nullptr);
  targets_.dialogCallback(targets_.dialogContext, {"ErrorDialogResults.Yes", 10000});
  EXPECT_STREQ(tester->GetReport(), "ErrorNum =10000 YES Button Pressed");
  targets_.dialogCallback(targets_.dialogContext, {"Other", 7});
  EXPECT_STREQ(tester->GetReport(), "ErrorNum =7 ");
  support::PressKey(form.GetShowButton(), DebugMenu::kBackspaceKey);
  EXPECT_FALSE(tester->IsCloseRequested()) << "keys in the form do not reach the menu";
  tester->Close();
  window_.Tick();
  EXPECT_EQ(window_.GetTop(), menu);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Tovi::tovi_testers_test
