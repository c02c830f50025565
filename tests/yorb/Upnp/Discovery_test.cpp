#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/yorb/Upnp/FakeGateway.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/UpnpDeviceFinder.h"
#include "yorb/Upnp/UpnpErrors.h"

namespace Yorb::Upnp::discovery_test {

using gateway_harness::FakeGateway;
using gateway_harness::SsdpAnswer;
using Misc::ErrorStack;

constexpr const char* kConnectionPattern = "urn:upnp-org:serviceId:WAN*PConn*";
constexpr const char* kIpTarget = "urn:schemas-upnp-org:service:WANIPConnection:1";
constexpr std::uint32_t kShortListenMs = 400;
constexpr int kDriveLimitMs = 8000;

// Polls the finder on this thread until it is finished; bounded.
std::int32_t Drive(UpnpDeviceFinder& finder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDriveLimitMs);
  while (finder.GetState() != kFinderFinished && std::chrono::steady_clock::now() < deadline) {
    finder.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return finder.GetState();
}

ErrorStack::Codes Codes() {
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  return codes;
}

class DiscoveryTest : public ::testing::Test {
 protected:
  void Listen(std::uint32_t listenMs) { Platform::SetUpnpSearchSettings(gateway_.Settings(listenMs)); }
  void SetUp() override {
    Listen(kShortListenMs);
    ErrorStack::Clear();
  }
  void TearDown() override { Platform::SetUpnpSearchSettings(Platform::UpnpSearchSettings()); }

  FakeGateway gateway_;
};

TEST_F(DiscoveryTest, FindsTheGatewayWithItsWholeDeviceTree) {
  UpnpDeviceFinder finder;
  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, true));
  EXPECT_TRUE(finder.IsSearching());
  ASSERT_EQ(Drive(finder), kFinderFinished);
  UpnpDeviceList devices;
  ASSERT_TRUE(finder.GetDevices(devices));
  EXPECT_TRUE(ErrorStack::IsEmpty());
  ASSERT_EQ(devices.GetCount(), 1);
  const UpnpDevice* gateway = devices.Get(0);
  EXPECT_STREQ(gateway->GetFriendlyName().GetBuffer(), "Test Gateway");
  EXPECT_STREQ(gateway->GetUniqueDeviceName().GetBuffer(), "uuid:gateway-1");
  EXPECT_STREQ(gateway->GetModelName().GetBuffer(), "Loopback IGD");
  EXPECT_TRUE(gateway->GetSerialNumber().IsEmpty());
  ASSERT_EQ(gateway->GetChildren().GetCount(), 1);
  // The connection service sits two levels down: found only when searching recursively.
  EXPECT_EQ(devices.FindService(-1, kConnectionPattern, false), nullptr);
  UpnpService* service = devices.FindService(-1, kConnectionPattern, true);
  ASSERT_NE(service, nullptr);
  EXPECT_STREQ(service->GetServiceType().GetBuffer(), kIpTarget);
  EXPECT_EQ(devices.FindService(1, kConnectionPattern, true), nullptr);
  Socket::InetAddr presentation;
  ASSERT_TRUE(devices.GetPresentationAddress(0, presentation));
  EXPECT_STREQ(presentation.ToString(), "127.0.0.1");
  EXPECT_EQ(presentation.GetPort(), 8080);
  ASSERT_FALSE(gateway_.SearchesSeen().empty());
  EXPECT_EQ(gateway_.SearchesSeen().front(), kIpTarget);
}

TEST_F(DiscoveryTest, ASearchNobodyAnswersEndsFinishedWithoutDevicesOrError) {
  UpnpDeviceFinder finder;
  ASSERT_TRUE(finder.Start(kTargetWanPppConnection, 1, 5000, true));
  ASSERT_EQ(Drive(finder), kFinderFinished);
  UpnpDeviceList devices;
  ASSERT_TRUE(finder.GetDevices(devices));
  EXPECT_TRUE(ErrorStack::IsEmpty());
  EXPECT_TRUE(devices.IsEmpty());
}

