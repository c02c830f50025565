#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/yorb/Upnp/FakeGateway.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/PortMapping.h"

namespace Yorb::Upnp::upnpc_test {

using gateway_harness::FakeGateway;

constexpr const char* kUpnpc = "/usr/bin/upnpc";

// The action element of the gateway's last AddPortMapping call.
std::string LastAddCall(FakeGateway& gateway) {
  std::string element;
  for (const auto& request : gateway.RequestsSeen()) {
    if (request.method != "POST" || request.head.find("#AddPortMapping\"") == std::string::npos) continue;
    const std::size_t begin = request.body.find("<u:AddPortMapping");
    const std::size_t end = request.body.find("</u:AddPortMapping>");
    if (begin != std::string::npos && end != std::string::npos)
      element = request.body.substr(begin, end - begin);
  }
  return element;
}

// Debian's miniupnpc client, an independent implementation, sends its
// mapping to the same test gateway: our call must be the same call.
TEST(UpnpcTest, OurAddCallEqualsMiniupnpcsForTheSameMapping) {
  if (::access(kUpnpc, X_OK) != 0) GTEST_SKIP() << "upnpc (miniupnpc) is not installed";
  FakeGateway gateway;
  const std::string command = std::string("timeout 10 ") + kUpnpc + " -u " + gateway.Url("/desc.xml") +
                              " -a 10.0.0.2 5432 4321 TCP 3600 >/dev/null 2>&1";
  ASSERT_NE(std::system(command.c_str()), -1);
  const std::string theirs = LastAddCall(gateway);
  ASSERT_FALSE(theirs.empty()) << "upnpc sent no AddPortMapping";

  Platform::SetUpnpSearchSettings(gateway.Settings(300));
  Misc::ErrorStack::Clear();
  AddPortMapping mapping;
  EXPECT_TRUE(mapping.Start(4321, kProtocolTcp, 5432, "10.0.0.2", Misc::Utf8String("libminiupnpc"), false));
  Platform::SetUpnpSearchSettings(Platform::UpnpSearchSettings());
  EXPECT_EQ(LastAddCall(gateway), theirs);
}

}  // namespace Yorb::Upnp::upnpc_test
