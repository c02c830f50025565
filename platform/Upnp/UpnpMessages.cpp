#include "platform/Upnp/UpnpMessages.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <utility>

namespace Platform::UpnpMessages {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

bool HasControlCharacters(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Dotted IPv4 text with four numbers of at most 255.
bool IsDottedAddress(const std::string& text) {
  int parts = 0;
  std::size_t position = 0;
  while (position <= text.size()) {
    std::size_t end = text.find('.', position);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(position, end - position);
    if (part.empty() || part.size() > 3) return false;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
    }
    if (std::stoi(part) > 255) return false;
    ++parts;
    position = end + 1;
    if (end == text.size()) break;
  }
  return parts == 4;
}

// Local name of an element ("s:Body" gives "Body").
const char* LocalName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* localName) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && std::strcmp(LocalName(child), localName) == 0) return child;
  }
  return {};
}

bool ValueOf(const pugi::xml_node& node, const char* localName, std::string& value) {
  const pugi::xml_node child = Child(node, localName);
  if (!child) return false;
  value = Trim(child.child_value());
  return value.size() <= kMaxValueBytes;
}

// Parses a bounded text and checks its element count and depth without
// recursion.
bool LoadBounded(const char* data, std::size_t size, pugi::xml_document& document) {
  if (data == nullptr || size == 0 || size > kMaxDescriptionBytes) return false;
  const pugi::xml_parse_result result = document.load_buffer(
      data, size, pugi::parse_default & ~pugi::parse_doctype & ~pugi::parse_pi, pugi::encoding_utf8);
  if (!result) return false;
  std::size_t elements = 0;
  std::vector<std::pair<pugi::xml_node, int>> pending{{document.document_element(), 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node) continue;
    if (depth > kMaxNesting || ++elements > kMaxElements) return false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_element) pending.emplace_back(child, depth + 1);
    }
  }
  return true;
}

constexpr const char* kPropertyElements[kPropertyCount] = {
    "UDN",       "friendlyName", "deviceType",       "presentationURL", "manufacturer", "manufacturerURL",
    "modelName", "modelNumber",  "modelDescription", "modelURL",        "UPC",          "serialNumber"};

struct DescriptionCounts {
  std::size_t devices = 0;
  std::size_t services = 0;
};

bool ReadDevice(const pugi::xml_node& node, int depth, DescriptionCounts& counts, DeviceDescription& device) {
  if (++counts.devices > kMaxDevices || depth > kMaxNesting) return false;
  for (int index = 0; index < kPropertyCount; ++index) {
    const pugi::xml_node child = Child(node, kPropertyElements[index]);
    if (!child) continue;
    device.properties[index] = Trim(child.child_value());
    if (device.properties[index].size() > kMaxValueBytes) return false;
    device.present[index] = true;
  }
  if (device.properties[kUniqueDeviceName].empty()) return false;
  for (pugi::xml_node service = Child(Child(node, "serviceList"), "service"); service;
       service = service.next_sibling()) {
    if (service.type() != pugi::node_element || std::strcmp(LocalName(service), "service") != 0) continue;
    if (++counts.services > kMaxServices) return false;
    ServiceDescription entry;
    if (!ValueOf(service, "serviceType", entry.serviceType) ||
        !ValueOf(service, "serviceId", entry.serviceId) ||
        !ValueOf(service, "controlURL", entry.controlUrl)) {
      return false;
    }
    if (entry.serviceType.empty() || entry.serviceId.empty() || entry.controlUrl.empty()) return false;
    if (Child(service, "SCPDURL") && !ValueOf(service, "SCPDURL", entry.descriptionUrl)) return false;
    device.services.push_back(std::move(entry));
  }
  for (pugi::xml_node child = Child(Child(node, "deviceList"), "device"); child;
       child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::strcmp(LocalName(child), "device") != 0) continue;
    DeviceDescription childDevice;
    if (!ReadDevice(child, depth + 2, counts, childDevice)) return false;
    device.children.push_back(std::move(childDevice));
  }
  return true;
}

void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
}

