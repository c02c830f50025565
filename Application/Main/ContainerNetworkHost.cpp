#include "Application/Main/ContainerNetworkHost.h"

#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main {

void ContainerNetworkHost::SetNetworkModule(Network::NetworkModule* module) {
  container_.SetNetworkModule(module);
}

void ContainerNetworkHost::OnZoneMessage(std::uint32_t sourceId, const std::uint8_t* message,
                                         std::uint32_t length) {
  container_.DispatchNetworkPacket(sourceId, message, length);
}

void ContainerNetworkHost::OnChatMessage(const std::uint8_t* message, std::uint32_t length) {
  container_.OnChatRecord(message, length);
}

void ContainerNetworkHost::ReportNetworkError(std::int32_t code, const std::deque<std::int32_t>& details) {
  Element::ErrorReport report;
  report.kind = Element::ErrorReport::Kind::kErrorCodes;
  report.code = static_cast<std::uint32_t>(code);
  report.codes = details;
  container_.ReportError(report);
}

}  // namespace Application::Main
