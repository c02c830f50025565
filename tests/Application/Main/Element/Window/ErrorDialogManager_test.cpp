// The error-dialog manager on a manual clock: reports shown strictly one at
// a time with their exact texts, the fall-back to a code's thousand, codes
// the kind sheet does not know, the answer reaching the reporter with the
// code and the dialog kind, and the invisible blocker.

#include "Application/Main/Element/Window/ErrorDialogManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tools/UiMarkup/DialogFormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Main::Element::Window::error_dialog_manager_test {
namespace {

using Text = Yorb::Misc::Utf8String;
constexpr int kMaxFrames = 5000;
constexpr int kMaxTicks = 20;

std::string Form(const char* messageName, std::vector<Tools::UiMarkup::DialogButtonMarkup> buttons) {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(
      Tools::UiMarkup::MakeDialogForm({"Window_ErrorDialog", messageName, std::move(buttons)}), &text,
      &error))
      << error;
  return text;
}

// The two sheets: kinds by code, messages by code (a "%s" takes the first
// parameter), and the columns asked for.
class FakeSheets : public ErrorSheets {
 public:
  bool IsKindSheetReady() override { return ready; }
  std::optional<std::int32_t> FindKind(std::uint32_t code) override {
    const auto found = kinds.find(code);
    if (found == kinds.end()) return std::nullopt;
    return found->second;
  }
  bool GetMessage(std::uint32_t code, std::int32_t column, Component::Text::TextParameterList& parameters,
                  Text& out) override {
    columns.push_back(column);
    const auto found = messages.find(code);
    if (found == messages.end()) return false;
    std::string text = found->second;
    if (const auto at = text.find("%s"); at != std::string::npos && parameters.GetCount() > 0)
      text.replace(at, 2,
                   parameters[0].IsString() ? parameters[0].GetString().GetBuffer()
                                            : std::to_string(parameters[0].GetNumber()));
    out = Text(text);
    return true;
  }

  bool ready = true;
  std::map<std::uint32_t, std::int32_t> kinds;
  std::map<std::uint32_t, std::string> messages;
  std::vector<std::int32_t> columns;
};

struct Answer {
  std::uint32_t code;
  std::uint32_t kind;
  std::string command;
};

class Reporter : public ErrorBase {
 public:
  Reporter() : ErrorBase(nullptr) {}
  void OnErrorResult(std::uint32_t code, std::uint32_t dialogKind,
                     const Tovi::Input::RoutedCommand* command) override {
    answers.push_back({code, dialogKind, command != nullptr ? std::string(command->GetNameView()) : ""});
  }
  std::vector<Answer> answers;
};

// The thread's context and the routed events (the buttons' "Click"), made
// before the dialogs.
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class ErrorDialogManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // The dialogs' files are not in the test's data: written forms are loaded
  // in their place.
  bool LoadDialogs(const char* messageName = "TextBox_ErrorMessage") {
    okForm_ = Form(messageName, {{"Button_Ok", "OK"}});
    yesNoForm_ = Form(messageName, {{"Button_Yes", "Yes"}, {"Button_No", "No"}});
    ErrorDialogBase& ok = manager_.GetDialog(ErrorDialogManager::kOkSlot);
    ErrorDialogBase& yesNo = manager_.GetDialog(ErrorDialogManager::kYesNoSlot);
    if (!ok.LoadFormFromMemory(okForm_.data(), static_cast<std::uint32_t>(okForm_.size()))) return false;
    if (!yesNo.LoadFormFromMemory(yesNoForm_.data(), static_cast<std::uint32_t>(yesNoForm_.size())))
      return false;
    for (int frame = 0; frame < kMaxFrames && !(ok.IsLoaded() && yesNo.IsLoaded()); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ok.IsLoaded() && yesNo.IsLoaded();
  }
  void Tick() {
    now_ += ErrorDialogManager::kQueuePeriodMs;
    Tovi::Threading::Timer::ProcessTimers(now_);
  }
  // Ticks until a dialog opens; the ticks it took (kMaxTicks: none opened).
  int TickUntilOpen() {
    int ticks = 0;
    while (!manager_.IsDialogOpen() && ticks < kMaxTicks) {
      Tick();
      ++ticks;
    }
    return ticks;
  }
  void Report(std::uint32_t code, ErrorReport::Kind kind = ErrorReport::Kind::kErrorCodes,
              const char* text = "", ErrorBase::Codes codes = {}) {
    ErrorReport report;
    report.kind = kind;
    report.code = code;
    report.text = Text(text);
    report.codes = std::move(codes);
    report.receiver = &reporter_;
    manager_.Post(report);
  }
  // The dialog on screen, by its kind.
  ErrorDialogBase* OpenDialog() {
    for (std::int32_t slot : {ErrorDialogManager::kOkSlot, ErrorDialogManager::kYesNoSlot}) {
      ErrorDialogBase& dialog = manager_.GetDialog(slot);
      if (!dialog.GetMessageText().IsEmpty()) return &dialog;
    }
    return nullptr;
  }
  static void Click(ErrorDialogBase& dialog, const char* name) {
    Tovi::Controls::ButtonBase* button = nullptr;
    dialog.GetForm()->FindName(Text(name), button);
    ASSERT_NE(nullptr, button) << name;
    Tovi::RoutedEventArgs input;
    EXPECT_TRUE(button->RaiseClick(input));
  }

  RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  FakeSheets sheets_;
  Reporter reporter_;
  std::string okForm_;
  std::string yesNoForm_;
  ErrorDialogManager manager_{nullptr, &sheets_, 0};
};