TEST_F(DiscoveryTest, RepeatedAnswersAndASecondLocationOfOneDeviceGiveOneEntry) {
  gateway_.SetRoute("/again.xml", 200, gateway_harness::DeviceDescription());
  gateway_.SetAnswers([](const std::string& target, std::uint16_t port) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    return std::vector<std::string>{SsdpAnswer(target, base + "/desc.xml"),
                                    SsdpAnswer(target, base + "/desc.xml"),
                                    SsdpAnswer(target, base + "/again.xml")};
  });
  UpnpDeviceFinder finder;
  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 5, 5000, false));
  UpnpDeviceList devices;
  ASSERT_TRUE(finder.GetDevices(devices));
  EXPECT_EQ(devices.GetCount(), 1);
  int descriptionFetches = 0;
  for (const auto& request : gateway_.RequestsSeen()) descriptionFetches += request.path == "/desc.xml";
  EXPECT_EQ(descriptionFetches, 1);
}

struct UntrustedCase {
  const char* name;
  // The datagram sent for the gateway's search (port: the HTTP port).
  std::string (*answer)(std::uint16_t port);
  // A route changed for the case ("" for none).
  const char* path;
  std::string (*body)();
};

std::string Base(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string Nested(int depth) {
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += "<x>";
    close = "</x>" + close;
  }
  return "<root><device><UDN>uuid:deep</UDN><serviceList>" + open + close + "</serviceList></device></root>";
}

const UntrustedCase kUntrusted[] = {
    {"other search target",
     [](std::uint16_t p) { return SsdpAnswer("upnp:rootdevice", Base(p) + "/desc.xml"); }, "", nullptr},
    {"location on another host",
     [](std::uint16_t p) {
       return SsdpAnswer(kIpTarget, "http://127.0.0.2:" + std::to_string(p) + "/desc.xml");
     },
     "", nullptr},
    {"location by name",
     [](std::uint16_t p) {
       return SsdpAnswer(kIpTarget, "http://localhost:" + std::to_string(p) + "/desc.xml");
     },
     "", nullptr},
    {"https location",
     [](std::uint16_t p) { return SsdpAnswer(kIpTarget, "https://127.0.0.1:" + std::to_string(p) + "/d"); },
     "", nullptr},
    {"oversized datagram",
     [](std::uint16_t p) {
       std::string answer = SsdpAnswer(kIpTarget, Base(p) + "/desc.xml");
       return answer.insert(answer.size() - 2, "X-PAD: " + std::string(2100, 'a') + "\r\n");
     },
     "", nullptr},
    {"not a success answer",
     [](std::uint16_t p) {
       std::string answer = SsdpAnswer(kIpTarget, Base(p) + "/desc.xml");
       return answer.replace(9, 6, "404 NF");
     },
     "", nullptr},
    {"description above 64 KiB", [](std::uint16_t p) { return SsdpAnswer(kIpTarget, Base(p) + "/desc.xml"); },
     "/desc.xml",
     [] { return gateway_harness::DeviceDescription() + "<!--" + std::string(70 * 1024, 'c') + "-->"; }},
    {"description nested too deep",
     [](std::uint16_t p) { return SsdpAnswer(kIpTarget, Base(p) + "/desc.xml"); }, "/desc.xml",
     [] { return Nested(20); }},
    {"description without a device name",
     [](std::uint16_t p) { return SsdpAnswer(kIpTarget, Base(p) + "/desc.xml"); }, "/desc.xml",
     [] { return gateway_harness::DeviceDescription("/ctl", "urn:upnp-org:serviceId:WANIPConn1", ""); }},
    {"description missing", [](std::uint16_t p) { return SsdpAnswer(kIpTarget, Base(p) + "/missing"); }, "",
     nullptr},
    {"description redirected", [](std::uint16_t p) { return SsdpAnswer(kIpTarget, Base(p) + "/moved"); }, "",
     nullptr},
};

