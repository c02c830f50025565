#include <gtest/gtest.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/yorb/Upnp/FakeGateway.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/UpnpDeviceFinder.h"

namespace Yorb::Upnp::multicast_test {

using gateway_harness::FakeGateway;

// Exit codes of the child.
constexpr int kFound = 0;
constexpr int kNoNamespace = 77;
constexpr int kNotFound = 1;
constexpr int kChildLimitMs = 20000;

// In a fresh user and network namespace only lo exists, down: bring it up and
// route multicast over it, as a LAN would.
bool PrepareLoopback() {
  const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (control < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool ready = ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  ready = ready && ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
  rtentry route{};
  char device[] = "lo";
  auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
  destination->sin_family = AF_INET;
  destination->sin_addr.s_addr = htonl(0xE0000000u);  // 224.0.0.0/4
  auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
  mask->sin_family = AF_INET;
  mask->sin_addr.s_addr = htonl(0xF0000000u);
  route.rt_flags = RTF_UP;
  route.rt_dev = device;
  ready = ready && ::ioctl(control, SIOCADDRT, &route) == 0;
  ::close(control);
  return ready;
}

int SearchInOwnNamespace() {
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0 || !PrepareLoopback()) return kNoNamespace;
  FakeGateway gateway(true);
  if (!gateway.IsMulticastReady()) return kNoNamespace;
  Platform::UpnpSearchSettings settings;  // the real group and port
  settings.listenMs = 1000;
  Platform::SetUpnpSearchSettings(settings);
  UpnpDeviceFinder finder;
  if (!finder.Start(kTargetWanIpConnection, 1, 5000, false)) return kNotFound;
  UpnpDeviceList devices;
  return finder.GetDevices(devices) && devices.GetCount() == 1 ? kFound : kNotFound;
}

// The search as it goes out on a real network: an M-SEARCH to
// 239.255.255.250:1900, answered by a gateway that joined the group.
TEST(MulticastTest, TheDefaultSearchFindsAGatewayOnTheGroup) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) ::_exit(SearchInOwnNamespace());
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildLimitMs);
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the search in the namespace did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no user and network namespace here";
  EXPECT_EQ(WEXITSTATUS(status), kFound);
}

}  // namespace Yorb::Upnp::multicast_test
