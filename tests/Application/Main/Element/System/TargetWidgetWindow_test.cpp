// The target markers on the real toolkit: forms written by the markup
// writer and built by the toolkit's reader, the state commands each switch
// runs on the label (recorded by commands of those names), the visibility
// rule, the attach point and the label fallback, the lock-on window shared
// by the slots.

#include "Application/Main/Element/System/TargetWidgetWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/Element/System/TargetWidget.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/TargetFormMarkup.h"

namespace Application::Main::Element::System::TargetWidgetWindow_test {
namespace {

using Yorb::Misc::Utf8String;

std::vector<std::string>* g_commands = nullptr;

// A routed command that notes its name when it runs.
class RecordingCommand final : public Tovi::Input::RoutedCommand {
 public:
  explicit RecordingCommand(const char* name) : RoutedCommand(Utf8String(name)), name_(name) {}
  bool Execute(const Tovi::Input::CommandParameter& parameter, Tovi::Input::ICommandTarget* target,
               Tovi::RoutedEventArgs* sourceArgs) override {
    if (g_commands != nullptr) g_commands->push_back(name_);
    RoutedCommand::Execute(parameter, target, sourceArgs);
    return true;
  }

 private:
  std::string name_;
};

class RecordingAttachments final : public TargetWindowAttachments {
 public:
  void Reset(Tovi::FrameworkElement&) override { calls.push_back("reset"); }
  void Attach(Tovi::FrameworkElement&, std::uint32_t actor, const Utf8String& point,
              std::int32_t mode) override {
    calls.push_back("attach " + std::to_string(actor) + " " + point.GetBuffer() + " " + std::to_string(mode));
  }
  void Detach(Tovi::FrameworkElement&) override { calls.push_back("detach"); }
  std::vector<std::string> calls;
};

class MapFiles final : public MarkerFormFiles {
 public:
  bool Read(const char* path, std::string& out) override {
    ++reads[path];
    auto found = files.find(path);
    if (found == files.end()) return false;
    out = found->second;
    return true;
  }
  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
};

std::string Write(const Tools::UiMarkup::MarkupElement& root) {
  std::string text, error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) << error;
  return text;
}

class TargetWidgetWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registration_ = Tovi::Registration::RegisterToolkit({}); }
  static void TearDownTestSuite() {
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    registration_.reset();
  }
  void SetUp() override {
    ASSERT_NE(registration_, nullptr);
    g_commands = &commands;
    for (const char* name : {"TalmereCommands.DisplayMainTarget", "TalmereCommands.HideMainTargetDecided",
                             "TalmereCommands.DisplayMainTargetDecided", "TalmereCommands.DisplaySubTarget",
                             "TalmereCommands.DisplayLockonImage"})
      recorders.push_back(std::make_unique<RecordingCommand>(name));
  }
  void TearDown() override {
    g_commands = nullptr;
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }
  std::vector<std::string> Take() { return std::exchange(commands, {}); }

  static std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
  std::vector<std::unique_ptr<RecordingCommand>> recorders;
  std::vector<std::string> commands;
  RecordingAttachments attachments;
};
std::unique_ptr<Tovi::Registration::ToolkitRegistration> TargetWidgetWindowTest::registration_;

