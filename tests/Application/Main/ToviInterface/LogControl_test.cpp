#include "Application/Main/ToviInterface/LogControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/ToviInterface/LogControlServices.h"
#include "Application/Main/ToviInterface/MessageLog.h"
#include "Application/Main/ToviInterface/TalmereToviInterface.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/TalmereStringTable.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Main/ToviInterface/LogTestSupport.h"

namespace Application::Main::ToviInterface::log_control_test {

using Test::FakeLog;
using Test::PacingFontHost;

// The container as the controls see it: one log, the registrations and the
// commands run.
class FakeServices final : public LogControlServices {
 public:
  const LogEntrySource* GetLogEntries() override { return hasLog ? &log : nullptr; }
  void RegisterLogControl(Element::LogControlTarget* control) override { controls.push_back(control); }
  void UnregisterLogControl(Element::LogControlTarget* control) override { std::erase(controls, control); }
  void ExecuteContainerCommand(const std::string& name) override { commands.push_back(name); }

  // As the container delivers a key press: one number to every control.
  void PressKey(std::int32_t number) {
    Element::LogCommandParam param;
    param.value = number;
    for (Element::LogControlTarget* control : std::vector<Element::LogControlTarget*>(controls)) {
      control->ExecuteLogCommand("LogControl.PressKey", param);
    }
  }

  FakeLog log;
  bool hasLog = true;
  std::vector<Element::LogControlTarget*> controls;
  std::vector<std::string> commands;
};

// Records where each text run of a frame is drawn.
class TextPositions final : public ::Tovi::DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const ::Tovi::Media::Matrix&) override {}
  void SetOffset(const ::Tovi::Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const ::Tovi::RectTemplate<float>&) override {}
  void SetBounds(const ::Tovi::RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
  void DrawRectangle(const ColorComponents&, const ::Tovi::RectTemplate<float>&) override {}
  void DrawText(const ::Tovi::Media::FormattedText& run, const ::Tovi::Point& position, const ::Tovi::Size&,
                const ColorComponents&, const ColorComponents&) override {
    texts.emplace_back(run.GetText().GetBuffer(), run.GetText().GetByteLength());
    xs.push_back(position.x);
  }
  std::vector<std::string> texts;
  std::vector<float> xs;
};

class LogControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &::Tovi::InstallThreadContext();
    ::Tovi::RegisterRoutedEvents(events_);
    ::Tovi::Input::RegisterRoutedCommands(events_);
    LogDocument::ResetAcknowledgedSignals();
  }
  void TearDown() override {
    desktop_.reset();
    LogDocument::ResetAcknowledgedSignals();
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetRenderQueue().clear();
  }
  // The display lines the control shows (before its wait line).
  static std::vector<std::string> Shown(LogControl& control) {
    std::vector<std::string> out;
    auto& wrap = control.GetWrapDocument();
    const std::int32_t waitLine = control.GetLogDocument().GetWaitLine();
    for (std::uint32_t i = 0; i < wrap.GetLineCount(); ++i) {
      if (waitLine >= 0 && static_cast<std::int32_t>(i) >= waitLine) break;
      const Yorb::Misc::Utf8String text = wrap.GetLineText(i);
      out.emplace_back(text.GetBuffer(), text.GetByteLength());
    }
    return out;
  }
  // Measured at scale 1, wrapped to one four-letter word a line.
  static void Narrow(LogControl& control) {
    control.GetWrapDocument().SetTextFormat(
        ::Tovi::Media::TextFormat(::Tovi::Media::FontFamily(), 0, 144, 1.0f, 0));
    control.GetWrapDocument().SetLayoutWidth(48.0f);
  }

  // Puts the control on the test's desktop, where it is visible.
  void Show(LogControl& control) {
    if (desktop_ == nullptr) desktop_ = std::make_unique<::Tovi::Controls::DesktopWindow>();
    desktop_->AddLogicalChild(control);
  }

  PacingFontHost host_;
  std::unique_ptr<::Tovi::Controls::DesktopWindow> desktop_;
  ::Tovi::ThreadContext* context_ = nullptr;
  ::Tovi::StartupList events_;
  FakeServices services_;
};

