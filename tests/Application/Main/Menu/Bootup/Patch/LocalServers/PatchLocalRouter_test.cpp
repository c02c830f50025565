// The patch control's network side against local servers: the program moves
// into a network namespace it makes (a LAN and a WAN veth pair, the router's
// nftables chains) and starts miniupnpd there as the home router. The control
// runs with the program's port mapping, interface addresses and volume
// figures; the version check, download and installation are the doubles of
// the unit tests. Skipped, with the reason, where a namespace, miniupnpd, nft
// or ip are not available.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "../PatchDoubles.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"
#include "tests/support/LocalUpnpRouter.h"

namespace {

namespace fs = std::filesystem;
using Application::Main::Menu::Bootup::Patch::PatchPhaseControl;
using Application::Main::Menu::Bootup::Patch::PatchProgramServices;
using Application::Main::Menu::Bootup::Patch::PatchSequence;
using Application::Main::Menu::Bootup::Patch::PatchServices;
using Application::Main::Menu::Bootup::Patch::PatchSettings;
using Application::Main::Menu::Bootup::Patch::PortMappingRequest;
using Application::Main::Menu::Bootup::Patch::Testing::FakeServices;
using Yorb::Misc::Utf8String;

using LocalRouter = TestSupport::LocalUpnpRouter;

// The doubles' stages with the program's mapping, addresses and volume.
class LocalServices final : public PatchServices {
 public:
  FakeServices doubles;
  PatchProgramServices program{nullptr, nullptr};

  void ServiceHttp() override { program.ServiceHttp(); }
  void CancelHttpRequests() override {}
  std::unique_ptr<Application::Main::Menu::Bootup::Patch::PatchVersionCheckStage> CreateVersionCheck()
      override {
    return doubles.CreateVersionCheck();
  }
  std::unique_ptr<Application::Main::Menu::Bootup::Patch::PatchPeerClient> CreatePeerClient(
      const Application::Main::Menu::Bootup::Patch::PatchPeerClientSettings& settings,
      Application::Main::Menu::Bootup::Patch::PeerClientFailure& failure) override {
    return doubles.CreatePeerClient(settings, failure);
  }
  std::unique_ptr<Application::Main::Menu::Bootup::Patch::PatchDownloadStage> CreateDownload(
      Application::Main::Menu::Bootup::Patch::PatchPeerClient& client) override {
    return doubles.CreateDownload(client);
  }
  Application::Main::Menu::Bootup::Patch::PatchInstallStage& GetInstaller() override {
    return doubles.GetInstaller();
  }
  std::unique_ptr<PortMappingRequest> StartAddPortMapping(std::uint16_t externalPort,
                                                          std::uint16_t internalPort,
                                                          const Utf8String& description) override {
    return program.StartAddPortMapping(externalPort, internalPort, description);
  }
  std::unique_ptr<PortMappingRequest> StartDeletePortMapping(std::uint16_t externalPort) override {
    return program.StartDeletePortMapping(externalPort);
  }
  std::vector<std::string> EnumerateLocalAddresses() override { return program.EnumerateLocalAddresses(); }
  bool GetClusterSize(const Utf8String& folder, std::uint32_t& bytes) override {
    return program.GetClusterSize(folder, bytes);
  }
  bool GetFreeSpace(const Utf8String& folder, std::uint64_t& bytes) override {
    return program.GetFreeSpace(folder, bytes);
  }
};

TEST(PatchLocalRouter, TheRunMapsItsPortOnTheRouterDuringTheDownloadAndRemovesItBeforeTheEnd) {
  LocalRouter router;
  if (const char* why = router.Unavailable()) GTEST_SKIP() << why;

  const fs::path root = fs::temp_directory_path() / ("patch-localrouter-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "downloads");
  fs::create_directories(root / "install");
  std::ofstream(root / "install" / "boot.ver") << "2026.12.01.0001";
  std::ofstream(root / "install" / "game.ver") << "2026.12.01.0002";
  // A mapping a former run left: removed first.
  std::ofstream(root / "downloads" / "external_port.txt") << "55300";

  LocalServices services;
  // The namespace holds the router's LAN address as well; the host is .23.
  services.program.SetLocalAddressSource([] { return std::vector<std::string>{"192.168.77.23"}; });
  auto& check = services.doubles.script.checks["gorva-beta/win32/release/game"];
  check.code = 1;
  check.info.protocol = 0;
  check.info.patches.resize(1);
  check.info.patches[0].name = Utf8String("v2027.01.01.0001");
  check.info.patches[0].version = "2027.01.01.0001";
  check.info.totalLength = 4096;
  services.doubles.script.downloadPolls = 1000;

  PatchSettings settings;
  settings.downloadsFolder = Utf8String((root / "downloads").string());
  settings.installFolder = Utf8String((root / "install").string());
  PatchPhaseControl control(settings, services);
  ASSERT_TRUE(control.Start());
  std::string duringDownload;
  // Bounded: the workers' searches end within seconds; 20 ms a poll, 60 s at most.
  for (int i = 0; i < 3000; ++i) {
    const PatchSequence sequence = control.Update();
    if (sequence == PatchSequence::Download && duringDownload.empty()) {
      duringDownload = LocalRouter::Mappings();
      ASSERT_TRUE(control.Cancel());
    }
    if (sequence == PatchSequence::Error || sequence == PatchSequence::Finished) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(control.GetSequence(), PatchSequence::Finished);
  EXPECT_EQ(control.GetExternalPort(), 55319) << "55296 + the last number of 192.168.77.23";
  EXPECT_NE(duringDownload.find("55319"), std::string::npos) << duringDownload;
  EXPECT_EQ(LocalRouter::Mappings().find("55319"), std::string::npos) << "removed before the end";
  EXPECT_FALSE(fs::exists(root / "downloads" / "external_port.txt"));
  std::ifstream log(root / "downloads" / "upnp_port_mapping.log");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("Add port mapping result success"), std::string::npos) << text;
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
