// The patch phase's port mapping: add and then delete one TCP mapping on a
// local miniupnpd through the UPnP workers the patch control uses, against the
// miniupnpc client program (upnpc) doing the same, side by side in one run.
// The benchmark makes its own network namespace (a veth pair for the LAN, one
// for the WAN, the router's nftables chains) and its own miniupnpd, so nothing
// leaves the namespace; without the rights to make one, or without
// miniupnpd, nft or upnpc, it says so and measures nothing. Goal: at or below
// 1.0x the client program's wall time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/PortMapping.h"

extern char** environ;

namespace {

constexpr std::uint16_t kPort = 55319;
constexpr const char kConfig[] = "/tmp/corvane-bench-miniupnpd.conf";
constexpr const char kRules[] = "/tmp/corvane-bench-miniupnpd.nft";

class Router {
 public:
  Router() {
    if (::unshare(CLONE_NEWNET) != 0) {
      why_ = "no network namespace can be made here";
      return;
    }
    std::ofstream(kConfig)
        << "ext_ifname=wan0\nlistening_ip=lan0\nport=0\nenable_natpmp=no\nenable_upnp=yes\n"
           "secure_mode=no\nuuid=3f1c0e0a-5f5d-4c1a-9a1a-000000000001\n"
           "allow 1024-65535 192.168.77.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
    std::ofstream(kRules)
        << "table inet filter {\n"
           " chain forward { type filter hook forward priority 0; policy drop; jump miniupnpd; }\n"
           " chain miniupnpd { }\n"
           " chain prerouting { type nat hook prerouting priority -100; policy accept; "
           "jump prerouting_miniupnpd; }\n"
           " chain postrouting { type nat hook postrouting priority 100; policy accept; "
           "jump postrouting_miniupnpd; }\n"
           " chain prerouting_miniupnpd { }\n chain postrouting_miniupnpd { }\n}\n";
    const char* setup =
        "ip link set lo up && ip link add wan0 type veth peer name wan1 && "
        "ip link add lan0 type veth peer name lan1 && "
        "for i in wan0 wan1 lan0 lan1; do ip link set $i up || exit 1; done && "
        "ip addr add 11.0.0.2/24 dev wan0 && ip addr add 192.168.77.1/24 dev lan0 && "
        "ip addr add 192.168.77.23/24 dev lan1 && ip route add 239.0.0.0/8 dev lan1 && "
        "for i in all default lan0 lan1; do sysctl -qw net.ipv4.conf.$i.accept_local=1 "
        "net.ipv4.conf.$i.rp_filter=0 || exit 1; done && nft -f /tmp/corvane-bench-miniupnpd.nft && "
        "command -v upnpc > /dev/null";
    if (std::system(setup) != 0) {
      why_ = "the namespace's interfaces, nftables chains or upnpc are missing";
      return;
    }
    char program[] = "miniupnpd";
    char debug[] = "-d";
    char file[] = "-f";
    char config[sizeof kConfig];
    std::snprintf(config, sizeof config, "%s", kConfig);
    char* argv[] = {program, debug, file, config, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&pid_, program, &actions, nullptr, argv, environ) != 0) {
      pid_ = -1;
      why_ = "miniupnpd is not installed";
    }
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ~Router() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    std::remove(kConfig);
    std::remove(kRules);
  }
  const char* Unavailable() const { return pid_ > 0 && why_ == nullptr ? nullptr : why_; }

 private:
  pid_t pid_ = -1;
  const char* why_ = nullptr;
};

Router& GetRouter() {
  static Router router;
  return router;
}

void BM_MappingThroughPatchWorkers(benchmark::State& state) {
  if (const char* why = GetRouter().Unavailable()) {
    state.SkipWithError(why);
    return;
  }
  for (auto _ : state) {
    Yorb::Upnp::AddPortMapping add;
    bool added = false;
    if (!add.Start(kPort, Yorb::Upnp::kProtocolTcp, kPort, "192.168.77.23",
                   Yorb::Misc::Utf8String("GORVA Patch"), false) ||
        !add.GetResult(added) || !added) {
      state.SkipWithError("the add failed");
      break;
    }
    Yorb::Upnp::DeletePortMapping remove;
    bool removed = false;
    if (!remove.Start(kPort, Yorb::Upnp::kProtocolTcp, false) || !remove.GetResult(removed) || !removed) {
      state.SkipWithError("the delete failed");
      break;
    }
    Yorb::Misc::ErrorStack::Clear();
  }
}

void BM_MappingThroughUpnpc(benchmark::State& state) {
  if (const char* why = GetRouter().Unavailable()) {
    state.SkipWithError(why);
    return;
  }
  for (auto _ : state) {
    if (std::system("upnpc -m lan1 -a 192.168.77.23 55319 55319 TCP > /dev/null 2>&1") != 0 ||
        std::system("upnpc -m lan1 -d 55319 TCP > /dev/null 2>&1") != 0) {
      state.SkipWithError("upnpc failed");
      break;
    }
  }
}

BENCHMARK(BM_MappingThroughPatchWorkers)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MappingThroughUpnpc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
