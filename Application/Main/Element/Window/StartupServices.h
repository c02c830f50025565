#pragma once

// The services the element container's owner makes with the start-up
// overlays: the message dialogs over the data sheets (also the container's
// network-error dialog), the slash-command
// registry (the container's text-command shell) and its parser, and the
// support module. Made once the container's managers exist, updated once per
// main tick after the container, gone before the container shuts down.

#include <memory>

#include "Application/Main/Element/FormSupport.h"
#include "Application/Main/Element/ShellCommandContainer.h"
#include "Application/Main/Element/SupportModule.h"
#include "Application/Main/Element/Window/MessageDialogManager.h"
#include "Application/Main/Element/Window/NetworkErrorDialogs.h"
#include "Application/Misc/ShellCommandModule.h"

namespace Component::Excel {
class ExcelModule;
}

namespace Application::Main::Element::Window {

class StartupServices {
 public:
  // `sheets` may be null (no sheet is ever there); `texts` gives the message
  // dialogs' texts (null: they wait). Both outlive this.
  StartupServices(TalmereElementContainer& container, Component::Excel::ExcelModule* sheets,
                  Component::Text::TextModuleInterface* texts = nullptr);
  ~StartupServices();
  StartupServices(const StartupServices&) = delete;
  StartupServices& operator=(const StartupServices&) = delete;

  // Once per main tick: the parser's kept rows and the support module's
  // messages.
  void Update();

  MessageDialogManager& GetMessageDialogs() { return *messageDialogs_; }
  NetworkErrorDialogs& GetNetworkErrors() { return networkErrors_; }
  ShellCommandContainer& GetShellCommands() { return shellCommands_; }
  Misc::ShellCommandModule& GetShellParser() { return *shellParser_; }
  TalmereSupportModule& GetSupport() { return *support_; }
  ContainerSupportHost& GetSupportHost() { return supportHost_; }

 private:
  TalmereElementContainer& container_;
  Component::Excel::ExcelModule* sheets_;
  ModuleMessageSheets messageSheets_;
  std::unique_ptr<MessageDialogManager> messageDialogs_;
  NetworkErrorDialogs networkErrors_;
  ShellCommandContainer shellCommands_;
  Misc::ExcelShellCommandSheets shellSheets_;
  std::unique_ptr<Misc::ShellCommandModule> shellParser_;
  // The support module finds the party-matching widgets among the form
  // elements.
  FormElementSupportDirectory supportForms_;
  ContainerSupportHost supportHost_;
  std::unique_ptr<TalmereSupportModule> support_;
};

}  // namespace Application::Main::Element::Window
