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

#include "tests/support/LocalUpnpRouter.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/PortMapping.h"

namespace {

constexpr std::uint16_t kPort = 55319;
// upnpc is the peer the benchmark measures against.
using Router = TestSupport::LocalUpnpRouter;

Router& GetRouter() {
  static Router router("command -v upnpc");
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
