// A gateway's device description (and, read from the same bytes, a service
// description) as the control point fetches them.
//
// Checked: an accepted device tree keeps the bounds (devices, services, value
// sizes), every device has its unique name and every service its type, id and
// control URL; accepted actions keep the action and argument bounds.

#include <cstdint>
#include <vector>

#include "platform/Upnp/UpnpMessages.h"

namespace {

using namespace Platform::UpnpMessages;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Walk(const DeviceDescription& device, std::size_t& devices, std::size_t& services) {
  ++devices;
  Check(!device.properties[kUniqueDeviceName].empty());
  for (const auto& property : device.properties) Check(property.size() <= kMaxValueBytes);
  for (const auto& service : device.services) {
    ++services;
    Check(!service.serviceType.empty() && !service.serviceId.empty() && !service.controlUrl.empty());
  }
  for (const auto& child : device.children) Walk(child, devices, services);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  DeviceDescription root;
  if (ParseDeviceDescription(text, size, root)) {
    std::size_t devices = 0;
    std::size_t services = 0;
    Walk(root, devices, services);
    Check(devices <= kMaxDevices && services <= kMaxServices);
  }
  std::vector<ActionDescription> actions;
  if (ParseServiceDescription(text, size, actions)) {
    Check(actions.size() <= kMaxActions);
    for (const auto& action : actions) {
      Check(!action.name.empty() && action.inArguments.size() + action.outArguments.size() <= kMaxArguments);
    }
  }
  return 0;
}
