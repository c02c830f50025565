#pragma once

// The element container as the network module's host: attaching the module
// hands it to the container, zone messages and chat records go to its
// dispatch, network errors to its error dialogs.

#include <cstdint>
#include <deque>

#include "Application/Network/NetworkModule.h"

namespace Application::Main {

namespace Element {
class TalmereElementContainer;
}

class ContainerNetworkHost : public Network::NetworkModuleHost {
 public:
  explicit ContainerNetworkHost(Element::TalmereElementContainer& container) : container_(container) {}
  void SetNetworkModule(Network::NetworkModule* module) override;
  void OnZoneMessage(std::uint32_t sourceId, const std::uint8_t* message, std::uint32_t length) override;
  void OnChatMessage(const std::uint8_t* message, std::uint32_t length) override;
  void ReportNetworkError(std::int32_t code, const std::deque<std::int32_t>& details) override;

 private:
  Element::TalmereElementContainer& container_;
};

}  // namespace Application::Main
