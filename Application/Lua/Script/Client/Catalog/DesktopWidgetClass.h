#pragma once

// What the desktop adds to the program's client: the behaviour logger of
// every start (its lines go to the element container's log through the
// player's log filter, its update runs after the group and item parts),
// and the control behind "DesktopWidget" with the client's desktop
// services: the application's shell commands, that logger, the target
// cursors and the configuration and macro stores of the element access,
// the target-cursor control locks and the group registry's pending player
// group.

#include <cstdint>
#include <functional>
#include <memory>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/BehaviorLog/BehaviorLogger.h"
#include "Application/Lua/Script/Client/BehaviorLog/LogServices.h"
#include "Application/Lua/Script/Client/Control/Desktop/DesktopWidget.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"
#include "Application/Lua/Script/Client/ScriptClient.h"

namespace Application::Misc {
class ShellCommandModule;
}  // namespace Application::Misc

namespace Application::Lua::Script::Client::Groups {
class GroupRegistry;
}  // namespace Application::Lua::Script::Client::Groups

namespace Application::Lua::Script::Client::Catalog {

// The behaviour logger of the current start (none while stopped), also the
// server's send-log commands' way into it.
class ClientBehaviorLog final : public ScriptClient::Attachment, public Actor::BehaviorLogSink {
 public:
  using GroupRegistryOf = std::function<Groups::GroupRegistry*()>;
  explicit ClientBehaviorLog(GroupRegistryOf groups = {}) : groups_(std::move(groups)) {}
  ~ClientBehaviorLog() override;

  void OnStart(ScriptClient& client) override;
  void OnUpdate() override;
  void OnStopping() override;

  BehaviorLog::BehaviorLogger* GetLogger() const { return logger_.get(); }

  // Actor::BehaviorLogSink: the log pool (no message waits on these).
  void LogCharacterRecord(Actor::Engine engine, Actor::ScriptControl* character, Actor::IndividualIndex owner,
                          std::uint16_t row, std::uint16_t category,
                          const TextMacro::TextMacroArguments& arguments) override;
  void LogWithSourceCharacter(Actor::Engine engine, Actor::ScriptControl* character,
                              Actor::IndividualIndex owner, std::uint16_t row, std::uint16_t category,
                              const TextMacro::TextMacroArguments& arguments) override;
  void LogWithSourceNameId(Actor::Engine engine, std::int32_t nameId, Actor::IndividualIndex owner,
                           std::uint16_t row, std::uint16_t category,
                           const TextMacro::TextMacroArguments& arguments) override;
  void LogWithSourceText(Actor::Engine engine, const Actor::Text& source, Actor::IndividualIndex owner,
                         std::uint16_t row, std::uint16_t category,
                         const TextMacro::TextMacroArguments& arguments) override;
  void LogWithoutSource(Actor::Engine engine, Actor::IndividualIndex owner, std::uint16_t row,
                        std::uint16_t category, const TextMacro::TextMacroArguments& arguments) override;
  bool IsWorldMaster(Actor::ScriptControl* control) const override;
  bool IsGroupValid(std::uint64_t groupId) const override;

 private:
  GroupRegistryOf groups_;
  std::unique_ptr<BehaviorLog::EngineLogTextServices> texts_;
  std::unique_ptr<BehaviorLog::FilteredLogOutput> output_;
  std::unique_ptr<BehaviorLog::ErrorHandlerTimeoutReporter> reporter_;
  std::unique_ptr<BehaviorLog::BehaviorLogger> logger_;
};

// The desktop widget's services over the client. The client owns it, so it
// outlives the catalog's prototypes and every engine's desktop widget; the
// parts of a start are asked for at each call.
class ClientDesktopServices final : public ScriptClient::Attachment, public Control::DesktopServices {
 public:
  struct Settings {
    // The application's text-command parser (none: every text is no
    // command and the word lists keep nothing).
    std::function<Misc::ShellCommandModule*()> shellCommands;
    // The target-cursor control locks (none: always enabled).
    CutSceneAccess* locks = nullptr;
    // The group registry of the current start (none: no pending player
    // group ever holds the desktop back).
    std::function<Groups::GroupRegistry*()> groups;
  };

  ClientDesktopServices(ScriptClient& client, const ClientBehaviorLog& log, Settings settings)
      : client_(client), log_(log), settings_(std::move(settings)) {}

  void OnStart(ScriptClient&) override {}

  Misc::ShellCommandModule* GetShellCommands() override;
  BehaviorLog::BehaviorLogger* GetLogger() override { return log_.GetLogger(); }
  void ClearLog() override;
  void CreateTargetCursors(std::int32_t count) override;
  ElementAccess* GetElementAccess() override;
  Nameplate::NameplateAccess* GetNameplates() override;
  CutSceneAccess* GetCutScenes() override { return settings_.locks; }
  void MarkPendingPlayerGroup() override;
  bool HasPendingPlayerGroup() override;

 private:
  Groups::GroupRegistry* Groups() const { return settings_.groups ? settings_.groups() : nullptr; }

  ScriptClient& client_;
  const ClientBehaviorLog& log_;
  Settings settings_;
};

struct DesktopParts {
  ClientBehaviorLog& log;
  ClientDesktopServices& desktop;
};

// Attaches the logger and the desktop services to the client and puts
// "DesktopWidget" into its catalog over them, its own form reached through
// the widget services. Attach it after the group and item parts, so the
// logger writes after their update.
DesktopParts AddDesktopWidgetClass(ScriptClient& client, ClientDesktopServices::Settings settings,
                                   const Control::Widget::WidgetServices& widgets);

}  // namespace Application::Lua::Script::Client::Catalog
