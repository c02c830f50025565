// The error dialogs: their button kinds, their buttons in registration
// order, and each named button of the written form carrying its result
// command once the form has loaded.

#include "Application/Main/Element/Window/ErrorDialogs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tools/UiMarkup/DialogFormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::Element::Window::error_dialogs_test {
namespace {

using Text = Yorb::Misc::Utf8String;
constexpr int kMaxFrames = 5000;

std::string WriteForm(const Tools::UiMarkup::DialogFormMarkup& form) {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(Tools::UiMarkup::MakeDialogForm(form), &text, &error))
      << error;
  return text;
}

std::string OkForm() {
  return WriteForm({"Window_ErrorDialog", "TextBlock_Message", {{"Button_Ok", "OK"}}});
}

std::string YesNoForm(bool withNo) {
  Tools::UiMarkup::DialogFormMarkup form{"Window_ErrorDialog", "TextBlock_Message", {{"Button_Yes", "Yes"}}};
  if (withNo) form.buttons.push_back({"Button_No", "No"});
  return WriteForm(form);
}

std::string CommandOf(const ErrorDialogBase& dialog, const char* name) {
  Tovi::Controls::ButtonBase* button = nullptr;
  dialog.GetForm()->FindName(Text(name), button);
  if (button == nullptr || button->GetCommandSource().GetCommand() == nullptr) return {};
  return std::string(button->GetCommandSource().GetCommand()->GetNameView());
}

class ErrorDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }
  // The dialogs' files are not in the test's data: the written form is
  // loaded in their place.
  bool Load(ErrorDialogBase& dialog, const std::string& form) {
    if (!dialog.LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size()))) return false;
    for (int frame = 0; frame < kMaxFrames && !dialog.IsLoaded(); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return dialog.IsLoaded();
  }

  Tovi::Markup::Elements::ElementRegistration registration_;
  Tovi::Threading::ClockTime now_ = 1000;
};

TEST_F(ErrorDialogTest, EachDialogNamesItsButtonsInOrderWithTheirResultCommands) {
  ErrorDialog_Ok ok(nullptr);
  ErrorDialog_YesNo yesNo(nullptr);
  EXPECT_EQ(ErrorDialogBase::ButtonKind::kOk, ok.GetButtonKind());
  EXPECT_EQ(ErrorDialogBase::ButtonKind::kYesNo, yesNo.GetButtonKind());
  ASSERT_EQ(1U, ok.GetButtons().size());
  EXPECT_EQ("Button_Ok", ok.GetButtons()[0].controlName);
  EXPECT_EQ("ErrorDialogResults.Ok", ok.GetButtons()[0].commandName);
  ASSERT_EQ(2U, yesNo.GetButtons().size());
  EXPECT_EQ("Button_Yes", yesNo.GetButtons()[0].controlName);
  EXPECT_EQ("ErrorDialogResults.Yes", yesNo.GetButtons()[0].commandName);
  EXPECT_EQ("Button_No", yesNo.GetButtons()[1].controlName);
  EXPECT_EQ("ErrorDialogResults.No", yesNo.GetButtons()[1].commandName);
  // Without its form file the dialog stays unloaded and nothing is hooked.
  EXPECT_FALSE(ok.IsLoaded());
  EXPECT_FALSE(ok.GetButtons()[0].hooked);
  EXPECT_FALSE(ok.Open(true));
}

TEST_F(ErrorDialogTest, TheLoadedFormsButtonsCarryTheResultCommands) {
  ErrorDialog_YesNo dialog(nullptr);
  ASSERT_TRUE(Load(dialog, YesNoForm(true)));
  EXPECT_TRUE(dialog.GetButtons()[0].hooked);
  EXPECT_TRUE(dialog.GetButtons()[1].hooked);
  EXPECT_EQ("ErrorDialogResults.Yes", CommandOf(dialog, "Button_Yes"));
  EXPECT_EQ("ErrorDialogResults.No", CommandOf(dialog, "Button_No"));
  EXPECT_NE(nullptr, Tovi::Input::RoutedCommand::Find(std::string_view("ErrorDialogResults.Yes")));
  EXPECT_TRUE(dialog.Open(false));
}

TEST_F(ErrorDialogTest, AButtonMissingFromTheFormStaysUnhookedAndALateOneIsHookedAtOnce) {
  ErrorDialog_YesNo dialog(nullptr);
  ASSERT_TRUE(Load(dialog, YesNoForm(false)));
  EXPECT_TRUE(dialog.GetButtons()[0].hooked);
  EXPECT_FALSE(dialog.GetButtons()[1].hooked);
  dialog.AddButton("Button_Yes", ErrorDialogBase::kResultCancel);
  EXPECT_TRUE(dialog.GetButtons().back().hooked);
  EXPECT_EQ("ErrorDialogResults.Cancel", CommandOf(dialog, "Button_Yes"));
}

TEST_F(ErrorDialogTest, TheOkFormLoadsWithItsButton) {
  ErrorDialog_Ok dialog(nullptr);
  ASSERT_TRUE(Load(dialog, OkForm()));
  EXPECT_EQ("ErrorDialogResults.Ok", CommandOf(dialog, "Button_Ok"));
}

}  // namespace
}  // namespace Application::Main::Element::Window::error_dialogs_test
