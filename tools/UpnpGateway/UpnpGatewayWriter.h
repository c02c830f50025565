#pragma once

// Writes the texts an Internet gateway device sends to a UPnP control point:
// the SSDP search answer, the device description (a gateway with a WAN device
// and a WAN connection device holding the connection service), the connection
// service's description and the SOAP answers. Tests serve them from their own
// gateway; the fuzz seeds start from them.

#include <string>

namespace Tools::UpnpGateway {

struct GatewayShape {
  std::string controlUrl = "/ctl/IPConn";
  std::string serviceId = "urn:upnp-org:serviceId:WANIPConn1";
  std::string uniqueDeviceName = "uuid:gateway-1";  // empty: the description has no UDN
};

std::string WriteDeviceDescription(const GatewayShape& shape = GatewayShape());
// The connection service: AddPortMapping, DeletePortMapping and
// GetExternalIPAddress with their arguments.
std::string WriteServiceDescription();
std::string WriteSoapResponse(const std::string& action, const std::string& inner = "");
std::string WriteSoapFault(int code, const std::string& description);
std::string WriteSsdpAnswer(const std::string& target, const std::string& location,
                            const std::string& uniqueDeviceName = "uuid:gateway-1");

}  // namespace Tools::UpnpGateway
