// Forms read while the log control's extension lives: every "LogControl"
// element is the message log's control, with its attributes applied.

#include "Application/Main/ToviInterface/LogControlExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/LogControl.h"
#include "Application/Main/ToviInterface/LogControlServices.h"
#include "Application/Main/ToviInterface/LogDocument.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Application/Main/ToviInterface/LogTestSupport.h"

namespace Application::Main::ToviInterface::log_control_extension_test {

using Yorb::Misc::Utf8String;

// The container as the controls see it: a log and the registrations.
class FakeServices final : public LogControlServices {
 public:
  const LogEntrySource* GetLogEntries() override { return &log; }
  void RegisterLogControl(Element::LogControlTarget* control) override { controls.push_back(control); }
  void UnregisterLogControl(Element::LogControlTarget* control) override { std::erase(controls, control); }
  void ExecuteContainerCommand(const std::string&) override {}

  Test::FakeLog log;
  std::vector<Element::LogControlTarget*> controls;
};

class LogControlExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Tovi::InstallThreadContext();
    registration_ = ::Tovi::Registration::RegisterToolkit({});
    ASSERT_NE(registration_, nullptr);
    ::Tovi::RegisterRoutedEvents(events_);
    LogDocument::ResetAcknowledgedSignals();
  }
  void TearDown() override {
    ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    registration_.reset();
    LogDocument::ResetAcknowledgedSignals();
  }

  static std::unique_ptr<::Tovi::Markup::XamlControlContainer> Load(const std::string& markup) {
    return ::Tovi::Markup::XamlReader::LoadFromMemory(markup.data(),
                                                      static_cast<std::uint32_t>(markup.size()));
  }
  template <class T>
  static T* Find(::Tovi::Markup::XamlControlContainer& form, const char* name) {
    ::Tovi::FrameworkElement* element = nullptr;
    form.FindName(Utf8String(name), element);
    return dynamic_cast<T*>(element);
  }

  std::unique_ptr<::Tovi::Registration::ToolkitRegistration> registration_;
  ::Tovi::StartupList events_;
  FakeServices services_;
};

TEST_F(LogControlExtensionTest, ALogControlElementBecomesTheControlWithItsAttributes) {
  const std::string markup =
      "<Window Name=\"Root\"><Canvas>"
      "<LogControl Name=\"Log\" LinesBeginHi=\"12\" LogFormat=\"%s says %s\" IsEnableKeyWait=\"False\"/>"
      "<logcontrol Name=\"Lower\"/>"
      "</Canvas></Window>";
  {
    LogControlExtension extension(services_);
    std::unique_ptr<::Tovi::Markup::XamlControlContainer> form = Load(markup);
    ASSERT_NE(form, nullptr);
    auto* log = Find<LogControl>(*form, "Log");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetLogProperty("LinesBeginHi"), "12");
    EXPECT_EQ(log->GetLogProperty("LogFormat"), "%s says %s");
    EXPECT_EQ(log->GetLogProperty("IsEnableKeyWait"), "False");
    EXPECT_EQ(services_.controls.size(), 1u);
    // Tags are compared byte for byte: the lower-case name is not the control.
    EXPECT_EQ(Find<LogControl>(*form, "Lower"), nullptr);
  }
  // The tag is known only while the extension lives.
  std::unique_ptr<::Tovi::Markup::XamlControlContainer> plain = Load(markup);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Find<LogControl>(*plain, "Log"), nullptr);
}

}  // namespace Application::Main::ToviInterface::log_control_extension_test
