// The message-dialog manager on a manual clock: error codes and sheet texts
// shown strictly one at a time with their exact texts, the button indexes
// and actions reaching the listener, the command handler reached through
// the button's routed command, the transparent window, and requests that
// never become ready.

#include "Application/Main/Element/Window/MessageDialogManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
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

namespace Application::Main::Element::Window::message_dialog_manager_test {
namespace {

using Text = Yorb::Misc::Utf8String;
constexpr int kMaxFrames = 5000;
constexpr int kMaxTicks = 20;

std::string MessageForm(const char* messageName, std::vector<Tools::UiMarkup::DialogButtonMarkup> buttons) {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(
      Tools::UiMarkup::MakeDialogForm({"Window_MessageDialog", messageName, std::move(buttons)}), &text,
      &error))
      << error;
  return text;
}

// The error table by row, texts by (sheet, row) with "%d" taking the first
// number parameter, and the named sheets present.
class FakeSheets : public MessageSheets {
 public:
  bool FetchErrorTable() override { return tableThere; }
  bool HasErrorRow(std::uint32_t rowId) override { return rows.count(rowId) > 0; }
  std::optional<ErrorTypeRow> GetErrorRow(std::uint32_t rowId) override {
    const auto found = rows.find(rowId);
    if (found == rows.end()) return std::nullopt;
    return found->second;
  }
  bool GetText(const Text& sheet, std::int32_t row, Component::Text::TextParameterList& parameters,
               Text& out) override {
    const auto found = texts.find({sheet.GetBuffer(), row});
    if (found == texts.end() ||
        (sheet.GetBuffer() != std::string("xtx/_text_error") && !present.count(sheet.GetBuffer())))
      return false;
    std::string text = found->second;
    if (const auto at = text.find("%d"); at != std::string::npos && parameters.GetCount() > 0)
      text.replace(at, 2, std::to_string(parameters[0].GetNumber()));
    out = Text(text.c_str());
    return true;
  }
  bool HasSheet(const Text& name) override { return present.count(name.GetBuffer()) > 0; }
  void LoadSheet(std::uint32_t fileId) override {
    loads.push_back(fileId);
    if (fileId == 0x77) present.insert("xtx/_text_extra");
  }
  void ReleaseSheet(const Text& name) override {
    releases.push_back(name.GetBuffer());
    present.erase(name.GetBuffer());
  }

  bool tableThere = true;
  std::map<std::uint32_t, ErrorTypeRow> rows;
  std::map<std::pair<std::string, std::int32_t>, std::string> texts;
  std::set<std::string> present;
  std::vector<std::uint32_t> loads;
  std::vector<std::string> releases;
};

struct Result {
  std::int32_t button;
  std::uint16_t action;
  std::int32_t parameter;
  bool operator==(const Result&) const = default;
};

class Listener : public MessageDialogEvent {
 public:
  void OnMessageDialogResult(std::int32_t button, std::uint16_t action, std::int32_t parameter) override {
    results.push_back({button, action, parameter});
  }
  std::vector<Result> results;
};

class Handler : public MessageDialogCommandHandler {
 public:
  void OnDialogCommand(const Tovi::Input::RoutedCommand& command, std::int32_t parameter) override {
    commands.push_back(std::string(command.GetNameView()) + ":" + std::to_string(parameter));
  }
  std::vector<std::string> commands;
};

struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class MessageDialogManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // The forms' files are not in the test's data: written forms are loaded
  // in their place.
  bool LoadDialogs() {
    forms_[0] = MessageForm("TextBox_ErrorMessage", {{"Button_Ok", "OK"}});
    forms_[1] = MessageForm("TextBox_ErrorMessage", {{"Button_No", "No"}, {"Button_Yes", "Yes"}});
    forms_[2] = MessageForm("TextBox_ErrorMessage", {});
    for (std::int32_t kind = 0; kind < 3; ++kind) {
      const std::string& form = forms_[static_cast<std::size_t>(kind)];
      if (!manager_.GetDialog(kind).LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size())))
        return false;
    }
    auto loaded = [&] {
      return manager_.GetDialog(0).IsLoaded() && manager_.GetDialog(1).IsLoaded() &&
             manager_.GetDialog(2).IsLoaded();
    };
    for (int frame = 0; frame < kMaxFrames && !loaded(); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return loaded();
  }
  void Tick() {
    now_ += MessageDialogManager::kQueuePeriodMs;
    Tovi::Threading::Timer::ProcessTimers(now_);
  }
  int TickUntilOpen() {
    int ticks = 0;
    while (!manager_.IsDialogOpen() && ticks < kMaxTicks) {
      Tick();
      ++ticks;
    }
    return ticks;
  }
  MessageDialog* Shown() {
    for (std::int32_t kind = 0; kind < 3; ++kind)
      if (manager_.GetDialog(kind).IsShown()) return &manager_.GetDialog(kind);
    return nullptr;
  }
  static void Click(MessageDialog& dialog, const char* name) {
    Tovi::Controls::ButtonBase* button = nullptr;
    dialog.GetForm()->FindName(Text(name), button);
    ASSERT_NE(nullptr, button) << name;
    Tovi::RoutedEventArgs input;
    button->RaiseClick(input);
  }

  RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  FakeSheets sheets_;
  Listener listener_;
  Handler handler_;
  std::array<std::string, 3> forms_;
  MessageDialogManager manager_{nullptr, &sheets_};
};

