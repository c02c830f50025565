#include "Application/Main/ContainerNetworkHost.h"

#include <cstdio>

#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main {

void ContainerNetworkHost::SetNetworkModule(Network::NetworkModule* module) {
  container_.SetNetworkModule(module);
}

void ContainerNetworkHost::OnZoneMessage(std::uint32_t /*sourceId*/, const std::uint8_t* /*message*/,
                                         std::uint32_t /*length*/) {
  ++dropped_;
  if (zoneNoted_) return;
  zoneNoted_ = true;
  std::fprintf(stderr, "network: no zone message receiver in this program; zone messages are dropped\n");
}

void ContainerNetworkHost::OnChatMessage(const std::uint8_t* /*message*/, std::uint32_t /*length*/) {
  ++dropped_;
  if (chatNoted_) return;
  chatNoted_ = true;
  std::fprintf(stderr, "network: no chat message receiver in this program; chat messages are dropped\n");
}

void ContainerNetworkHost::ReportNetworkError(std::int32_t code, const std::deque<std::int32_t>& details) {
  Element::ErrorReport report;
  report.kind = Element::ErrorReport::Kind::kErrorCodes;
  report.code = static_cast<std::uint32_t>(code);
  report.codes = details;
  container_.ReportError(report);
}

}  // namespace Application::Main
