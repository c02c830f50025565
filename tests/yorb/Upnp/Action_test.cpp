#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/yorb/Upnp/FakeGateway.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/UpnpDeviceFinder.h"
#include "yorb/Upnp/UpnpErrors.h"

namespace Yorb::Upnp::action_test {

using gateway_harness::FakeGateway;
using Misc::ErrorStack;

constexpr std::int32_t kSystemMarker = ErrorStack::kSystemErrorMarker;
constexpr auto kRequestFailed = static_cast<std::int32_t>(0x80040211u);

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::SetUpnpSearchSettings(gateway_.Settings(400));
    ErrorStack::Clear();  // a waiting start answers whether the stack is empty afterwards
    ASSERT_TRUE(finder_.Start(kTargetWanIpConnection, 1, 5000, false));
    ASSERT_TRUE(finder_.GetDevices(devices_));
    service_ = devices_.FindService(-1, "urn:upnp-org:serviceId:WAN*PConn*", true);
    ASSERT_NE(service_, nullptr);
    ErrorStack::Clear();
  }
  void TearDown() override { Platform::SetUpnpSearchSettings(Platform::UpnpSearchSettings()); }

  static UpnpArgumentList AddArguments() {
    UpnpArgumentList arguments;
    arguments.AddString(u"");
    arguments.AddUInt16(4321);
    arguments.AddString(Misc::Utf8String("TCP"));
    arguments.AddUInt16(5432);
    arguments.AddString(Misc::Utf8String("127.0.0.1"));
    arguments.AddBool(true);
    arguments.AddString(Misc::Utf8String("Corvane <test> & co"));
    arguments.AddUInt32(3600);
    return arguments;
  }

  std::vector<gateway_harness::HttpRequestSeen> Posts() {
    std::vector<gateway_harness::HttpRequestSeen> posts;
    for (const auto& request : gateway_.RequestsSeen()) {
      if (request.method == "POST") posts.push_back(request);
    }
    return posts;
  }

  FakeGateway gateway_;
  UpnpDeviceFinder finder_;
  UpnpDeviceList devices_;
  UpnpService* service_ = nullptr;
};

TEST_F(ActionTest, TheActionGoesOutAsOneSoapCallWithNamedEscapedArguments) {
  ASSERT_TRUE(service_->InvokeAction(Misc::Utf8String("AddPortMapping"), AddArguments()));
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].path, "/ctl/IPConn");
  EXPECT_NE(
      posts[0].head.find("SOAPAction: \"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\""),
      std::string::npos);
  const std::string expected =
      "<u:AddPortMapping "
      "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"><NewRemoteHost></NewRemoteHost>"
      "<NewExternalPort>4321</NewExternalPort><NewProtocol>TCP</NewProtocol><NewInternalPort>5432</"
      "NewInternalPort>"
      "<NewInternalClient>127.0.0.1</NewInternalClient><NewEnabled>1</NewEnabled>"
      "<NewPortMappingDescription>Corvane &lt;test&gt; &amp; co</NewPortMappingDescription>"
      "<NewLeaseDuration>3600</NewLeaseDuration></u:AddPortMapping>";
  EXPECT_NE(posts[0].body.find(expected), std::string::npos) << posts[0].body;
}

struct FailureCase {
  const char* name;
  int status;
  std::string body;
  std::int32_t firstCode;  // what the failure keeps below 10331
};

TEST_F(ActionTest, FailuresKeepTheGatewaysCodeBelowTheTransportCode) {
  const FailureCase cases[] = {
      {"fault 718", 500, gateway_harness::SoapFault(718, "ConflictInMappingEntry"), 718},
      {"not found", 404, "", 404},
      {"server error without a fault", 500, "<html/>", 500},
  };
  for (const FailureCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    gateway_.SetRoute("/ctl/IPConn", entry.status, entry.body);
    EXPECT_FALSE(service_->InvokeAction(Misc::Utf8String("AddPortMapping"), AddArguments()));
    ErrorStack::Codes codes;
    ErrorStack::Save(codes);
    EXPECT_EQ(codes, (ErrorStack::Codes{entry.firstCode, kTransportFailed, kRequestFailed, kSystemMarker}));
  }
}

TEST_F(ActionTest, AnUnknownActionOrAWrongArgumentCountSendsNothing) {
  EXPECT_FALSE(service_->InvokeAction(Misc::Utf8String("NoSuchAction"), UpnpArgumentList()));
  EXPECT_FALSE(service_->InvokeAction(Misc::Utf8String("DeletePortMapping"), UpnpArgumentList()));
  EXPECT_TRUE(Posts().empty());
}

}  // namespace Yorb::Upnp::action_test