TEST_F(ErrorDialogManagerTest, ReportsAppearOneAtATimeWithTheirExactTexts) {
  sheets_.kinds = {{4101, 2}, {5000, 1}};
  sheets_.messages = {{4101, "The disk is full."}, {5000, "No connection to %s."}};
  ASSERT_TRUE(LoadDialogs());
  Report(4101, ErrorReport::Kind::kErrorCodes, "", {7, -8, 9});
  Report(5123, ErrorReport::Kind::kText, "the lobby");
  Report(7000);
  EXPECT_TRUE(manager_.IsBlockerShown());

  struct Expected {
    const char* name;
    std::int32_t slot;
    const char* text;
    const char* button;
    Answer answer;
  };
  const Expected expected[] = {
      {"its own row, with the saved codes",
       ErrorDialogManager::kYesNoSlot,
       "4101 The disk is full.\n3:7,-8,9",
       "Button_No",
       {4101, 1, "ErrorDialogResults.No"}},
      {"its thousand's kind and text, its own code",
       ErrorDialogManager::kOkSlot,
       "5123 No connection to the lobby.",
       "Button_Ok",
       {5123, 0, "ErrorDialogResults.Ok"}},
      {"a thousand the kind sheet lacks: the code alone",
       ErrorDialogManager::kOkSlot,
       "7000 ",
       "Button_Ok",
       {7000, 0, "ErrorDialogResults.Ok"}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_LT(TickUntilOpen(), kMaxTicks);
    ErrorDialogBase* dialog = OpenDialog();
    ASSERT_EQ(&manager_.GetDialog(e.slot), dialog);
    EXPECT_EQ(std::string(e.text), dialog->GetMessageText().GetBuffer());
    // Nothing else opens while it is up.
    Tick();
    Tick();
    EXPECT_TRUE(manager_.IsDialogOpen());
    EXPECT_EQ(dialog, OpenDialog());
    const std::size_t answers = reporter_.answers.size();
    Click(*dialog, e.button);
    ASSERT_EQ(answers + 1, reporter_.answers.size());
    EXPECT_EQ(e.answer.code, reporter_.answers.back().code);
    EXPECT_EQ(e.answer.kind, reporter_.answers.back().kind);
    EXPECT_EQ(e.answer.command, reporter_.answers.back().command);
    EXPECT_FALSE(manager_.IsDialogOpen());
    EXPECT_EQ(nullptr, OpenDialog()) << "closed and emptied";
    Click(*dialog, e.button);
    EXPECT_EQ(answers + 1, reporter_.answers.size()) << "a press after the close answers nothing";
  }
  EXPECT_FALSE(manager_.IsBlockerShown()) << "queue empty and no dialog: hidden";
  Report(4101);
  EXPECT_TRUE(manager_.IsBlockerShown()) << "any report shows it again";
}

TEST_F(ErrorDialogManagerTest, OnlyTheFirstPressAnswers) {
  sheets_.kinds = {{4101, 2}};
  sheets_.messages = {{4101, "Retry?"}};
  ASSERT_TRUE(LoadDialogs());
  Report(4101);
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  ErrorDialogBase& dialog = manager_.GetDialog(ErrorDialogManager::kYesNoSlot);
  // Both buttons pressed before the close can run: one answer.
  dialog.PressButton(nullptr);
  Tovi::Controls::ButtonBase* yes = nullptr;
  Tovi::Controls::ButtonBase* no = nullptr;
  dialog.GetForm()->FindName(Text("Button_Yes"), yes);
  dialog.GetForm()->FindName(Text("Button_No"), no);
  ASSERT_NE(nullptr, yes);
  dialog.PressButton(yes);
  dialog.PressButton(no);
  ASSERT_EQ(1U, reporter_.answers.size());
  EXPECT_EQ("ErrorDialogResults.Yes", reporter_.answers[0].command);
}

TEST_F(ErrorDialogManagerTest, AKindOutsideTheTwoDialogsAndAnUnloadedFormAreWaitedForInTheOkDialog) {
  sheets_.kinds = {{3000, 7}};
  sheets_.messages = {{3000, "Odd kind."}};
  Report(3000);
  Report(8000);
  for (int tick = 0; tick < 6; ++tick) Tick();
  EXPECT_FALSE(manager_.IsDialogOpen()) << "the forms have not loaded: nothing shown";
  ASSERT_TRUE(LoadDialogs());
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  EXPECT_EQ(&manager_.GetDialog(ErrorDialogManager::kOkSlot), OpenDialog());
  EXPECT_EQ(std::string("3000 Odd kind."), OpenDialog()->GetMessageText().GetBuffer());
  Click(*OpenDialog(), "Button_Ok");
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  EXPECT_EQ(std::string("8000 "), OpenDialog()->GetMessageText().GetBuffer());
}

TEST_F(ErrorDialogManagerTest, AMessageTheTextsLackIsRetriedAndTheLanguagePicksTheColumn) {
  sheets_.kinds = {{2000, 1}};
  manager_.SetLanguage(2);
  EXPECT_EQ(5, manager_.GetTextColumn());
  ASSERT_TRUE(LoadDialogs());
  Report(2000, ErrorReport::Kind::kNumber);
  for (int tick = 0; tick < 5; ++tick) Tick();
  EXPECT_FALSE(manager_.IsDialogOpen()) << "the text has not come";
  ASSERT_FALSE(sheets_.columns.empty());
  EXPECT_EQ(5, sheets_.columns.back());
  sheets_.messages = {{2000, "Code %s."}};
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  EXPECT_EQ(std::string("2000 Code 0."), OpenDialog()->GetMessageText().GetBuffer());
}

TEST_F(ErrorDialogManagerTest, AFormWithoutTheMessageBoxCanStillBeAnswered) {
  sheets_.kinds = {{1000, 1}};
  sheets_.messages = {{1000, "x"}};
  ASSERT_TRUE(LoadDialogs("TextBlock_Other"));
  EXPECT_FALSE(manager_.GetDialog(ErrorDialogManager::kOkSlot).HasMessageBox());
  Report(1000);
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  Click(manager_.GetDialog(ErrorDialogManager::kOkSlot), "Button_Ok");
  ASSERT_EQ(1U, reporter_.answers.size());
  EXPECT_FALSE(manager_.IsDialogOpen());
}

TEST(ErrorDialogFormat, TheCodeTheMessageAndAtMostTwentySavedCodes) {
  ErrorBase::Codes many;
  for (int code = 1; code <= 25; ++code) many.push_back(code);
  struct Case {
    const char* name;
    const char* message;
    ErrorBase::Codes codes;
    const char* text;
  };
  const Case cases[] = {
      {"no codes: one line", "Fine.", {}, "42 Fine."},
      {"an empty message: the code and a space", "", {}, "42 "},
      {"three codes", "Oops.", {1, -2, 3}, "42 Oops.\n3:1,-2,3"},
      {"the full count, the first twenty", "", many,
       "42 \n25:1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(c.text), ErrorDialogBase::FormatMessage(42, Text(c.message), c.codes).GetBuffer());
  }
}

TEST(ErrorDialogMarker, TheCodeBeneathTheMarker) {
  Yorb::Misc::ErrorStack::Clear();
  EXPECT_FALSE(ErrorDialogManager::IsDialogError());
  ErrorDialogManager::PushDialogError(1234);
  EXPECT_TRUE(ErrorDialogManager::IsDialogError());
  EXPECT_EQ(1234, ErrorDialogManager::PopDialogError());
  ErrorDialogManager::SetDialogError(77);
  EXPECT_EQ(2, Yorb::Misc::ErrorStack::Count());
  EXPECT_EQ(77, ErrorDialogManager::PopDialogError());
  EXPECT_EQ(0, ErrorDialogManager::PopDialogError()) << "an empty stack";
  Yorb::Misc::ErrorStack::Clear();
}

}  // namespace
}  // namespace Application::Main::Element::Window::error_dialog_manager_test
