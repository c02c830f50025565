#include "Application/Lua/Script/Client/Catalog/DesktopWidgetClass.h"

#include <utility>

#include "Application/Lua/Script/Client/Control/WorldMaster.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/ErrorHandler.h"
#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"

namespace Application::Lua::Script::Client::Catalog {

namespace {

Name::TextRequestArguments RequestOf(const TextMacro::TextMacroArguments& arguments) {
  return Name::TextRequestArguments::From(arguments);
}

}  // namespace

ClientBehaviorLog::~ClientBehaviorLog() = default;

void ClientBehaviorLog::OnStart(ScriptClient& client) {
  CoreWork* core = client.GetCoreWork();
  ErrorHandler* errors = client.GetErrorHandler();
  Name::DisplayNameResolver* names = client.GetDisplayNameResolver();
  Name::TextModuleAdapter* texts = client.GetTextModuleAdapter();
  logger_.reset();
  if (core == nullptr || errors == nullptr || names == nullptr || texts == nullptr) return;
  texts_ = std::make_unique<BehaviorLog::EngineLogTextServices>(client.GetEngine(), *names, *texts);
  output_ = std::make_unique<BehaviorLog::FilteredLogOutput>(*core);
  reporter_ = std::make_unique<BehaviorLog::ErrorHandlerTimeoutReporter>(*errors);
  logger_ = std::make_unique<BehaviorLog::BehaviorLogger>(*texts_, *output_, *reporter_);
}

void ClientBehaviorLog::OnUpdate() {
  if (logger_ != nullptr) logger_->Update();
}

void ClientBehaviorLog::OnStopping() {
  // Its listeners live in the text adapter and the resolver of this start;
  // the logger goes first so that none of them finds it afterwards.
  logger_.reset();
  reporter_.reset();
  output_.reset();
  texts_.reset();
}

void ClientBehaviorLog::LogCharacterRecord(Actor::Engine, Actor::ScriptControl* character,
                                           Actor::IndividualIndex owner, std::uint16_t row,
                                           std::uint16_t category,
                                           const TextMacro::TextMacroArguments& arguments) {
  if (logger_ != nullptr) logger_->LogCharacterRecord(character, category, owner, row, RequestOf(arguments));
}

void ClientBehaviorLog::LogWithSourceCharacter(Actor::Engine, Actor::ScriptControl* character,
                                               Actor::IndividualIndex owner, std::uint16_t row,
                                               std::uint16_t category,
                                               const TextMacro::TextMacroArguments& arguments) {
  if (logger_ != nullptr)
    logger_->LogWithSourceCharacter(character, category, owner, row, RequestOf(arguments), false);
}

void ClientBehaviorLog::LogWithSourceNameId(Actor::Engine, std::int32_t nameId, Actor::IndividualIndex owner,
                                            std::uint16_t row, std::uint16_t category,
                                            const TextMacro::TextMacroArguments& arguments) {
  if (logger_ != nullptr)
    logger_->LogWithSourceNameId(nameId, category, owner, row, RequestOf(arguments), false);
}

void ClientBehaviorLog::LogWithSourceText(Actor::Engine, const Actor::Text& source,
                                          Actor::IndividualIndex owner, std::uint16_t row,
                                          std::uint16_t category,
                                          const TextMacro::TextMacroArguments& arguments) {
  if (logger_ != nullptr)
    logger_->LogWithSourceText(source, category, owner, row, RequestOf(arguments), false);
}

void ClientBehaviorLog::LogWithoutSource(Actor::Engine, Actor::IndividualIndex owner, std::uint16_t row,
                                         std::uint16_t category,
                                         const TextMacro::TextMacroArguments& arguments) {
  if (logger_ != nullptr) logger_->LogWithoutSource(category, owner, row, RequestOf(arguments), false);
}

bool ClientBehaviorLog::IsWorldMaster(Actor::ScriptControl* control) const {
  return dynamic_cast<Control::WorldMaster*>(control) != nullptr;
}

bool ClientBehaviorLog::IsGroupValid(std::uint64_t groupId) const {
  const Groups::GroupRegistry* registry = groups_ ? groups_() : nullptr;
  return registry != nullptr && registry->IsValid(registry->GetHandle(groupId));
}

Misc::ShellCommandModule* ClientDesktopServices::GetShellCommands() {
  return settings_.shellCommands ? settings_.shellCommands() : nullptr;
}

void ClientDesktopServices::ClearLog() {
  if (CoreWork* core = client_.GetCoreWork(); core != nullptr) core->GetElementAccess().ClearLog();
}

void ClientDesktopServices::CreateTargetCursors(std::int32_t count) {
  client_.GetNameplates().CreateTargetEntries(count);
}

ElementAccess* ClientDesktopServices::GetElementAccess() {
  CoreWork* core = client_.GetCoreWork();
  return core != nullptr ? &core->GetElementAccess() : nullptr;
}

Nameplate::NameplateAccess* ClientDesktopServices::GetNameplates() {
  return &client_.GetNameplates();
}

void ClientDesktopServices::MarkPendingPlayerGroup() {
  if (Groups::GroupRegistry* registry = Groups(); registry != nullptr) registry->MarkPendingPlayerGroup();
}

bool ClientDesktopServices::HasPendingPlayerGroup() {
  const Groups::GroupRegistry* registry = Groups();
  return registry != nullptr && registry->HasPendingPlayerGroupProcessor();
}

DesktopParts AddDesktopWidgetClass(ScriptClient& client, ClientDesktopServices::Settings settings,
                                   const Control::Widget::WidgetServices& widgets) {
  auto log = std::make_unique<ClientBehaviorLog>(settings.groups);
  ClientBehaviorLog& madeLog = *log;
  client.Attach(std::move(log));
  auto desktop = std::make_unique<ClientDesktopServices>(client, madeLog, std::move(settings));
  ClientDesktopServices& madeDesktop = *desktop;
  client.Attach(std::move(desktop));
  Control::DesktopServices* services = &madeDesktop;
  client.GetCatalog().SetPrototype(
      Yorb::Misc::Utf8String(NullActorImpl::kDesktopWidgetClass),
      [services, widgets] { return new Control::DesktopWidget(services, widgets); });
  return {madeLog, madeDesktop};
}

}  // namespace Application::Lua::Script::Client::Catalog