TEST_F(LogControlTest, ValuesReadBackAsText) {
  LogControl control(services_);
  struct Case {
    const char* name;
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"Categories", "3, 0x10,,7", "3,16,0,7"},  {"IndentNoName", "150", "150"},
      {"IndentHasName", "@12", "@12"},           {"IsEnableKeyWait", "false", "False"},
      {"IsEnableKeyWait", "TRUE", "True"},       {"LinesBeginHi", "12", "12"},
      {"LogFormat", "%s says %s", "%s says %s"}, {"Action", "clear", ""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(control.SetLogProperty(c.name, c.written)) << c.name;
    EXPECT_EQ(control.GetLogProperty(c.name), c.read) << c.name;
  }
  EXPECT_EQ(control.GetCategoryList(), (std::vector<std::int32_t>{3, 16, 0, 7}));
  EXPECT_FALSE(control.SetLogProperty("NoSuchValue", "1"));
  // Markup reaches the same values by name through the toolkit.
  EXPECT_TRUE(control.SetValueFromString("LinesBeginHi", Yorb::Misc::Utf8String("0x10"), ::Tovi::Local));
  Yorb::Misc::Utf8String read;
  EXPECT_TRUE(control.GetValueAsString("LinesBeginHi", read));
  EXPECT_STREQ(read.GetBuffer(), "16");
  EXPECT_TRUE(control.GetValueAsString("IndentNoName", read));
  EXPECT_STREQ(read.GetBuffer(), "150");
  EXPECT_EQ(services_.controls.size(), 1u);
}

// A host that manages texts: "@1" and "@2" are known, other references wait.
class ResolvingHost final : public ::Tovi::Test::NullToviHost {
 public:
  Yorb::Misc::Utf8String ResolveText(const Yorb::Misc::Utf8String& text,
                                     const Yorb::Misc::Utf8String& propertyName,
                                     ::Tovi::DependencyObject&) override {
    asked.emplace_back(propertyName.GetBuffer(), propertyName.GetByteLength());
    if (text == "@1") return Yorb::Misc::Utf8String("[%s] %s");
    if (text == "@2") return Yorb::Misc::Utf8String("24");
    return Yorb::Misc::Utf8String();
  }
  std::vector<std::string> asked;
};

