#pragma once

// The element container's network-error dialog over the message dialogs:
// the container's three network-error entry points show the code as a
// message-dialog error with the container as listener and parameter 0, and
// the dialog's answer reaches the container's result handling by the low
// byte of the row's action.

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/Element/Window/MessageDialogs.h"

namespace Application::Main::Element {
class TalmereElementContainer;
}

namespace Application::Main::Element::Window {

class MessageDialogManager;

class NetworkErrorDialogs final : public NetworkErrorDialog, public MessageDialogEvent {
 public:
  // Both must outlive this.
  NetworkErrorDialogs(TalmereElementContainer& container, MessageDialogManager& dialogs);

  // The parameters that read as whole decimal numbers become the dialog's
  // detail numbers, in order; the others are left out.
  void Show(std::int32_t code, const std::vector<std::string>& parameters) override;
  void OnMessageDialogResult(std::int32_t button, std::uint16_t action, std::int32_t parameter) override;

 private:
  TalmereElementContainer& container_;
  MessageDialogManager& dialogs_;
};

}  // namespace Application::Main::Element::Window
