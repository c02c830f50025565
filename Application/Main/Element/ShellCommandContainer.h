#pragma once

// The element container's registry of slash commands: a line whose first
// token is "/name" runs the command registered under that name; any other
// line goes to the fallback handler with the default text put in front of
// its tokens. The container hands it the lines of its log input and the
// lines its routed commands build; it is the container's text-command shell.

#include <map>
#include <memory>
#include <vector>

#include "Application/Main/Element/ContainerServices.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

class TalmereElementContainer;

class ShellCommand {
 public:
  virtual ~ShellCommand() = default;
  virtual bool CanExecute(std::int32_t reserved) = 0;
  // `argumentText`: the line after the command's token and one delimiter.
  virtual bool Execute(TalmereElementContainer* owner, const std::vector<Yorb::Misc::Utf8String>& tokens,
                       const Yorb::Misc::Utf8String& argumentText) = 0;
};

class ShellFallbackHandler {
 public:
  virtual ~ShellFallbackHandler() = default;
  virtual bool Accepts(std::int32_t reserved) = 0;
  virtual bool Handle(TalmereElementContainer* owner, const std::vector<Yorb::Misc::Utf8String>& tokens,
                      const Yorb::Misc::Utf8String& line) = 0;
};

class ShellCommandContainer : public TextCommandShell {
 public:
  explicit ShellCommandContainer(TalmereElementContainer* owner = nullptr) : owner_(owner) {}

  // `name` with its "/"; a command registered twice keeps the later one.
  void Register(const Yorb::Misc::Utf8String& name, ShellCommand* command);
  void RegisterOwned(const Yorb::Misc::Utf8String& name, std::unique_ptr<ShellCommand> command);
  void Unregister(const Yorb::Misc::Utf8String& name);
  void SetFallback(ShellFallbackHandler* fallback) { fallback_ = fallback; }
  void SetDefaultText(const Yorb::Misc::Utf8String& text) { defaultText_ = text; }

  // The command of that name, the registered ones before the owned ones.
  ShellCommand* Find(const Yorb::Misc::Utf8String& name) const;
  // Runs the line's command or hands it to the fallback; false when
  // neither took it.
  bool Execute(TalmereElementContainer* owner, const Yorb::Misc::Utf8String& line);
  // TextCommandShell: the owner given at construction.
  void Run(const std::string& line) override;

 private:
  TalmereElementContainer* owner_;
  std::map<Yorb::Misc::Utf8String, ShellCommand*> commands_;
  std::map<Yorb::Misc::Utf8String, std::unique_ptr<ShellCommand>> ownedCommands_;
  ShellFallbackHandler* fallback_ = nullptr;
  Yorb::Misc::Utf8String defaultText_;
};

}  // namespace Application::Main::Element
