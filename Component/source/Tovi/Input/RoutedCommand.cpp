#include "Component/source/Tovi/Input/RoutedCommand.h"

#include <mutex>

#include "Component/source/Tovi/Input/CommandRegistry.h"
#include "Component/source/Tovi/RoutedEventArgs.h"

namespace Tovi::Input {

namespace {

using Yorb::Misc::Utf8String;

// Raises the preview event and, unless a handler took it, the plain one.
CommandEventArgs RaisePair(RoutedCommand& command, const CommandParameter& parameter, ICommandTarget& target,
                           RoutedEventArgs* sourceArgs, std::uint8_t previewId, std::uint8_t eventId) {
  CommandEventArgs args;
  args.command = &command;
  args.parameter = &parameter;
  args.sourceArgs = sourceArgs;
  target.RaiseCommandEvent(previewId, args);
  if (!args.handled) {
    target.RaiseCommandEvent(eventId, args);
  }
  return args;
}

}  // namespace

RoutedCommand::RoutedCommand(const Utf8String& name) : name_(name) {
  BuildTypePath<RoutedCommand>("RoutedCommand");
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  registries.commandList.Append(*this, GetNameView());
}

RoutedCommand::~RoutedCommand() {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  std::lock_guard mapLock(registries.countedMap.GetMutex());
  registries.commandList.Remove(*this, GetNameView());
  registries.countedMap.erase(this);
}

bool RoutedCommand::Execute(const CommandParameter& parameter, ICommandTarget* target,
                            RoutedEventArgs* sourceArgs) {
  ICommandTarget* const raisedOn = target != nullptr ? target : FindKeyboardFocusTarget();
  if (raisedOn == nullptr) {
    return false;
  }
  // The input that led to the command starts the events with its handled
  // state and gets theirs back after each raise: a click whose command was
  // carried out is a handled click.
  CommandEventArgs args;
  args.command = this;
  args.parameter = &parameter;
  args.sourceArgs = sourceArgs;
  const auto takeBack = [&] {
    if (sourceArgs != nullptr) {
      sourceArgs->handled = args.handled ? 1 : 0;
    }
  };
  args.handled = sourceArgs != nullptr && sourceArgs->IsHandled();
  raisedOn->RaiseCommandEvent(kPreviewExecutedEventId, args);
  takeBack();
  if (args.handled) {
    return true;
  }
  raisedOn->RaiseCommandEvent(kExecutedEventId, args);
  takeBack();
  return args.handled;
}

bool RoutedCommand::CanExecute(const CommandParameter& parameter, ICommandTarget* target) {
  ICommandTarget* const raisedOn = target != nullptr ? target : FindKeyboardFocusTarget();
  if (raisedOn == nullptr) {
    return false;
  }
  return RaisePair(*this, parameter, *raisedOn, nullptr, kPreviewCanExecuteEventId, kCanExecuteEventId)
      .canExecute;
}

RoutedCommand* RoutedCommand::Find(std::string_view name) {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  return registries.commandList.FindFirst(name);
}

RoutedCommand* RoutedCommand::GetOrCreate(const Utf8String& name) {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  std::lock_guard mapLock(registries.countedMap.GetMutex());
  if (RoutedCommand* found = Find(name)) {
    const auto counted = registries.countedMap.find(found);
    if (counted != registries.countedMap.end()) {
      ++counted->second;
    }
    return found;
  }
  auto* made = new RoutedCommand(name);
  registries.countedMap.emplace(made, 1U);
  return made;
}

void RoutedCommand::Release(const Utf8String& name) {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  std::lock_guard mapLock(registries.countedMap.GetMutex());
  RoutedCommand* const found = Find(name);
  if (found == nullptr) {
    return;
  }
  const auto counted = registries.countedMap.find(found);
  if (counted == registries.countedMap.end()) {
    return;
  }
  if (--counted->second == 0) {
    // The destructor takes it off the list and out of the map, under the
    // locks already held.
    delete found;
  }
}

bool RoutedCommand::IsAlive(const RoutedCommand* command) {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard mapLock(registries.countedMap.GetMutex());
  return registries.countedMap.contains(command);
}

std::uint32_t RoutedCommand::GetUseCount(const RoutedCommand* command) {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard mapLock(registries.countedMap.GetMutex());
  const auto counted = registries.countedMap.find(command);
  return counted == registries.countedMap.end() ? 0 : counted->second;
}

std::vector<RoutedCommand*> RoutedCommand::GetLiveCommands() {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  return registries.commandList.GetCommands();
}

void RoutedCommand::ClearRegistries() {
  CommandRegistries& registries = GetCommandRegistries();
  std::lock_guard listLock(registries.commandList.GetMutex());
  std::lock_guard mapLock(registries.countedMap.GetMutex());
  // Each destructor takes its command out of the map under the locks held.
  while (!registries.countedMap.empty()) {
    delete registries.countedMap.begin()->first;
  }
}

NullCommand::NullCommand() : NullCommand(Utf8String(kName)) {}

NullCommand::NullCommand(const Utf8String& name) : RoutedCommand(name) {
  BuildTypePath<NullCommand>("NullCommand");
}

bool NullCommand::Execute(const CommandParameter& /*parameter*/, ICommandTarget* /*target*/,
                          RoutedEventArgs* /*sourceArgs*/) {
  return true;
}

}  // namespace Tovi::Input
