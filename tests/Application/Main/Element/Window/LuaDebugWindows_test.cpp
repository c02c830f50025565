// The script debug windows: output lines that live through the first tick
// past five seconds, the sixteen-line limit, and the selection window's
// answers (the chosen line, a cancel, closing on the tick after).

#include "Application/Main/Element/Window/LuaDebugWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ToviElement.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/SelectionChangedEventArgs.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "platform/Kernel/Time.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tools/UiMarkup/DebugFormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::Element::Window::lua_debug_windows_test {
namespace {

using Text = Yorb::Misc::Utf8String;
using TestSupport::RecordingSender;

std::string Str(const Text& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

std::string Shown(const Tovi::Controls::Label& label) {
  const Text* text = label.GetContent().GetText();
  return text != nullptr ? Str(*text) : std::string();
}

class DebugWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Platform::SetClockSource(&clock_);
    clock_.SetMilliseconds(100000);
    RegisterWindowElementCreators(container_.GetFactory());
  }
  void TearDown() override {
    Tovi::ProcessDeferredDeletes();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    Platform::SetClockSource(previous_);
  }

  TestSupport::RoutedEventsInstalled events_;
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

class OutForm {
 public:
  OutForm() {
    for (int i = 1; i <= 16; ++i) {
      keys.push_back(std::make_unique<Tovi::Controls::Label>());
      values.push_back(std::make_unique<Tovi::Controls::Label>());
    }
  }
  std::unique_ptr<Tovi::Markup::XamlControlContainer> Make() {
    auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
    form->ReplaceName(Text("Default"), &window);
    form->SetRootWindow(&window);
    for (int i = 1; i <= 16; ++i) {
      form->ReplaceName(Text("key" + std::to_string(i)), keys[static_cast<std::size_t>(i - 1)].get());
      form->ReplaceName(Text("value" + std::to_string(i)), values[static_cast<std::size_t>(i - 1)].get());
    }
    return form;
  }
  Tovi::Controls::Window window;
  std::vector<std::unique_ptr<Tovi::Controls::Label>> keys;
  std::vector<std::unique_ptr<Tovi::Controls::Label>> values;
};

TEST_F(DebugWindowsTest, ALineLivesThroughTheFirstTickPastFiveSecondsAndASetMovesTheLimit) {
  auto* out = static_cast<LuaDebugOut*>(container_.CreateElement(ElementKind::kLuaDebugOut));
  ASSERT_NE(nullptr, out);
  OutForm form;
  out->Attach(form.Make());
  EXPECT_FALSE(form.window.IsFocusable()) << "the output never takes the keyboard";
  ASSERT_EQ(0, out->SetLine(Text("hp"), Text("10")));
  struct Step {
    std::uint64_t at;
    bool kept;
  };
  // Set at t, again at t + 4000: kept up to t + 9000, gone on the tick after.
  const Step steps[] = {{1000, true}, {4000, true}, {8000, true}, {9000, true}, {9001, false}};
  std::uint64_t base = 100000;
  for (const Step& step : steps) {
    clock_.SetMilliseconds(base + step.at);
    if (step.at == 4000) ASSERT_EQ(0, out->SetLine(Text("hp"), Text("11")));
    out->Update();
    EXPECT_EQ(step.kept, !out->IsEmpty()) << step.at;
    if (step.kept && step.at >= 4000) EXPECT_EQ("11", Shown(*form.values[0])) << step.at;
  }
  out->Update();
  EXPECT_EQ("", Shown(*form.values[0])) << "a cleared line shows empty on the next tick";
  container_.DeleteElement(out->GetId());
}

TEST_F(DebugWindowsTest, TheSeventeenthKeyIsRefusedAndClearingFreesALine) {
  auto* out = static_cast<LuaDebugOut*>(container_.CreateElement(ElementKind::kLuaDebugOut));
  ASSERT_NE(nullptr, out);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(0, out->SetLine(Text("k" + std::to_string(i)), Text("v")));
  EXPECT_EQ(-1, out->SetLine(Text("k16"), Text("v")));
  EXPECT_EQ(0, out->SetLine(Text("k3"), Text("again"))) << "a key in use takes its own line";
  EXPECT_EQ(-1, out->ClearLine(Text("none")));
  EXPECT_EQ(0, out->ClearLine(Text("k3")));
  EXPECT_EQ(0, out->SetLine(Text("k16"), Text("v")));
  EXPECT_EQ("k16", Str(out->GetKey(3)));
  container_.DeleteElement(out->GetId());
}

TEST_F(DebugWindowsTest, SelectionAnswersTheChosenLineOrACancelAndClosesOnTheNextTick) {
  auto* select = static_cast<LuaDebugSelect*>(container_.CreateElement(ElementKind::kLuaDebugSelect));
  ASSERT_NE(nullptr, select);
  auto* window = new Tovi::Controls::Window();
  Tovi::Controls::ListBox list;
  Tovi::Controls::Label caption;
  auto form = std::make_unique<Tovi::Markup::XamlControlContainer>();
  form->ReplaceName(Text("Default"), window);
  form->SetRootWindow(window);
  form->AdoptElement(*window);
  form->ReplaceName(Text("ListBox0"), &list);
  form->ReplaceName(Text("Label0"), &caption);
  select->Attach(std::move(form));
  EXPECT_TRUE(window->GetIsModal());
  EXPECT_EQ(200.0f, list.GetMaxHeight());
  for (const char* line : {"one", "two", "three"}) EXPECT_EQ(0, select->AddLine(Text(line), Text(line)));
  EXPECT_EQ(3, select->GetLineCount());

  Tovi::Controls::SelectionChangedEventArgs choice(
      Tovi::RoutedEvents::Get(Tovi::RoutedEventId::SelectionChanged));
  choice.addedItems.push_back(2);
  choice.source = &list;
  select->OnSelectionChanged(&list, choice);
  EXPECT_TRUE(select->IsAnswered());
  EXPECT_EQ(3, select->GetResult());

  select->SetCloseOnAnswer(true);
  Tovi::Input::RoutedCommand* cancel = Tovi::Input::RoutedCommand::GetOrCreate(Text("UILuaCommands.Cancel"));
  Tovi::Input::ElementCommandTarget target(*window);
  cancel->Execute(Tovi::Input::CommandParameter{}, &target, nullptr);
  EXPECT_EQ(-1, select->GetResult());
  EXPECT_TRUE(select->IsCloseRequested()) << "closing waits for the tick after the answer";
  const std::uint32_t id = select->GetId();
  EXPECT_NE(nullptr, container_.FindElement(id));
  container_.Update();
  EXPECT_EQ(nullptr, container_.FindElement(id)) << "removed on the tick after the answer";
  Tovi::Input::RoutedCommand::Release(Text("UILuaCommands.Cancel"));
}

class Shell : public TextCommandShell {
 public:
  void Run(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class DebugLogTest : public DebugWindowsTest {
 protected:
  void SetUp() override {
    DebugWindowsTest::SetUp();
    container_.SetTextCommandShell(&shell_);
    log_ = static_cast<LuaDebugLog*>(
        container_.CreateElementWithId(ElementKind::kLuaDebugLog, kScriptDebugLogId));
    ASSERT_NE(nullptr, log_);
    std::string text, error;
    ASSERT_TRUE(Tools::UiMarkup::WriteMarkupDocument(Tools::UiMarkup::MakeDebugLogForm(), &text, &error))
        << error;
    auto form =
        Tovi::Markup::XamlReader::LoadFromMemory(text.data(), static_cast<std::uint32_t>(text.size()));
    ASSERT_NE(nullptr, form);
    log_->Attach(std::move(form));
    form = nullptr;
    log_->GetForm()->FindName(Text(LuaDebugLog::kInputName), input_);
    ASSERT_NE(nullptr, input_);
  }
  void TearDown() override {
    container_.DeleteElement(kScriptDebugLogId);
    DebugWindowsTest::TearDown();
  }
  void Key(std::int32_t key, bool down = true) {
    Tovi::Input::KeyEventArgs args(
        nullptr, key,
        down ? Tovi::Input::KeyEventArgs::Kind::kPress : Tovi::Input::KeyEventArgs::Kind::kRelease, false);
    args.routedEvent = Tovi::RoutedEvent::Find(Text("KeyDown"));
    Tovi::InputElement::RaiseEvent(args, input_);
  }
  void Enter(const std::string& line) {
    input_->SetText(Text(line));
    Key(LuaDebugLog::kKeyReturn);
  }
  std::string Input() const { return Str(input_->GetText()); }

  Tovi::Markup::Elements::ElementRegistration registration_;
  Shell shell_;
  LuaDebugLog* log_ = nullptr;
  Tovi::Controls::TextBox* input_ = nullptr;
};

TEST_F(DebugLogTest, TheFormsWindowStartsHiddenAndTheLogBoxTakesAppendedText) {
  EXPECT_EQ(1, log_->GetWindowVisibility());
  log_->SetWindowVisibility(2);
  EXPECT_EQ(2, log_->GetWindowVisibility());
  log_->AppendLog(Text("first"));
  Tovi::Controls::TextBox* box = nullptr;
  log_->GetForm()->FindName(Text(LuaDebugLog::kLogName), box);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("first", Str(box->GetText()));
}

TEST_F(DebugLogTest, TheChatCommandOpensTheInputOfAVisibleLogWindowOnly) {
  EXPECT_FALSE(container_.ExecuteApplicationCommand("TalmereCommands.Chat", 1, false)) << "hidden";
  log_->SetWindowVisibility(ScriptLogWindow::kVisible);
  EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.Chat", 0, false));
  EXPECT_EQ("", Input());
  EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.Chat", 1, false));
  EXPECT_EQ("/", Input());
  EXPECT_TRUE(container_.ExecuteApplicationCommand("TalmereCommands.FocusLogWindow", 0, false));
}

TEST_F(DebugLogTest, TypedLinesReachTheShellOnlyWhenEnabledAndFillAnElevenLineRing) {
  Enter("/who");
  EXPECT_TRUE(shell_.lines.empty()) << "typed lines are off unless a development set-up enables them";
  EXPECT_EQ("", Input());
  log_->SetCommandLinesEnabled(true);
  Enter("/wave");
  EXPECT_EQ(std::vector<std::string>{"/wave"}, shell_.lines);
  for (int i = 2; i < 11; ++i) Enter("line " + std::to_string(i));
  EXPECT_EQ(0, log_->GetWriteIndex()) << "eleven lines wrap the write index";
  Enter("twelfth");
  EXPECT_EQ("twelfth", Str(log_->GetHistory(0)));
  EXPECT_EQ("/wave", Str(log_->GetHistory(1)));
  Key(LuaDebugLog::kKeyReturn, false);
  EXPECT_EQ(1, log_->GetWriteIndex()) << "a released key does nothing";
}

TEST_F(DebugLogTest, TheArrowsWalkTheHistoryUpToItsEnds) {
  struct Step {
    std::int32_t key;
    const char* shown;
  };
  Key(LuaDebugLog::kKeyUp);
  Key(LuaDebugLog::kKeyDown);
  EXPECT_EQ("", Input()) << "nothing to walk at the start";
  Enter("A");
  Enter("B");
  const Step steps[] = {{LuaDebugLog::kKeyUp, "B"},
                        {LuaDebugLog::kKeyUp, "A"},
                        {LuaDebugLog::kKeyUp, "A"},
                        {LuaDebugLog::kKeyDown, "B"},
                        {LuaDebugLog::kKeyDown, "B"}};
  for (const Step& step : steps) {
    Key(step.key);
    EXPECT_EQ(step.shown, Input()) << step.key;
  }
}

}  // namespace
}  // namespace Application::Main::Element::Window::lua_debug_windows_test