TEST_F(DiscoveryTest, AnswersBreakingTheGatewayRulesAreDropped) {
  // The redirect points at a description that would be accepted.
  gateway_.SetRoute("/moved", 302, gateway_.Url("/desc.xml"));
  for (const UntrustedCase& entry : kUntrusted) {
    SCOPED_TRACE(entry.name);
    gateway_.SetRoute("/desc.xml", 200,
                      entry.body != nullptr ? entry.body() : gateway_harness::DeviceDescription());
    gateway_.SetAnswers([&entry](const std::string&, std::uint16_t port) {
      return std::vector<std::string>{entry.answer(port)};
    });
    UpnpDeviceFinder finder;
    ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, true));
    ASSERT_EQ(Drive(finder), kFinderFinished);
    UpnpDeviceList devices;
    ASSERT_TRUE(finder.GetDevices(devices));
    EXPECT_TRUE(devices.IsEmpty());
  }
}

TEST_F(DiscoveryTest, AControlUrlOnAnotherHostLeavesTheServiceOut) {
  gateway_.SetRoute("/desc.xml", 200, gateway_harness::DeviceDescription("http://10.1.2.3:5000/ctl"));
  UpnpDeviceFinder finder;
  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, false));
  UpnpDeviceList devices;
  ASSERT_TRUE(finder.GetDevices(devices));
  ASSERT_EQ(devices.GetCount(), 1);
  EXPECT_EQ(devices.FindService(-1, kConnectionPattern, true), nullptr);
  EXPECT_NE(devices.FindService(-1, "urn:upnp-org:serviceId:L3Forwarding1", false), nullptr);
}

TEST_F(DiscoveryTest, CancelWithNoDeviceEndsWith10278) {
  Listen(3000);
  gateway_.SetAnswers([](const std::string&, std::uint16_t) { return std::vector<std::string>{}; });
  UpnpDeviceFinder finder;
  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, true));
  EXPECT_TRUE(finder.Cancel(false));
  EXPECT_EQ(finder.GetState(), kFinderFinished);
  EXPECT_FALSE(finder.Cancel(false));
  ErrorStack::Clear();
  UpnpDeviceList devices;
  ASSERT_TRUE(finder.GetDevices(devices));
  EXPECT_EQ(ErrorStack::GetLast(), kFinderCancelled);
}

std::atomic<std::uint32_t> gTicks{1000};
std::uint32_t TestTicks() {
  return gTicks.load();
}

TEST_F(DiscoveryTest, TheTimeOutOnTheFindersClockEndsWith10277) {
  Listen(3000);
  gateway_.SetAnswers([](const std::string&, std::uint16_t) { return std::vector<std::string>{}; });
  UpnpDeviceFinder finder;
  finder.SetTickSource(&TestTicks);
  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, true));
  gTicks += 4999;
  EXPECT_EQ(finder.Update(), kFinderSearching);
  gTicks += 1;
  EXPECT_EQ(finder.Update(), kFinderFinished);
  ErrorStack::Clear();
  UpnpDeviceList devices;
  ASSERT_TRUE(finder.GetDevices(devices));
  EXPECT_EQ(ErrorStack::GetLast(), kFinderTimedOut);
}

TEST_F(DiscoveryTest, MisuseIsRefusedWithItsCode) {
  UpnpDeviceFinder finder;
  UpnpDeviceList devices;
  EXPECT_FALSE(finder.GetDevices(devices));
  EXPECT_EQ(ErrorStack::GetLast(), kFinderNeverStarted);

  EXPECT_FALSE(finder.Start(5, 1, 5000, true));
  EXPECT_EQ(finder.GetState(), kFinderFinished);
  ErrorStack::Clear();
  EXPECT_TRUE(finder.GetDevices(devices));
  EXPECT_EQ(ErrorStack::GetLast(), kFinderBadTarget);

  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, true));
  EXPECT_FALSE(finder.Start(kTargetWanIpConnection, 1, 5000, true));
  EXPECT_EQ(ErrorStack::GetLast(), kFinderBusy);
  EXPECT_FALSE(finder.GetDevices(devices));
  EXPECT_EQ(ErrorStack::GetLast(), kFinderBusy);
  ASSERT_EQ(Drive(finder), kFinderFinished);
  // A finished finder starts again.
  ErrorStack::Clear();
  ASSERT_TRUE(finder.Start(kTargetWanIpConnection, 1, 5000, false));
  ASSERT_TRUE(finder.GetDevices(devices));
  EXPECT_EQ(devices.GetCount(), 1);
}

}  // namespace Yorb::Upnp::discovery_test