TEST_F(TargetWidgetWindowTest, CursorStatesRunTheirCommandsOnlyWhileTheWindowShows) {
  TargetWidgetWindow window(TargetWidgetWindow::Mode::kCursor, &attachments);
  ASSERT_TRUE(
      window.Setup(Write(Tools::UiMarkup::MakeTargetCursorForm()), Utf8String("EID_NAME"), 4.0f, 8.0f));
  EXPECT_TRUE(window.IsLoaded());
  EXPECT_STREQ(window.GetAttachPoint().GetBuffer(), "EID_NAME") << "no attach point in the form: the default";
  EXPECT_STREQ(window.GetLabel()->GetName().GetBuffer(), "Label_Target");
  EXPECT_EQ(window.GetRoot()->GetMargin().right, 4.0f);
  EXPECT_EQ(window.GetRoot()->GetMargin().bottom, 8.0f);
  EXPECT_FALSE(window.GetRoot()->IsFocusable());
  EXPECT_FALSE(window.IsRootVisible()) << "no target: closed";

  window.SetDisplayState(3);
  EXPECT_EQ(Take(), std::vector<std::string>{"TalmereCommands.DisplaySubTarget"});
  EXPECT_FALSE(window.IsRootVisible()) << "a window with no target stays closed whatever its state";

  window.SetTarget(0x100);
  EXPECT_EQ(attachments.calls, (std::vector<std::string>{"reset", "attach 256 EID_NAME 2"}));
  EXPECT_TRUE(window.IsRootVisible());
  EXPECT_EQ(Take(), std::vector<std::string>{"TalmereCommands.DisplaySubTarget"})
      << "shown: the state runs again";

  struct Step {
    std::int32_t state;
    std::vector<std::string> commands;
  };
  const std::vector<Step> steps = {
      {3, {}},
      {1, {"TalmereCommands.DisplayMainTarget"}},
      {2, {"TalmereCommands.DisplayMainTargetDecided"}},
      {1, {"TalmereCommands.HideMainTargetDecided"}},
      {0, {"TalmereCommands.DisplayMainTarget"}},
      {7, {}},
      {1, {"TalmereCommands.DisplayMainTarget"}},
  };
  for (const Step& step : steps) {
    window.SetDisplayState(step.state);
    EXPECT_EQ(Take(), step.commands) << "state " << step.state;
  }
  EXPECT_EQ(window.GetDisplayState(), 1);

  window.SetHidden(true);
  EXPECT_FALSE(window.IsRootVisible());
  window.SetHidden(false);
  EXPECT_EQ(Take(), std::vector<std::string>{"TalmereCommands.DisplayMainTarget"});
  window.SetShown(false);
  EXPECT_FALSE(window.IsRootVisible());
  window.SetShown(true);
  Take();
  attachments.calls.clear();
  window.SetTarget(TargetWidgetWindow::kNoTarget);
  EXPECT_EQ(attachments.calls, (std::vector<std::string>{"reset", "detach"}));
  EXPECT_FALSE(window.IsRootVisible());
  window.SetTarget(TargetWidgetWindow::kNoTarget);
  EXPECT_EQ(attachments.calls.size(), 2u) << "an unchanged target does nothing";
}

TEST_F(TargetWidgetWindowTest, TheFormsAttachPointAndTheLockonLabelFallback) {
  TargetWidgetWindow window(TargetWidgetWindow::Mode::kCursor, &attachments);
  ASSERT_TRUE(window.Setup(Write(Tools::UiMarkup::MakeTargetCursorForm("EID_HEAD", "Label_LockonImage")),
                           Utf8String("EID_NAME"), 0, 0));
  EXPECT_STREQ(window.GetAttachPoint().GetBuffer(), "EID_HEAD");
  ASSERT_NE(window.GetLabel(), nullptr);
  EXPECT_STREQ(window.GetLabel()->GetName().GetBuffer(), "Label_LockonImage");

  TargetWidgetWindow broken(TargetWidgetWindow::Mode::kCursor, &attachments);
  EXPECT_FALSE(broken.Setup("", Utf8String("EID_NAME"), 0, 0));
  broken.SetTarget(5);
  broken.SetDisplayState(2);
  EXPECT_FALSE(broken.IsLoaded());
  EXPECT_TRUE(Take().empty()) << "an unbuilt window runs nothing";
}

TEST_F(TargetWidgetWindowTest, SlotsShareOneLockonWindowAndReadEachFormOnce) {
  MapFiles files;
  files.files[TargetMarkers::kCursorForm] = Write(Tools::UiMarkup::MakeTargetCursorForm());
  files.files[TargetMarkers::kLockonForm] = Write(Tools::UiMarkup::MakeLockonImageForm());
  TargetMarkers markers(files, &attachments);
  TargetWidget first(markers);
  TargetWidget second(markers);
  EXPECT_EQ(files.reads[TargetMarkers::kCursorForm], 1);
  EXPECT_EQ(files.reads[TargetMarkers::kLockonForm], 1);
  TargetWidgetWindow& lockon = markers.GetLockonWindow();
  ASSERT_TRUE(lockon.IsLoaded());
  EXPECT_STREQ(lockon.GetAttachPoint().GetBuffer(), "EID_BODY_DYN");

  first.SetElement(nullptr);
  first.OnElementChanged();
  first.OnLockChanged(true);
  EXPECT_FALSE(lockon.IsRootVisible()) << "a slot with no target locks nothing on";
  EXPECT_EQ(first.GetRange(), TargetInfo::kDefaultRange);

  lockon.SetTarget(42);
  EXPECT_TRUE(lockon.IsRootVisible());
  EXPECT_EQ(Take(), std::vector<std::string>{"TalmereCommands.DisplayLockonImage"});
  second.OnLockChanged(false);
  EXPECT_FALSE(lockon.IsRootVisible());
  EXPECT_EQ(lockon.GetTarget(), TargetWidgetWindow::kNoTarget);
}

}  // namespace
}  // namespace Application::Main::Element::System::TargetWidgetWindow_test
