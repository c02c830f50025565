#include "tools/UpnpGateway/UpnpGatewayWriter.h"

namespace Tools::UpnpGateway {

namespace {

std::string Argument(const char* name, const char* direction) {
  return std::string("<argument><name>") + name + "</name><direction>" + direction +
         "</direction><relatedStateVariable>X</relatedStateVariable></argument>";
}

constexpr const char* kEnvelopeOpen =
    "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>";
constexpr const char* kEnvelopeClose = "</s:Body></s:Envelope>\r\n";

}  // namespace

std::string WriteDeviceDescription(const GatewayShape& shape) {
  const std::string udn = shape.uniqueDeviceName.empty() ? "" : "<UDN>" + shape.uniqueDeviceName + "</UDN>";
  return "<?xml version=\"1.0\"?>\r\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion><device>"
         "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
         "<friendlyName>Test Gateway</friendlyName><manufacturer>Corvane</manufacturer>"
         "<modelName>Loopback IGD</modelName><modelNumber>1</modelNumber>" +
         udn +
         "<presentationURL>http://127.0.0.1:8080/</presentationURL>"
         "<serviceList><service><serviceType>urn:schemas-upnp-org:service:Layer3Forwarding:1</serviceType>"
         "<serviceId>urn:upnp-org:serviceId:L3Forwarding1</serviceId><controlURL>/ctl/L3F</controlURL>"
         "<SCPDURL>/l3f.xml</SCPDURL></service></serviceList>"
         "<deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>"
         "<friendlyName>WAN</friendlyName><UDN>uuid:wan-1</UDN><deviceList><device>"
         "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>"
         "<friendlyName>WAN connection</friendlyName><UDN>uuid:wanconn-1</UDN><serviceList><service>"
         "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType><serviceId>" +
         shape.serviceId + "</serviceId><controlURL>" + shape.controlUrl +
         "</controlURL><SCPDURL>/ipconn.xml</SCPDURL></service></serviceList>"
         "</device></deviceList></device></deviceList></device></root>\r\n";
}

std::string WriteServiceDescription() {
  return "<?xml version=\"1.0\"?>\r\n<scpd xmlns=\"urn:schemas-upnp-org:service-1-0\"><actionList>"
         "<action><name>AddPortMapping</name><argumentList>" +
         Argument("NewRemoteHost", "in") + Argument("NewExternalPort", "in") + Argument("NewProtocol", "in") +
         Argument("NewInternalPort", "in") + Argument("NewInternalClient", "in") +
         Argument("NewEnabled", "in") + Argument("NewPortMappingDescription", "in") +
         Argument("NewLeaseDuration", "in") +
         "</argumentList></action><action><name>DeletePortMapping</name><argumentList>" +
         Argument("NewRemoteHost", "in") + Argument("NewExternalPort", "in") + Argument("NewProtocol", "in") +
         "</argumentList></action><action><name>GetExternalIPAddress</name><argumentList>" +
         Argument("NewExternalIPAddress", "out") + "</argumentList></action></actionList></scpd>\r\n";
}

std::string WriteSoapResponse(const std::string& action, const std::string& inner) {
  return kEnvelopeOpen +
         ("<u:" + action + "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">") + inner +
         "</u:" + action + "Response>" + kEnvelopeClose;
}

std::string WriteSoapFault(int code, const std::string& description) {
  return kEnvelopeOpen +
         ("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
          "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
          std::to_string(code) + "</errorCode><errorDescription>" + description +
          "</errorDescription></UPnPError></detail></s:Fault>") +
         kEnvelopeClose;
}

std::string WriteSsdpAnswer(const std::string& target, const std::string& location,
                            const std::string& uniqueDeviceName) {
  return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nST: " + target + "\r\nUSN: " + uniqueDeviceName +
         "::" + target + "\r\nEXT:\r\nSERVER: Test/1.0 UPnP/1.0 IGD/1.0\r\nLOCATION: " + location +
         "\r\n\r\n";
}

}  // namespace Tools::UpnpGateway
