#pragma once

// What the application's custom controls are made with: the element
// container (for the data sheets, the characters, the camera and the map
// layout), the network module's status (null without one) and the host
// object the main module hands to the markup extension.

namespace Application::Main::Element {
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Main::ToviInterface::CustomControl {

class NetworkStatus;
class SheetSource;

struct CustomControlContext {
  Element::TalmereElementContainer* container = nullptr;
  const NetworkStatus* network = nullptr;
  // The data sheets the readers use; null: the container's data-sheet module.
  SheetSource* sheets = nullptr;
  void* host = nullptr;
};

}  // namespace Application::Main::ToviInterface::CustomControl