TEST_F(LogControlTest, ReferencesInItsTextsAreResolvedThroughTheHost) {
  ResolvingHost strings;
  LogControl control(services_);
  struct Case {
    const char* name;
    const char* written;
    const char* stored;
  };
  const Case cases[] = {
      {"LogFormat", "@1", "[%s] %s"},   {"IndentHasName", "@2", "24"}, {"SignalText", "@7", ""},
      {"LogFormat2", "plain", "plain"}, {"Talker", "@1", "@1"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(control.SetLogProperty(c.name, c.written)) << c.name;
    EXPECT_EQ(control.GetLogProperty(c.name), c.stored) << c.name;
  }
  // Only the five managed texts that start with "@" are asked for.
  EXPECT_EQ(strings.asked, (std::vector<std::string>{"LogFormat", "IndentHasName", "SignalText"}));
  // The waiting text arrives later by name, as the host writes it.
  control.SetValueFromString(Yorb::Misc::Utf8String("SignalText"), Yorb::Misc::Utf8String("More"));
  EXPECT_EQ(control.GetLogProperty("SignalText"), "More");
}

// Answers "@1", "@2" and "@3" in the language set, counting the questions.
class LanguageHost final : public ::Tovi::Test::NullToviHost {
 public:
  Yorb::Misc::Utf8String ResolveText(const Yorb::Misc::Utf8String& text, const Yorb::Misc::Utf8String&,
                                     ::Tovi::DependencyObject&) override {
    ++asked;
    const std::string reference(text.GetBuffer(), text.GetByteLength());
    return Yorb::Misc::Utf8String((language + reference.substr(1)).c_str());
  }
  std::string language = "en";
  int asked = 0;
};

TEST_F(LogControlTest, ReferencesAreResolvedAgainWhenTheTreeRefreshes) {
  LanguageHost strings;
  LogControl control(services_);
  Show(control);
  control.SetLogProperty("LogFormat", "@1");
  control.SetLogProperty("SignalText", "@2");
  control.SetLogProperty("IndentNoName", "@3");
  control.SetLogProperty("LogFormat2", "plain");
  control.SetLogProperty("IndentHasName", "@4");
  control.SetLogProperty("IndentHasName", "25");
  ASSERT_EQ(control.GetLogProperty("LogFormat"), "en1");
  ASSERT_EQ(strings.asked, 4);

  // The language changes and the desktop refreshes its tree (a new scale):
  // the three references that are still written show the new texts; plain
  // texts, and one a plain write replaced, stay as they are.
  strings.language = "de";
  desktop_->SetLayoutScale(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(control.GetLogProperty("LogFormat"), "de1");
  EXPECT_EQ(control.GetLogProperty("SignalText"), "de2");
  EXPECT_EQ(control.GetLogProperty("IndentNoName"), "de3");
  EXPECT_EQ(control.GetLogProperty("LogFormat2"), "plain");
  EXPECT_EQ(control.GetLogProperty("IndentHasName"), "25");
  EXPECT_EQ(strings.asked, 7);

  // A text the host delivers keeps the reference; one written replaces it.
  control.SetValueFromString(Yorb::Misc::Utf8String("LogFormat"), Yorb::Misc::Utf8String("late"));
  control.SetLogProperty("SignalText", "mine");
  strings.language = "fr";
  control.OnLayoutScaleChanged();
  EXPECT_EQ(control.GetLogProperty("LogFormat"), "fr1");
  EXPECT_EQ(control.GetLogProperty("SignalText"), "mine");
}

// The string table's texts: "text <id> <language>", the language switchable.
class SheetTexts final : public Misc::StringTableTextService {
 public:
  bool GetText(const Yorb::Misc::Utf8String&, std::int32_t id, std::int32_t,
               const Component::Text::TextParameterList&, Yorb::Misc::Utf8String& out) override {
    out = Yorb::Misc::Utf8String(("text " + std::to_string(id) + " " + language).c_str());
    return true;
  }
  std::string language = "en";
};

TEST_F(LogControlTest, EveryWaitingReferenceArrivesThroughTheProgramsHost) {
  SheetTexts texts;
  Misc::TalmereStringTable table(&texts, 1);
  TalmereToviInterface host({nullptr, &table, nullptr, nullptr});
  LogControl control(services_);
  Show(control);
  // Three references of one control wait at once: each one arrives.
  control.SetLogProperty("LogFormat", "@10");
  control.SetLogProperty("SignalText", "@11");
  control.SetLogProperty("IndentNoName", "@12");
  EXPECT_EQ(control.GetLogProperty("LogFormat"), "");
  EXPECT_EQ(table.GetPendingCount(), 3u);
  ::Tovi::DependencyObject::RunInitializeQueue();
  host.OnFrame();
  EXPECT_EQ(control.GetLogProperty("LogFormat"), "text 10 en");
  EXPECT_EQ(control.GetLogProperty("SignalText"), "text 11 en");
  EXPECT_EQ(control.GetLogProperty("IndentNoName"), "text 12 en");

  texts.language = "de";
  control.OnLayoutScaleChanged();
  EXPECT_EQ(table.GetPendingCount(), 3u);
  host.OnFrame();
  EXPECT_EQ(control.GetLogProperty("LogFormat"), "text 10 de");
  EXPECT_EQ(control.GetLogProperty("SignalText"), "text 11 de");
  EXPECT_EQ(control.GetLogProperty("IndentNoName"), "text 12 de");
}

TEST_F(LogControlTest, TicksDoNothingWhileTheControlIsNotVisible) {
  struct Case {
    const char* name;
    // Leaves the control where it is not visible; the second puts it back.
    std::function<void(LogControl&)> hide;
    std::function<void(LogControl&)> show;
  };
  const Case cases[] = {
      {"outside the desktop's tree", [](LogControl&) {}, [this](LogControl& control) { Show(control); }},
      {"hidden itself",
       [this](LogControl& control) {
         Show(control);
         control.SetVisibility(::Tovi::Visibility::Hidden);
       },
       [](LogControl& control) { control.SetVisibility(::Tovi::Visibility::Visible); }},
      {"the desktop collapsed",
       [this](LogControl& control) {
         Show(control);
         desktop_->SetVisibility(::Tovi::Visibility::Collapsed);
       },
       [this](LogControl&) { desktop_->SetVisibility(::Tovi::Visibility::Visible); }},
  };
  services_.log.Add(0, "", "waiting");
  for (const Case& c : cases) {
    LogControl control(services_);
    c.hide(control);
    control.Tick();
    control.Tick();
    EXPECT_EQ(control.GetLogDocument().GetLogModule(), nullptr) << c.name;
    EXPECT_TRUE(Shown(control).empty()) << c.name;
    c.show(control);
    control.Tick();
    control.Tick();
    EXPECT_EQ(control.GetLogDocument().GetLogModule(), &services_.log) << c.name;
    EXPECT_EQ(control.GetLogDocument().GetLineCount(), 1u) << c.name;
  }
}

TEST_F(LogControlTest, AttachesOnTheFirstTickThatFindsTheLog) {
  services_.hasLog = false;
  services_.log.Add(0, "Ann", "hello");
  LogControl control(services_);
  Show(control);
  control.Tick();
  EXPECT_EQ(control.GetLogDocument().GetLogModule(), nullptr);
  services_.hasLog = true;
  control.Tick();
  control.Tick();
  EXPECT_EQ(Shown(control), (std::vector<std::string>{"Ann:hello\n"}));
  EXPECT_EQ(control.GetLogProperty("Talker"), "Ann");
}

TEST_F(LogControlTest, ClearEmptiesTheViewAndTheAction) {
  services_.log.Add(0, "", "old");
  LogControl control(services_);
  Show(control);
  control.Tick();
  control.Tick();
  ASSERT_EQ(Shown(control).size(), 1u);
  EXPECT_TRUE(control.SetLogProperty("Action", "Clear"));
  EXPECT_EQ(control.GetLogProperty("Action"), "");
  EXPECT_TRUE(Shown(control).empty());
  services_.log.Add(0, "", "new");
  control.Tick();
  EXPECT_EQ(Shown(control), (std::vector<std::string>{"new\n"}));
}

TEST_F(LogControlTest, CancelReleasesEveryPendingPageAtOnce) {
  LogControl control(services_);
  Show(control);
  Narrow(control);
  // The control held to one line: its viewport (with the viewer's own
  // room) holds a page of two, so the first new entry stops at its third
  // line and holds the others back.
  control.SetMaxLines(1);
  control.Tick();
  services_.log.Add(0, "", "aaaa bbbb cccc");
  services_.log.Add(0, "", "dddd eeee ffff");
  services_.log.Add(0, "", "gggg hhhh iiii");
  control.Tick();
  EXPECT_EQ(control.GetLogDocument().GetWaitCount(), 1);
  EXPECT_EQ(Shown(control).size(), 2u);
  EXPECT_TRUE(control.IsWaitCursorVisible());
  // The wait cursor is the control's own child button, shown while it waits.
  ::Tovi::Controls::Button& cursor = control.GetWaitCursor();
  EXPECT_EQ(cursor.GetLogicalParent(), &control);
  EXPECT_EQ(cursor.GetVisualParent(), &control);
  EXPECT_STREQ(cursor.GetName().GetBuffer(), "PART_WaitCursor");
  EXPECT_STREQ(cursor.GetToviStyleControlName().GetBuffer(), "LogControl:WaitCursor");
  EXPECT_FALSE(cursor.GetFocusable());
  EXPECT_FALSE(cursor.GetIsHitTestVisible());
  EXPECT_EQ(cursor.GetMargin(), (::Tovi::Thickness{0.0f, 0.0f, 16.0f, 0.0f}));
  EXPECT_EQ(cursor.GetVisibility(), ::Tovi::Visibility::Visible);
  Element::LogCommandParam cancel;
  EXPECT_TRUE(control.ExecuteLogCommand("LogControl.PressKeyCancel", cancel));
  EXPECT_EQ(control.GetLogDocument().GetWaitCount(), 0);
  EXPECT_FALSE(control.IsWaitCursorVisible());
  EXPECT_EQ(cursor.GetVisibility(), ::Tovi::Visibility::Hidden);
  EXPECT_EQ(Shown(control).size(), 9u);
  // However many pages the view then holds, every acknowledgement ran.
  EXPECT_GE(control.GetPressedKeyCount(), 1);
}

TEST_F(LogControlTest, OneKeyPressReleasesBothControlsAndCountsOnce) {
  services_.log.Add(0, "", "stop #");
  LogControl first(services_);
  LogControl second(services_);
  for (LogControl* control : {&first, &second}) {
    Show(*control);
    Narrow(*control);
    control->Tick();
    control->Tick();
    ASSERT_EQ(control->GetLogDocument().GetWaitCount(), 1);
  }
  services_.PressKey(41);
  EXPECT_EQ(LogDocument::GetAcknowledgedSignals(), 1);
  for (LogControl* control : {&first, &second}) {
    EXPECT_EQ(control->GetLogDocument().GetWaitCount(), 0);
    EXPECT_EQ(Shown(*control).size(), 2u);
  }
  // Each control told the container that a signal was acknowledged.
  EXPECT_EQ(
      std::count(services_.commands.begin(), services_.commands.end(), "TalmereCommands.LogControlWait0"), 2);
}

TEST_F(LogControlTest, ContinuationLinesAreIndentedAndNothingFromTheWaitLineIsDrawn) {
  services_.log.Add(0, "Bob", "aaaa bbbb cccc dddd eeee ffff gggg");
  services_.log.Add(0, "", "hhhh iiii jjjj kkkk llll mmmm nnnn");
  LogControl control(services_);
  Show(control);
  control.SetLogProperty("IsEnableKeyWait", "False");
  control.SetLogProperty("IndentHasName", "200");
  control.SetLogProperty("IndentNoName", "0");
  control.GetWrapDocument().SetTextFormat(
      ::Tovi::Media::TextFormat(::Tovi::Media::FontFamily(), 0, 144, 1.0f, 0));
  control.GetWrapDocument().SetLayoutWidth(200.0f);
  control.Tick();  // the indents
  control.Tick();  // the log
  control.Tick();
  const auto draw = [&control](TextPositions& frame) {
    for (std::uint32_t line = 0; line < control.GetWrapDocument().GetLineCount(); ++line) {
      control.DrawLine(frame, line, control.GetTextFormat(), ::Tovi::Point{0.0f, 0.0f}, {}, {});
    }
  };
  TextPositions frame;
  draw(frame);
  const float indent = 200.0f * control.GetLineHeight() / 100.0f;
  ASSERT_EQ(frame.texts.size(), control.GetWrapDocument().GetLineCount());
  ASSERT_GE(frame.texts.size(), 4u);
  bool named = true;
  for (std::size_t i = 0; i < frame.texts.size(); ++i) {
    const bool first = i == 0 || frame.texts[i - 1].ends_with('\n');
    if (first && i != 0) named = false;
    EXPECT_EQ(frame.xs[i], first || !named ? 0.0f : indent) << frame.texts[i];
  }

  // With key waits, the page stops the drawing at the wait line.
  control.SetLogProperty("IsEnableKeyWait", "True");
  control.GetLogDocument().AttachLogModule(&services_.log);
  control.Tick();
  const std::int32_t waitLine = control.GetLogDocument().GetWaitLine();
  ASSERT_GT(waitLine, 0);
  TextPositions waiting;
  draw(waiting);
  EXPECT_EQ(waiting.texts.size(), static_cast<std::size_t>(waitLine));
}

TEST_F(LogControlTest, TheContainersLogAndKeyPressesReachTheControl) {
  Misc::SystemConfig config;
  Element::TalmereElementContainer container(nullptr, config, nullptr);
  MessageLogFactory factory(nullptr);
  container.SetLogFactory(&factory);
  LogControl control(container);
  // The container is the program's desktop.
  container.AddLogicalChild(control);
  EXPECT_EQ(container.GetLogControls().size(), 1u);
  control.Tick();
  EXPECT_EQ(control.GetLogDocument().GetLogModule(), nullptr);

  container.OpenLog(5);
  container.AddLogEntry(0x10, "Ann", "stop #", false);
  container.AddLogEntry(0, "", "after", false);
  control.Tick();
  control.Tick();
  EXPECT_EQ(Shown(control), (std::vector<std::string>{"Ann:stop #\n"}));
  EXPECT_EQ(control.GetLogDocument().GetWaitCount(), 1);

  container.ExecuteApplicationCommand("TalmereCommands.LogControlPressKey", 0, false);
  EXPECT_EQ(control.GetLogDocument().GetWaitCount(), 0);
  control.Tick();
  EXPECT_EQ(Shown(control), (std::vector<std::string>{"Ann:stop #\n", "after\n"}));
}

TEST_F(LogControlTest, UnregistersWhenItGoes) {
  {
    LogControl control(services_);
    EXPECT_EQ(services_.controls.size(), 1u);
  }
  EXPECT_TRUE(services_.controls.empty());
}

}  // namespace Application::Main::ToviInterface::log_control_test
