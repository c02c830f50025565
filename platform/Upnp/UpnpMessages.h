#pragma once

// The texts a gateway sends and the control point's checks on them: SSDP
// answers, device and service descriptions (read with pugixml, bounded in
// size, nesting and counts) and SOAP answers; and the SOAP request. A gateway
// is untrusted: an answer that breaks a rule is dropped whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform::UpnpMessages {

inline constexpr std::size_t kMaxDatagramBytes = 2048;          // one SSDP answer
inline constexpr std::size_t kMaxDescriptionBytes = 64 * 1024;  // a description or a SOAP answer
inline constexpr int kMaxNesting = 16;                          // element depth of a description
inline constexpr std::size_t kMaxElements = 4096;               // elements of one description
inline constexpr std::size_t kMaxDevices = 16;       // devices of one description, children included
inline constexpr std::size_t kMaxServices = 32;      // services of one description
inline constexpr std::size_t kMaxActions = 64;       // actions of one service
inline constexpr std::size_t kMaxArguments = 32;     // arguments of one action
inline constexpr std::size_t kMaxValueBytes = 1024;  // one property, URL or argument value

// An SSDP search answer: "HTTP/1.1 200 OK", then fields (names without
// regard to case, the first value kept); ST and LOCATION are required.
struct SsdpAnswer {
  std::string searchTarget;
  std::string location;
  std::string uniqueServiceName;
};
bool ParseSsdpAnswer(const char* data, std::size_t size, SsdpAnswer& answer);
// The M-SEARCH datagram for a search target.
std::string BuildSearchRequest(const std::string& searchTarget, const std::string& hostText, int waitSeconds);

// An http URL: a dotted IPv4 host, a port (80 when none) and a path.
struct HttpLocation {
  std::string host;
  std::uint16_t port = 80;
  std::string path;
};
// Only "http://a.b.c.d[:port][/path]"; names, other schemes, user parts and
// control characters are refused.
bool ParseHttpLocation(const std::string& url, HttpLocation& location);
// A URL of a description resolved against the description's own location: an
// absolute http URL must name the same host (any port), a path starting with
// "/" takes the base's host and port, any other text is taken relative to
// the base's folder.
bool ResolveOnSameHost(const HttpLocation& base, const std::string& reference, HttpLocation& resolved);

// The twelve properties, in the order of IUPnPDevice's getters.
enum DeviceProperty : int {
  kUniqueDeviceName,
  kFriendlyName,
  kDeviceType,
  kPresentationUrl,
  kManufacturer,
  kManufacturerUrl,
  kModelName,
  kModelNumber,
  kModelDescription,
  kModelUrl,
  kUpc,
  kSerialNumber,
  kPropertyCount
};
struct ServiceDescription {
  std::string serviceType;
  std::string serviceId;
  std::string controlUrl;
  std::string descriptionUrl;
};
struct DeviceDescription {
  std::string properties[kPropertyCount];
  bool present[kPropertyCount] = {};
  std::vector<ServiceDescription> services;
  std::vector<DeviceDescription> children;
};
// The root device of a device description ("root" / "device"). A device
// without a UDN, a service without serviceType, serviceId or controlURL,
// or any limit passed fails the whole description.
bool ParseDeviceDescription(const char* data, std::size_t size, DeviceDescription& root);

struct ActionDescription {
  std::string name;
  std::vector<std::string> inArguments;
  std::vector<std::string> outArguments;
};
// The actions of a service description ("scpd" / "actionList").
bool ParseServiceDescription(const char* data, std::size_t size, std::vector<ActionDescription>& actions);

// The SOAP envelope of one action call; names and values are escaped.
std::string BuildSoapRequest(const std::string& serviceType, const std::string& action,
                             const std::vector<std::string>& names, const std::vector<std::string>& values);

// A SOAP answer: the action's response element ("<action>Response") with its
// output values in the order of `outNames` (a missing one fails), or a fault
// with its UPnP error code (UPnPError / errorCode, 0 when none is readable).
struct SoapAnswer {
  bool fault = false;
  std::int32_t errorCode = 0;
  std::string errorDescription;
  std::vector<std::string> outValues;
};
bool ParseSoapAnswer(const char* data, std::size_t size, const std::string& action,
                     const std::vector<std::string>& outNames, SoapAnswer& answer);

}  // namespace Platform::UpnpMessages
