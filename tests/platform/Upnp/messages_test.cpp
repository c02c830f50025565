#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Upnp/UpnpMessages.h"

namespace Platform::messages_test {

using namespace UpnpMessages;

struct LocationCase {
  const char* url;
  bool accepted;
  const char* host;
  std::uint16_t port;
  const char* path;
};

TEST(UpnpMessagesTest, OnlyHttpUrlsOnDottedHostsAreLocations) {
  const LocationCase cases[] = {
      {"http://192.168.1.1:5000/rootDesc.xml", true, "192.168.1.1", 5000, "/rootDesc.xml"},
      {"HTTP://10.0.0.1", true, "10.0.0.1", 80, "/"},
      {"https://10.0.0.1/d.xml", false, "", 0, ""},
      {"http://router.local/d.xml", false, "", 0, ""},
      {"http://user@10.0.0.1/d.xml", false, "", 0, ""},
      {"http://10.0.0.256/d.xml", false, "", 0, ""},
      {"http://10.0.0.1:0/d.xml", false, "", 0, ""},
      {"http://10.0.0.1:70000/d.xml", false, "", 0, ""},
      {"http://10.0.0.1/a b", false, "", 0, ""},
      {"http://10.0.0.1?x", false, "", 0, ""},
  };
  for (const LocationCase& entry : cases) {
    SCOPED_TRACE(entry.url);
    HttpLocation location;
    ASSERT_EQ(ParseHttpLocation(entry.url, location), entry.accepted);
    if (!entry.accepted) continue;
    EXPECT_EQ(location.host, entry.host);
    EXPECT_EQ(location.port, entry.port);
    EXPECT_EQ(location.path, entry.path);
  }
}

TEST(UpnpMessagesTest, DescriptionUrlsStayOnTheDescriptionsHost) {
  HttpLocation base;
  ASSERT_TRUE(ParseHttpLocation("http://192.168.1.1:5000/igd/desc.xml", base));
  const struct {
    const char* reference;
    bool accepted;
    const char* path;
    std::uint16_t port;
  } cases[] = {
      {"/ctl/IPConn", true, "/ctl/IPConn", 5000},
      {"ctl", true, "/igd/ctl", 5000},
      {"http://192.168.1.1:6000/ctl", true, "/ctl", 6000},
      {"http://192.168.1.2:5000/ctl", false, "", 0},
      {"//192.168.1.2/ctl", false, "", 0},
      {"file:///etc/passwd", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.reference);
    HttpLocation resolved;
    ASSERT_EQ(ResolveOnSameHost(base, entry.reference, resolved), entry.accepted);
    if (!entry.accepted) continue;
    EXPECT_EQ(resolved.host, "192.168.1.1");
    EXPECT_EQ(resolved.path, entry.path);
    EXPECT_EQ(resolved.port, entry.port);
  }
}

TEST(UpnpMessagesTest, SsdpAnswersKeepTheFirstValueOfEachFieldWhateverItsCase) {
  const std::string text =
      "HTTP/1.1 200 OK\r\nst: upnp:rootdevice\r\nLocation: http://10.0.0.1/a.xml\r\n"
      "LOCATION: http://10.0.0.2/b.xml\r\nUSN: uuid:x\r\n\r\n";
  SsdpAnswer answer;
  ASSERT_TRUE(ParseSsdpAnswer(text.data(), text.size(), answer));
  EXPECT_EQ(answer.searchTarget, "upnp:rootdevice");
  EXPECT_EQ(answer.location, "http://10.0.0.1/a.xml");
  EXPECT_EQ(answer.uniqueServiceName, "uuid:x");
  const std::string noLocation = "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\n\r\n";
  EXPECT_FALSE(ParseSsdpAnswer(noLocation.data(), noLocation.size(), answer));
  const std::string notify = "NOTIFY * HTTP/1.1\r\nNT: upnp:rootdevice\r\nLOCATION: http://10.0.0.1/\r\n\r\n";
  EXPECT_FALSE(ParseSsdpAnswer(notify.data(), notify.size(), answer));
}

std::string Device(const std::string& inner) {
  return "<root><device><UDN>uuid:a</UDN>" + inner + "</device></root>";
}

std::string Services(int count) {
  std::string list = "<serviceList>";
  for (int i = 0; i < count; ++i) {
    list += "<service><serviceType>t</serviceType><serviceId>id" + std::to_string(i) +
            "</serviceId><controlURL>/c</controlURL></service>";
  }
  return list + "</serviceList>";
}

std::string Children(int count) {
  std::string list = "<deviceList>";
  for (int i = 0; i < count; ++i) list += "<device><UDN>uuid:c" + std::to_string(i) + "</UDN></device>";
  return list + "</deviceList>";
}

TEST(UpnpMessagesTest, DescriptionsAreBoundedInSizeNestingAndCounts) {
  const struct {
    const char* name;
    std::string text;
    bool accepted;
  } cases[] = {
      {"32 services", Device(Services(32)), true},
      {"33 services", Device(Services(33)), false},
      {"15 children", Device(Children(15)), true},
      {"16 children", Device(Children(16)), false},
      {"16 levels",
       Device("<a><b><c><d><e><f><g><h><i><j><k><l><m><n></n></m></l></k></j></i></h></g></f></e></d></c></"
              "b></a>"),
       true},
      {"17 levels",
       Device("<a><b><c><d><e><f><g><h><i><j><k><l><m><n><o></o></n></m></l></k></j></i></h></g></f></e></"
              "d></c></b></a>"),
       false},
      {"a value above 1024 bytes", Device("<friendlyName>" + std::string(1025, 'n') + "</friendlyName>"),
       false},
      {"above 64 KiB", Device("<x>" + std::string(64 * 1024, 'x') + "</x>"), false},
      {"no UDN", "<root><device><friendlyName>n</friendlyName></device></root>", false},
      {"a service without a control URL",
       Device("<serviceList><service><serviceType>t</serviceType><serviceId>i</serviceId></service></"
              "serviceList>"),
       false},
      {"an entity declaration (never expanded)",
       "<!DOCTYPE root [<!ENTITY e \"x\">]>" + Device("<modelName>&e;</modelName>"), true},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    DeviceDescription root;
    EXPECT_EQ(ParseDeviceDescription(entry.text.data(), entry.text.size(), root), entry.accepted);
  }
}

TEST(UpnpMessagesTest, SoapAnswersGiveValuesInOrderOrTheFaultsCode) {
  const std::string response =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<u:GetExternalIPAddressResponse "
      "xmlns:u=\"urn:x\"><NewExternalIPAddress>203.0.113.7</NewExternalIPAddress>"
      "</u:GetExternalIPAddressResponse></s:Body></s:Envelope>";
  SoapAnswer answer;
  ASSERT_TRUE(ParseSoapAnswer(response.data(), response.size(), "GetExternalIPAddress",
                              {"NewExternalIPAddress"}, answer));
  EXPECT_FALSE(answer.fault);
  EXPECT_EQ(answer.outValues, std::vector<std::string>{"203.0.113.7"});
  EXPECT_FALSE(
      ParseSoapAnswer(response.data(), response.size(), "GetExternalIPAddress", {"Missing"}, answer));
  EXPECT_FALSE(ParseSoapAnswer(response.data(), response.size(), "AddPortMapping", {}, answer));

  const std::string fault =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><detail>"
      "<UPnPError><errorCode>718</errorCode><errorDescription>ConflictInMappingEntry</errorDescription></"
      "UPnPError>"
      "</detail></s:Fault></s:Body></s:Envelope>";
  ASSERT_TRUE(ParseSoapAnswer(fault.data(), fault.size(), "AddPortMapping", {}, answer));
  EXPECT_TRUE(answer.fault);
  EXPECT_EQ(answer.errorCode, 718);
  EXPECT_EQ(answer.errorDescription, "ConflictInMappingEntry");
}

TEST(UpnpMessagesTest, RequestsEscapeNamesAndValues) {
  const std::string body = BuildSoapRequest("urn:t", "Act", {"A"}, {"<b>&\"'"});
  EXPECT_NE(body.find("<u:Act xmlns:u=\"urn:t\"><A>&lt;b&gt;&amp;&quot;&apos;</A></u:Act>"),
            std::string::npos);
  EXPECT_EQ(BuildSearchRequest("upnp:rootdevice", "239.255.255.250:1900", 2),
            "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 2\r\n"
            "ST: upnp:rootdevice\r\n\r\n");
}

}  // namespace Platform::messages_test