TEST_F(MessageDialogManagerTest, RequestsAppearOneAtATimeWithTheirExactTexts) {
  sheets_.rows = {{4101, {2, 0x01, 0x02}}, {10000, {1, 0, 9}}, {20000, {3, 0, 0}}, {30000, {9, 0, 1}}};
  sheets_.texts = {{{"xtx/_text_error", 4101}, "Try again?"},
                   {{"xtx/_text_error", 10000}, "Lost the connection."},
                   {{"xtx/_text_error", 20000}, "Please wait."},
                   {{"xtx/_text_error", 30000}, "Odd kind."},
                   {{"xtx/_text_extra", 5}, "Got %d items."}};
  ASSERT_TRUE(LoadDialogs());
  const std::deque<std::int32_t> details = {7, 8};
  manager_.ShowError(4101, &listener_, 11, nullptr);
  manager_.ShowError(12345, &listener_, 12, &details);
  manager_.ShowError(30000, &listener_, 13, nullptr);
  Component::Text::TextParameterList parameters;
  parameters.AppendNumber(3);
  manager_.ShowSheetText(MessageDialog::kYesNo, &listener_, 14, Text("xtx/_text_extra"), 5, 0x77, parameters);
  manager_.ShowError(20001, &listener_, 15, nullptr);
  EXPECT_TRUE(manager_.IsTransparentWindowShown());

  struct Expected {
    const char* name;
    std::int32_t kind;
    const char* text;
    const char* button;  // null: closed by CloseCurrent(1)
    Result result;
  };
  const Expected expected[] = {
      {"its own row: Yes/No, action 0x0102", 1, "Try again? (4101)", "Button_No", {0, 0x0102, 11}},
      {"its ten-thousand's row, then the numbers",
       0,
       "Lost the connection. (12345)7,8",
       "Button_Ok",
       {0, 9, 12}},
      {"a kind past the three dialogs: OK", 0, "Odd kind. (30000)", "Button_Ok", {0, 1, 13}},
      {"a named sheet, loaded for it", 1, "Got 3 items.", "Button_Yes", {1, 0, 14}},
      {"a message without buttons", 2, "Please wait. (20001)", nullptr, {1, 0, 15}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_LT(TickUntilOpen(), kMaxTicks);
    MessageDialog* dialog = Shown();
    ASSERT_EQ(&manager_.GetDialog(e.kind), dialog);
    EXPECT_STREQ(e.text, dialog->GetMessageText().GetBuffer());
    Tick();
    Tick();
    EXPECT_EQ(dialog, Shown()) << "nothing else opens while it is up";
    const std::size_t before = listener_.results.size();
    if (e.button != nullptr) {
      Click(*dialog, e.button);
      Click(*dialog, e.button);
    } else {
      manager_.CloseCurrent(1);
    }
    ASSERT_EQ(before + 1, listener_.results.size()) << "one answer for two clicks";
    EXPECT_EQ(e.result, listener_.results.back());
    EXPECT_EQ(nullptr, Shown());
    EXPECT_STREQ("", dialog->GetMessageText().GetBuffer());
    if (manager_.GetQueueLength() > 0)
      EXPECT_TRUE(manager_.IsTransparentWindowShown()) << "stays between dialogs";
  }
  EXPECT_FALSE(manager_.IsTransparentWindowShown());
  EXPECT_EQ((std::vector<std::uint32_t>{0x77}), sheets_.loads);
  EXPECT_EQ((std::vector<std::string>{"xtx/_text_extra"}), sheets_.releases);
}

TEST_F(MessageDialogManagerTest, NothingIsShownBeforeTheTableAndTheForms) {
  sheets_.tableThere = false;
  sheets_.rows = {{10000, {1, 0, 0}}};
  sheets_.texts = {{{"xtx/_text_error", 10000}, "x"}};
  manager_.ShowError(10000, &listener_, 0, nullptr);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_FALSE(manager_.IsDialogOpen()) << "no error table";
  sheets_.tableThere = true;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_FALSE(manager_.IsDialogOpen()) << "the form has not loaded";
  ASSERT_TRUE(LoadDialogs());
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  EXPECT_STREQ("x (10000)", Shown()->GetMessageText().GetBuffer());
}

TEST_F(MessageDialogManagerTest, ATargetHandlerGetsTheButtonsCommandAndNoListenerIsCalled) {
  sheets_.rows = {{10000, {2, 0, 0}}};
  sheets_.texts = {{{"xtx/_text_error", 10000}, "Quit?"}};
  ASSERT_TRUE(LoadDialogs());
  manager_.ShowErrorForTarget(10000, &handler_, 42, nullptr);
  EXPECT_TRUE(manager_.HasRequestFor(&handler_));
  EXPECT_FALSE(manager_.HasRequestFor(&listener_));
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  Click(*Shown(), "Button_Yes");
  EXPECT_EQ((std::vector<std::string>{"MBY:42"}), handler_.commands);
  EXPECT_TRUE(listener_.results.empty());
  EXPECT_FALSE(manager_.HasRequestFor(&handler_));

  // The handler is attached only while its dialog is shown.
  sheets_.rows[10000] = {1, 0, 0};
  manager_.ShowError(10000, &listener_, 1, nullptr);
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  Click(*Shown(), "Button_Ok");
  EXPECT_EQ(1U, handler_.commands.size());
  EXPECT_EQ(1U, listener_.results.size());
}

TEST_F(MessageDialogManagerTest, CancelsAndCloseAllDropRequestsWithoutTellingTheirListeners) {
  sheets_.rows = {{10000, {1, 0, 0}}};
  sheets_.texts = {{{"xtx/_text_error", 10000}, "x"}};
  ASSERT_TRUE(LoadDialogs());
  Listener other;
  manager_.ShowError(10000, &listener_, 1, nullptr);
  manager_.ShowError(10000, &other, 2, nullptr);
  manager_.ShowError(10000, &listener_, 3, nullptr);
  manager_.ShowError(10000, &other, 4, nullptr);
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  manager_.CancelFor(&listener_, 0);
  EXPECT_EQ((std::vector<Result>{{0, 0, 1}}), listener_.results) << "the open one closes with its answer";
  EXPECT_EQ(2U, manager_.GetQueueLength());
  EXPECT_FALSE(manager_.HasRequestFor(&listener_));
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  manager_.CloseAll(1);
  EXPECT_EQ((std::vector<Result>{{1, 0, 2}}), other.results);
  EXPECT_EQ(0U, manager_.GetQueueLength());
  EXPECT_FALSE(manager_.IsTransparentWindowShown());
}

TEST_F(MessageDialogManagerTest, ARequestThatNeverBecomesReadyIsDroppedAndTheNextShown) {
  sheets_.rows = {{10000, {1, 0, 0}}};
  sheets_.texts = {{{"xtx/_text_error", 10000}, "Next."}};
  ASSERT_TRUE(LoadDialogs());
  // A code whose row and ten-thousand are both missing.
  manager_.ShowError(77777, &listener_, 1, nullptr);
  manager_.ShowError(10000, &listener_, 2, nullptr);
  // The table was fetched while the forms loaded; each tick then fails.
  int ticks = 0;
  while (manager_.GetQueueLength() == 2 && ticks < 2 * MessageDialogManager::kMaxFailedTicks) {
    EXPECT_FALSE(manager_.IsDialogOpen());
    Tick();
    ++ticks;
  }
  EXPECT_EQ(MessageDialogManager::kMaxFailedTicks, ticks) << "held until its last tick, then dropped";
  EXPECT_EQ(1U, manager_.GetQueueLength());
  ASSERT_LT(TickUntilOpen(), kMaxTicks);
  EXPECT_STREQ("Next. (10000)", Shown()->GetMessageText().GetBuffer());
  EXPECT_TRUE(listener_.results.empty()) << "the dropped request answers nothing";
}

TEST(MessageDialogNumbers, AppendNumbersTable) {
  struct Case {
    const char* name;
    std::deque<std::int32_t> numbers;
    std::size_t limit;
    const char* text;
  };
  std::deque<std::int32_t> many;
  for (int i = 1; i <= 25; ++i) many.push_back(i);
  const Case cases[] = {
      {"two", {7, 8}, 20, "x (1)7,8"},
      {"none", {}, 20, "x (1)"},
      {"negative", {-3}, 20, "x (1)-3"},
      {"25 cut to 20", many, 20, "x (1)1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
      {"limit 0: all", {1, 2, 3}, 0, "x (1)1,2,3"},
  };
  for (const Case& c : cases) {
    Text text("x (1)");
    MessageDialogManager::AppendNumbers(text, c.numbers, c.limit);
    EXPECT_STREQ(c.text, text.GetBuffer()) << c.name;
  }
}

}  // namespace
}  // namespace Application::Main::Element::Window::message_dialog_manager_test
