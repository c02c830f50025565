#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/yorb/Upnp/FakeGateway.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/PortMapping.h"

namespace Yorb::Upnp::port_mapping_test {

using gateway_harness::FakeGateway;
using Misc::ErrorStack;

constexpr auto kRequestFailed = static_cast<std::int32_t>(0x80040211u);
constexpr int kWaitLimitMs = 15000;

template <typename Handle>
bool WaitForEnd(Handle& handle) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
  while (handle.IsRunning() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !handle.IsRunning();
}

ErrorStack::Codes Codes() {
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  return codes;
}

class PortMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::SetUpnpSearchSettings(gateway_.Settings(300));
    ErrorStack::Clear();
  }
  void TearDown() override { Platform::SetUpnpSearchSettings(Platform::UpnpSearchSettings()); }

  std::vector<gateway_harness::HttpRequestSeen> Posts() {
    std::vector<gateway_harness::HttpRequestSeen> posts;
    for (const auto& request : gateway_.RequestsSeen()) {
      if (request.method == "POST") posts.push_back(request);
    }
    return posts;
  }
  void Silence() {
    gateway_.SetAnswers([](const std::string&, std::uint16_t) { return std::vector<std::string>{}; });
  }

  FakeGateway gateway_;
};

TEST_F(PortMappingTest, AddFindsTheGatewayOnTheSecondTargetAndSendsTheMapping) {
  AddPortMapping mapping;
  mapping.GetImpl().SetLocalAddressSource([] { return std::vector<std::string>{"10.9.8.7", "127.0.0.1"}; });
  ASSERT_TRUE(mapping.Start(4321, kProtocolUdp, 5432, nullptr, Misc::Utf8String("Corvane"), true));
  ASSERT_TRUE(WaitForEnd(mapping));
  bool succeeded = false;
  ASSERT_TRUE(mapping.GetResult(succeeded));
  EXPECT_TRUE(succeeded) << (Codes().empty() ? 0 : Codes().back());
  const std::vector<std::string> searches = gateway_.SearchesSeen();
  ASSERT_GE(searches.size(), 2u);
  EXPECT_EQ(searches.front(), "urn:schemas-upnp-org:service:WANPPPConnection:1");
  EXPECT_EQ(searches.back(), "urn:schemas-upnp-org:service:WANIPConnection:1");
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 1u);
  const std::string expected =
      "<NewRemoteHost></NewRemoteHost><NewExternalPort>4321</NewExternalPort><NewProtocol>UDP</NewProtocol>"
      "<NewInternalPort>5432</NewInternalPort><NewInternalClient>127.0.0.1</NewInternalClient>"
      "<NewEnabled>1</NewEnabled><NewPortMappingDescription>Corvane</NewPortMappingDescription>"
      "<NewLeaseDuration>3600</NewLeaseDuration>";
  EXPECT_NE(posts[0].body.find(expected), std::string::npos) << posts[0].body;
}

TEST_F(PortMappingTest, AGatewayFaultIsAFailureKeepingItsCode) {
  gateway_.SetRoute("/ctl/IPConn", 500, gateway_harness::SoapFault(718, "ConflictInMappingEntry"));
  AddPortMapping mapping;
  ASSERT_FALSE(mapping.Start(4321, kProtocolTcp, 4321, "192.168.1.20", Misc::Utf8String("Corvane"), false));
  EXPECT_EQ(Codes(), (ErrorStack::Codes{718, kTransportFailed, kRequestFailed, ErrorStack::kSystemErrorMarker,
                                        kAddCodes.actionRefused}));
  ErrorStack::Clear();
  bool succeeded = true;
  ASSERT_TRUE(mapping.GetResult(succeeded));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(ErrorStack::GetLast(), kAddCodes.actionRefused);
}

TEST_F(PortMappingTest, DeleteSendsTheMappingsKey) {
  gateway_.SetRoute("/ctl/IPConn", 200, gateway_harness::SoapResponse("DeletePortMapping"));
  DeletePortMapping mapping;
  ASSERT_TRUE(mapping.Start(4321, kProtocolTcp, false));
  const auto posts = Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].head.find("#DeletePortMapping\""), std::string::npos);
  EXPECT_NE(
      posts[0].body.find("<u:DeletePortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">"
                         "<NewRemoteHost></NewRemoteHost><NewExternalPort>4321</NewExternalPort>"
                         "<NewProtocol>TCP</NewProtocol></u:DeletePortMapping>"),
      std::string::npos)
      << posts[0].body;
}

struct EndCase {
  const char* name;
  bool silentGateway;
  std::int32_t protocol;
  std::int32_t code;
};

TEST_F(PortMappingTest, WorkersEndWithTheirCodes) {
  const EndCase cases[] = {
      {"no gateway on either target", true, kProtocolTcp, kAddCodes.noGateway},
      {"protocol 2 after the gateway was found", false, 2, kAddCodes.badArguments},
  };
  for (const EndCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    if (entry.silentGateway) {
      Silence();
    } else {
      gateway_.SetAnswers(&FakeGateway::AnswerIpSearch);
    }
    AddPortMapping mapping;
    EXPECT_FALSE(mapping.Start(4321, entry.protocol, 4321, "10.0.0.2", Misc::Utf8String("x"), false));
    EXPECT_EQ(ErrorStack::GetLast(), entry.code);
    EXPECT_TRUE(Posts().empty());
  }
  DeletePortMapping deletion;
  EXPECT_FALSE(deletion.Start(4321, 2, false));
  EXPECT_EQ(ErrorStack::GetLast(), kDeleteCodes.badArguments);
}

TEST_F(PortMappingTest, BusyResultBeforeStartAndCancel) {
  Platform::SetUpnpSearchSettings(gateway_.Settings(3000));
  Silence();
  AddPortMapping mapping;
  bool succeeded = false;
  EXPECT_FALSE(mapping.GetResult(succeeded));
  EXPECT_EQ(ErrorStack::GetLast(), kAddCodes.neverStarted);

  ASSERT_TRUE(mapping.Start(4321, kProtocolTcp, 4321, "10.0.0.2", Misc::Utf8String("x"), true));
  EXPECT_FALSE(mapping.Start(4321, kProtocolTcp, 4321, "10.0.0.2", Misc::Utf8String("x"), true));
  EXPECT_EQ(ErrorStack::GetLast(), kAddCodes.busy);
  EXPECT_FALSE(mapping.GetResult(succeeded));
  EXPECT_EQ(ErrorStack::GetLast(), kAddCodes.busy);

  // The cancel is taken once the worker searches.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
  while (!mapping.Cancel(false) && mapping.IsRunning() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WaitForEnd(mapping));
  ErrorStack::Clear();
  ASSERT_TRUE(mapping.GetResult(succeeded));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(ErrorStack::GetLast(), kAddCodes.cancelled);
}

}  // namespace Yorb::Upnp::port_mapping_test
