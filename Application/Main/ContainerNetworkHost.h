#pragma once

// The element container as the network module's host: attaching the module
// hands it to the container, network errors go to the container's error
// dialogs. The program has no receiver of zone or chat messages yet; the
// first one of each says so once.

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
  std::uint64_t GetDroppedMessageCount() const { return dropped_; }

 private:
  Element::TalmereElementContainer& container_;
  bool zoneNoted_ = false;
  bool chatNoted_ = false;
  std::uint64_t dropped_ = 0;
};

}  // namespace Application::Main
