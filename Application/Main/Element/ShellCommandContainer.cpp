#include "Application/Main/Element/ShellCommandContainer.h"

#include "Application/Misc/ShellTokens.h"

namespace Application::Main::Element {

void ShellCommandContainer::Register(const Yorb::Misc::Utf8String& name, ShellCommand* command) {
  commands_[name] = command;
}

void ShellCommandContainer::RegisterOwned(const Yorb::Misc::Utf8String& name,
                                          std::unique_ptr<ShellCommand> command) {
  ownedCommands_[name] = std::move(command);
}

void ShellCommandContainer::Unregister(const Yorb::Misc::Utf8String& name) {
  commands_.erase(name);
  ownedCommands_.erase(name);
}

ShellCommand* ShellCommandContainer::Find(const Yorb::Misc::Utf8String& name) const {
  if (const auto found = commands_.find(name); found != commands_.end()) return found->second;
  if (const auto found = ownedCommands_.find(name); found != ownedCommands_.end()) return found->second.get();
  return nullptr;
}

bool ShellCommandContainer::Execute(TalmereElementContainer* owner, const Yorb::Misc::Utf8String& line) {
  std::vector<Yorb::Misc::Utf8String> tokens;
  Misc::SplitShellLine(line, tokens);
  ShellCommand* command = nullptr;
  if (!tokens.empty() && !tokens[0].IsEmpty() && tokens[0].GetByteAt(0) == '/') command = Find(tokens[0]);
  if (command != nullptr) {
    if (!command->CanExecute(0)) return false;
    Yorb::Misc::Utf8String argumentText;
    if (tokens.size() > 1) argumentText = line.SubString(tokens[0].GetLength() + 1);
    return command->Execute(owner, tokens, argumentText);
  }
  tokens.insert(tokens.begin(), defaultText_);
  if (fallback_ == nullptr || !fallback_->Accepts(0)) return false;
  return fallback_->Handle(owner, tokens, line);
}

void ShellCommandContainer::Run(const std::string& line) {
  Execute(owner_, Yorb::Misc::Utf8String(line.c_str()));
}

}  // namespace Application::Main::Element