bool IsXmlName(const std::string& text) {
  if (text.empty() || text.size() > 128) return false;
  for (const char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

bool ParseSsdpAnswer(const char* data, std::size_t size, SsdpAnswer& answer) {
  if (data == nullptr || size == 0 || size > kMaxDatagramBytes) return false;
  const std::string text(data, size);
  std::size_t lineEnd = text.find("\r\n");
  if (lineEnd == std::string::npos) return false;
  const std::string statusLine = text.substr(0, lineEnd);
  if (statusLine.rfind("HTTP/1.", 0) != 0 || statusLine.size() < 12 ||
      statusLine.compare(8, 4, " 200") != 0) {
    return false;
  }
  bool haveTarget = false;
  bool haveLocation = false;
  bool haveName = false;
  std::size_t position = lineEnd + 2;
  while (position < text.size()) {
    lineEnd = text.find("\r\n", position);
    if (lineEnd == std::string::npos) return false;
    const std::string line = text.substr(position, lineEnd - position);
    position = lineEnd + 2;
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string name = Lower(line.substr(0, colon));
    const std::string value = Trim(line.substr(colon + 1));
    if (HasControlCharacters(value)) return false;
    if (name == "st" && !haveTarget) {
      answer.searchTarget = value;
      haveTarget = true;
    } else if (name == "location" && !haveLocation) {
      answer.location = value;
      haveLocation = true;
    } else if (name == "usn" && !haveName) {
      answer.uniqueServiceName = value;
      haveName = true;
    }
  }
  return haveTarget && haveLocation && !answer.location.empty();
}

std::string BuildSearchRequest(const std::string& searchTarget, const std::string& hostText,
                               int waitSeconds) {
  return "M-SEARCH * HTTP/1.1\r\nHOST: " + hostText +
         "\r\nMAN: \"ssdp:discover\"\r\nMX: " + std::to_string(waitSeconds) + "\r\nST: " + searchTarget +
         "\r\n\r\n";
}

bool ParseHttpLocation(const std::string& url, HttpLocation& location) {
  constexpr const char* kScheme = "http://";
  if (url.size() > kMaxValueBytes || HasControlCharacters(url) || url.find(' ') != std::string::npos)
    return false;
  if (Lower(url.substr(0, 7)) != kScheme) return false;
  const std::size_t hostBegin = 7;
  std::size_t hostEnd = url.find_first_of(":/?#", hostBegin);
  if (hostEnd == std::string::npos) hostEnd = url.size();
  const std::string host = url.substr(hostBegin, hostEnd - hostBegin);
  if (!IsDottedAddress(host)) return false;
  std::uint16_t port = 80;
  std::size_t pathBegin = hostEnd;
  if (hostEnd < url.size() && url[hostEnd] == ':') {
    std::size_t portEnd = url.find_first_of("/?#", hostEnd + 1);
    if (portEnd == std::string::npos) portEnd = url.size();
    const std::string portText = url.substr(hostEnd + 1, portEnd - hostEnd - 1);
    if (portText.empty() || portText.size() > 5) return false;
    for (const char c : portText) {
      if (c < '0' || c > '9') return false;
    }
    const int value = std::stoi(portText);
    if (value <= 0 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    pathBegin = portEnd;
  }
  std::string path = url.substr(pathBegin);
  if (path.empty()) path = "/";
  if (path[0] != '/') return false;
  location.host = host;
  location.port = port;
  location.path = path;
  return true;
}

bool ResolveOnSameHost(const HttpLocation& base, const std::string& reference, HttpLocation& resolved) {
  if (reference.empty() || reference.size() > kMaxValueBytes || HasControlCharacters(reference) ||
      reference.find(' ') != std::string::npos) {
    return false;
  }
  if (reference.find("://") != std::string::npos) {
    HttpLocation absolute;
    if (!ParseHttpLocation(reference, absolute) || absolute.host != base.host) return false;
    resolved = absolute;
    return true;
  }
  if (reference.rfind("//", 0) == 0) return false;
  resolved.host = base.host;
  resolved.port = base.port;
  if (reference[0] == '/') {
    resolved.path = reference;
  } else {
    const std::size_t slash = base.path.rfind('/');
    resolved.path =
        (slash == std::string::npos ? std::string("/") : base.path.substr(0, slash + 1)) + reference;
  }
  return true;
}

bool ParseDeviceDescription(const char* data, std::size_t size, DeviceDescription& root) {
  pugi::xml_document document;
  if (!LoadBounded(data, size, document)) return false;
  const pugi::xml_node rootElement = document.document_element();
  if (std::strcmp(LocalName(rootElement), "root") != 0) return false;
  const pugi::xml_node device = Child(rootElement, "device");
  if (!device) return false;
  DescriptionCounts counts;
  DeviceDescription parsed;
  if (!ReadDevice(device, 2, counts, parsed)) return false;
  root = std::move(parsed);
  return true;
}

bool ParseServiceDescription(const char* data, std::size_t size, std::vector<ActionDescription>& actions) {
  pugi::xml_document document;
  if (!LoadBounded(data, size, document)) return false;
  const pugi::xml_node scpd = document.document_element();
  if (std::strcmp(LocalName(scpd), "scpd") != 0) return false;
  std::vector<ActionDescription> parsed;
  for (pugi::xml_node action = Child(Child(scpd, "actionList"), "action"); action;
       action = action.next_sibling()) {
    if (action.type() != pugi::node_element || std::strcmp(LocalName(action), "action") != 0) continue;
    if (parsed.size() >= kMaxActions) return false;
    ActionDescription entry;
    if (!ValueOf(action, "name", entry.name) || !IsXmlName(entry.name)) return false;
    for (pugi::xml_node argument = Child(Child(action, "argumentList"), "argument"); argument;
         argument = argument.next_sibling()) {
      if (argument.type() != pugi::node_element || std::strcmp(LocalName(argument), "argument") != 0)
        continue;
      if (entry.inArguments.size() + entry.outArguments.size() >= kMaxArguments) return false;
      std::string name;
      std::string direction;
      if (!ValueOf(argument, "name", name) || !IsXmlName(name) ||
          !ValueOf(argument, "direction", direction)) {
        return false;
      }
      direction = Lower(direction);
      if (direction == "in") {
        entry.inArguments.push_back(name);
      } else if (direction == "out") {
        entry.outArguments.push_back(name);
      } else {
        return false;
      }
    }
    parsed.push_back(std::move(entry));
  }
  actions = std::move(parsed);
  return true;
}

std::string BuildSoapRequest(const std::string& serviceType, const std::string& action,
                             const std::vector<std::string>& names, const std::vector<std::string>& values) {
  std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:";
  AppendEscaped(body, action);
  body += " xmlns:u=\"";
  AppendEscaped(body, serviceType);
  body += "\">";
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    body += "<";
    AppendEscaped(body, names[i]);
    body += ">";
    AppendEscaped(body, values[i]);
    body += "</";
    AppendEscaped(body, names[i]);
    body += ">";
  }
  body += "</u:";
  AppendEscaped(body, action);
  body += "></s:Body></s:Envelope>\r\n";
  return body;
}

bool ParseSoapAnswer(const char* data, std::size_t size, const std::string& action,
                     const std::vector<std::string>& outNames, SoapAnswer& answer) {
  pugi::xml_document document;
  if (!LoadBounded(data, size, document)) return false;
  const pugi::xml_node envelope = document.document_element();
  if (std::strcmp(LocalName(envelope), "Envelope") != 0) return false;
  const pugi::xml_node body = Child(envelope, "Body");
  if (!body) return false;
  SoapAnswer parsed;
  if (const pugi::xml_node fault = Child(body, "Fault")) {
    parsed.fault = true;
    const pugi::xml_node error = Child(Child(fault, "detail"), "UPnPError");
    std::string code;
    if (error && ValueOf(error, "errorCode", code) && !code.empty() && code.size() <= 9) {
      bool digits = true;
      for (const char c : code) digits = digits && c >= '0' && c <= '9';
      if (digits) parsed.errorCode = std::stoi(code);
    }
    if (error && !ValueOf(error, "errorDescription", parsed.errorDescription))
      parsed.errorDescription.clear();
    answer = std::move(parsed);
    return true;
  }
  const pugi::xml_node response = Child(body, (action + "Response").c_str());
  if (!response) return false;
  for (const std::string& name : outNames) {
    std::string value;
    if (!ValueOf(response, name.c_str(), value)) return false;
    parsed.outValues.push_back(std::move(value));
  }
  answer = std::move(parsed);
  return true;
}

}  // namespace Platform::UpnpMessages
