// The start-up services with a container: the container's routed commands
// reach the slash-command registry, the support module's messages reach
// the container's log, and leaving detaches the registry.

#include "Application/Main/Element/Window/StartupServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::Element::Window::startup_services_test {
namespace {

using Text = Yorb::Misc::Utf8String;

struct ServicesEventsInstalled {
  ServicesEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class LineCommand : public ShellCommand {
 public:
  bool CanExecute(std::int32_t) override { return true; }
  bool Execute(TalmereElementContainer* owner, const std::vector<Text>&, const Text& argumentText) override {
    owners.push_back(owner);
    texts.emplace_back(argumentText.GetBuffer());
    return true;
  }
  std::vector<TalmereElementContainer*> owners;
  std::vector<std::string> texts;
};

class RecordingLog : public ContainerLog {
 public:
  explicit RecordingLog(std::vector<std::string>& lines) : lines_(lines) {}
  void Open(std::uint32_t) override {}
  void AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) override {
    lines_.push_back(std::to_string(row) + "|" + sender + "|" + text);
  }
  void Close() override {}
  void Flush() override {}

 private:
  std::vector<std::string>& lines_;
};

class RecordingLogFactory : public ContainerLogFactory {
 public:
  std::unique_ptr<ContainerLog> CreateLog(std::uint32_t) override {
    return std::make_unique<RecordingLog>(lines);
  }
  std::vector<std::string> lines;
};

TEST(StartupServices, RoutedCommandsReachTheRegistryAndSupportMessagesTheLog) {
  ServicesEventsInstalled events;
  Misc::SystemConfig config;
  TalmereElementContainer container(nullptr, config, nullptr);
  RecordingLogFactory logs;
  container.SetLogFactory(&logs);
  container.OpenLog(1);
  LineCommand shortcut;
  {
    StartupServices services(container, nullptr);
    services.GetShellCommands().Register(Text("//shortcut"), &shortcut);
    EXPECT_TRUE(container.ExecuteApplicationCommand("TalmereCommands.BattleAlt", 4, false));
    ASSERT_EQ(1U, shortcut.texts.size());
    EXPECT_EQ("4 <t>", shortcut.texts[0]);
    EXPECT_EQ(&container, shortcut.owners[0]);

    EXPECT_FALSE(services.GetSupport().GetCore().RequestStatus()) << "no network module yet";
    services.GetSupport().GetCore().QueueMessage(2951);
    services.Update();
    EXPECT_TRUE(logs.lines.empty()) << "no data-sheet module: the texts never come";
    EXPECT_EQ(1U, services.GetSupport().GetCore().GetPendingMessages().size());
    EXPECT_EQ(0U, services.GetMessageDialogs().GetQueueLength());
  }
  container.ExecuteApplicationCommand("TalmereCommands.BattleAlt", 5, false);
  EXPECT_EQ(1U, shortcut.texts.size()) << "the registry left with the services";
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
}

// The container's network-error entry points queue message-dialog errors;
// the dialog's answer is the low byte of its action: 2 without a phase
// machine ends the program.
TEST(StartupServices, NetworkErrorsBecomeMessageDialogErrorsWhoseAnswerReachesTheContainer) {
  ServicesEventsInstalled events;
  Misc::SystemConfig config;
  TalmereElementContainer container(nullptr, config, nullptr);
  {
    StartupServices services(container, nullptr);
    container.OnNetworkError(5001);
    container.OnNetworkError(5002, {"7", "not a number", "-3"});
    EXPECT_EQ(2U, services.GetMessageDialogs().GetQueueLength());
    EXPECT_TRUE(services.GetMessageDialogs().IsTransparentWindowShown());
    struct Case {
      const char* name;
      std::uint16_t action;
      bool exits;
    };
    const Case cases[] = {
        {"an action whose low byte names nothing", 0x0103, false},
        {"the low byte 2 ends the program", 0x0102, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      services.GetNetworkErrors().OnMessageDialogResult(0, c.action, 0);
      EXPECT_EQ(c.exits, container.IsExitRequested());
    }
  }
  container.OnNetworkError(5003);
  EXPECT_TRUE(container.IsExitRequested()) << "without the services nothing is shown, and nothing breaks";
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
}

TEST(StartupServices, TheSupportHostLogsThroughTheContainer) {
  ServicesEventsInstalled events;
  Misc::SystemConfig config;
  TalmereElementContainer container(nullptr, config, nullptr);
  RecordingLogFactory logs;
  container.SetLogFactory(&logs);
  container.OpenLog(1);
  ContainerSupportHost host(container);
  host.AddLog(0, "", "Registered.");
  EXPECT_EQ((std::vector<std::string>{"0||Registered."}), logs.lines);
  EXPECT_EQ(nullptr, host.GetNetwork());
  EXPECT_EQ(nullptr, host.GetMessageTexts()) << "no data-sheet module";
}

}  // namespace
}  // namespace Application::Main::Element::Window::startup_services_test
