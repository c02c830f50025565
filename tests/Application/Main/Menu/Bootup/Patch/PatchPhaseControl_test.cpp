#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PatchDoubles.h"
#include "tools/PatchRepository/RepositoryStateWriter.h"
#include "yorb/File/FileSystem.h"

namespace Application::Main::Menu::Bootup::Patch {
namespace {

namespace fs = std::filesystem;
using Testing::FakeServices;
using Testing::Script;
using Yorb::Misc::ErrorStack;

constexpr const char kBoot[] = "gorva-beta/win32/release/boot";
constexpr const char kGame[] = "gorva-beta/win32/release/game";
constexpr int kPollLimit = 200;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Component::Patch::VersionCheckResult PatchesDue(int count, std::uint64_t length = 1000) {
  Component::Patch::VersionCheckResult info;
  info.protocol = kSchemePeerToPeer;
  info.patchType = 0;
  for (int i = 0; i < count; ++i) {
    Component::Patch::PatchDownloadContext file;
    char name[32];
    std::snprintf(name, sizeof name, "v2027.01.01.%04d", i + 1);
    file.name = Utf8String(name);
    file.version = name + 1;
    file.length = length;
    info.patches.push_back(file);
    info.totalLength += length;
  }
  return info;
}

// Records what the control reports, and the stack as the sequence callback
// sees it when an error is entered.
struct Recorder {
  std::vector<PatchSequence> sequences;
  ErrorStack::Codes errorCodes;
  std::vector<std::string>* events = nullptr;
  Utf8String spaceFolder;
  std::uint64_t spaceBytes = 0;
  std::vector<std::pair<std::string, std::uint32_t>> repositories;
  int progressCalls = 0;
  std::uint32_t lastProgressIndex = 0;

  void OnSequence(PatchSequence, PatchSequence next) {
    sequences.push_back(next);
    if (events != nullptr) events->push_back("sequence " + std::to_string(static_cast<int>(next)));
    if (next == PatchSequence::Error) ErrorStack::Save(errorCodes);
  }
  void OnSpace(const Utf8String& folder, std::uint64_t bytes) {
    spaceFolder = folder;
    spaceBytes = bytes;
  }
  void OnRepository(const Utf8String& name, std::uint32_t count) {
    repositories.emplace_back(name.GetBuffer(), count);
  }
  void OnProgress(const Component::Patch::PatchDownloadContext&, std::uint32_t index, PatchDownloadStatus,
                  float, std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t) {
    ++progressCalls;
    lastProgressIndex = index;
  }
  bool Contains(std::int32_t code) const {
    return std::find(errorCodes.begin(), errorCodes.end(), code) != errorCodes.end();
  }
};

class PatchPhaseControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("patchphase-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "downloads");
    fs::create_directories(root_ / "install");
    std::ofstream(root_ / "install" / "boot.ver") << "2026.12.01.0001";
    std::ofstream(root_ / "install" / "game.ver") << "2026.12.01.0002";
    settings_.downloadsFolder = Utf8String((root_ / "downloads").string());
    settings_.installFolder = Utf8String((root_ / "install").string());
    services_.events.clear();
    recorder_.events = &services_.events;
  }
  void TearDown() override {
    control_.reset();
    auto& hooks = GetPatchHooks();
    hooks.bootRepository.Reset();
    hooks.end.Reset();
    hooks.repository.Reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    ErrorStack::Clear();
  }

  PatchPhaseControl& MakeControl() {
    control_ = std::make_unique<PatchPhaseControl>(settings_, services_);
    control_->onSequenceChanged.Set(&recorder_, &Recorder::OnSequence);
    control_->onRequiredSpace.Set(&recorder_, &Recorder::OnSpace);
    control_->onRepositoryStarted.Set(&recorder_, &Recorder::OnRepository);
    control_->onDownloadProgress.Set(&recorder_, &Recorder::OnProgress);
    return *control_;
  }

  // Polls until the run stops in Error or Finished (bounded).
  PatchSequence Run(PatchPhaseControl& control) {
    PatchSequence sequence = control.GetSequence();
    for (int i = 0; i < kPollLimit; ++i) {
      sequence = control.Update();
      if (sequence == PatchSequence::Error || sequence == PatchSequence::Finished) break;
    }
    return sequence;
  }

  fs::path Downloads() const { return root_ / "downloads"; }
  fs::path Install() const { return root_ / "install"; }

  fs::path root_;
  PatchSettings settings_;
  FakeServices services_;
  Recorder recorder_;
  std::unique_ptr<PatchPhaseControl> control_;
};

TEST_F(PatchPhaseControlTest, BothRepositoriesUpToDateEndFinishedAndARefusingEndHookGives40020) {
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  const std::vector<PatchSequence> expected = {PatchSequence::Starting, PatchSequence::VersionCheck,
                                               PatchSequence::Finished};
  EXPECT_EQ(recorder_.sequences, expected);
  EXPECT_NE(std::find(services_.events.begin(), services_.events.end(),
                      std::string("check ") + kGame + " 2026.12.01.0002"),
            services_.events.end());

  GetPatchHooks().end.Set(+[] { return false; });
  recorder_.sequences.clear();
  ASSERT_TRUE(control.Start());  // again after Finished: both repositories rebuilt
  EXPECT_EQ(Run(control), PatchSequence::Error);
  EXPECT_TRUE(recorder_.Contains(PatchErrors::kEndHookRefused));
  EXPECT_EQ(control.GetSavedSequence(), PatchSequence::VersionCheck);
}

TEST_F(PatchPhaseControlTest, GameRepositoryPatchedWalksEveryStepInOrderAndInstallsItsFiles) {
  services_.script.checks[kGame].code = 1;
  services_.script.checks[kGame].info = PatchesDue(3);
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  EXPECT_FALSE(control.Start()) << "a run in progress is not restarted";
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  const std::vector<PatchSequence> expected = {PatchSequence::Starting,         PatchSequence::VersionCheck,
                                               PatchSequence::PortMapping,      PatchSequence::Download,
                                               PatchSequence::DownloadFinished, PatchSequence::Install,
                                               PatchSequence::Finished};
  EXPECT_EQ(recorder_.sequences, expected);
  const std::vector<std::string> mappings = [&] {
    std::vector<std::string> found;
    for (const std::string& event : services_.events) {
      if (event.rfind("add", 0) == 0 || event.rfind("delete", 0) == 0) found.push_back(event);
    }
    return found;
  }();
  EXPECT_EQ(mappings, (std::vector<std::string>{"add 55319 55319 GORVA Patch", "delete 55319"}));
  EXPECT_EQ(ReadAll(Install() / "game.ver"), "2027.01.01.0003");
  EXPECT_FALSE(fs::exists(Install() / "game.ver.updating"));
  EXPECT_FALSE(fs::exists(Downloads() / "external_port.txt")) << "removed with its mapping";
  EXPECT_TRUE(fs::is_empty(Downloads() / "patch_store"));
  ASSERT_EQ(recorder_.repositories.size(), 1u);
  EXPECT_EQ(recorder_.repositories[0].second, 3u);
  EXPECT_GT(recorder_.progressCalls, 0);
  EXPECT_EQ(recorder_.lastProgressIndex, 2u) << "the worker's file index came through the queue";
  EXPECT_EQ(services_.lastClient.firstPort, 55319);
  EXPECT_STREQ(services_.lastClient.announceKeySalt.GetBuffer(), kDefaultAnnounceKeySalt);
}

struct FailureCase {
  const char* name;
  void (*arrange)(Script&, PatchSettings&);
  PatchSequence savedStep;
  std::vector<std::int32_t> expectedCodes;
};

class PatchFailureTable : public PatchPhaseControlTest, public ::testing::WithParamInterface<FailureCase> {};

void DueOnBoot(Script& script) {
  script.checks[kBoot].code = 1;
  script.checks[kBoot].info = PatchesDue(2);
}

const FailureCase kFailureCases[] = {
    {"VersionCheckStart",
     [](Script& s, PatchSettings&) { s.checks[kBoot].startFails = true; },
     PatchSequence::Starting,
     {40000}},
    {"VersionCheckFetch",
     [](Script& s, PatchSettings&) { s.checks[kBoot].fetchFails = true; },
     PatchSequence::VersionCheck,
     {40003}},
    {"NoResult",
     [](Script& s, PatchSettings&) { s.checks[kBoot].code = 0; },
     PatchSequence::VersionCheck,
     {40005, 11014, 60000}},
    {"UnknownResult",
     [](Script& s, PatchSettings&) { s.checks[kBoot].code = 9; },
     PatchSequence::VersionCheck,
     {40006}},
    {"FailedCheckTimeout",
     [](Script& s, PatchSettings&) {
       s.checks[kBoot].code = 3;
       s.checks[kBoot].codes = {10019};
     },
     PatchSequence::VersionCheck,
     {10019, 11024, 60000}},
    {"FailedCheckCancelled",
     [](Script& s, PatchSettings&) {
       s.checks[kBoot].code = 3;
       s.checks[kBoot].codes = {20456, 20455};
     },
     PatchSequence::VersionCheck,
     {11023, 60000}},
    {"FailedCheckBody",
     [](Script& s, PatchSettings&) {
       s.checks[kBoot].code = 3;
       s.checks[kBoot].codes = {20445};
     },
     PatchSequence::VersionCheck,
     {11018, 60000}},
    {"FailedCheckOther",
     [](Script& s, PatchSettings&) {
       s.checks[kBoot].code = 3;
       s.checks[kBoot].codes = {20460};
     },
     PatchSequence::VersionCheck,
     {11014, 60000}},
    {"ClusterSize",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.clusterFails = true;
     },
     PatchSequence::VersionCheck,
     {40027}},
    {"FreeSpace",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.freeFails = true;
     },
     PatchSequence::VersionCheck,
     {40022}},
    {"AnnounceKey",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.clientFailure = PeerClientFailure::kAnnounceKey;
     },
     PatchSequence::PortMapping,
     {40007}},
    {"PeerId",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.clientFailure = PeerClientFailure::kPeerId;
     },
     PatchSequence::PortMapping,
     {40008}},
    {"PeerClient",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.clientFailure = PeerClientFailure::kClient;
     },
     PatchSequence::PortMapping,
     {40009}},
    {"DownloadStart",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.downloadStartFails = true;
     },
     PatchSequence::PortMapping,
     {40010}},
    {"DownloadFetch",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.downloadFetchFails = true;
     },
     PatchSequence::Download,
     {40011}},
    {"DownloadFailed",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.downloadFails = true;
     },
     PatchSequence::Download,
     {20490, 40012}},
    {"InstallStart",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.installStartFails = true;
     },
     PatchSequence::DownloadFinished,
     {40015}},
    {"InstallFetch",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.installFetchFails = true;
     },
     PatchSequence::Install,
     {40016}},
    {"InstallFailed",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       s.installFails = true;
     },
     PatchSequence::Install,
     {20520, 40017}},
    {"RepositoryHookRefused",
     [](Script& s, PatchSettings& settings) {
       DueOnBoot(s);
       settings.installSwitch = false;
       GetPatchHooks().repository.Set(+[](const PatchRepositoryWork&, bool) { return false; });
     },
     PatchSequence::DownloadFinished,
     {40026}},
    {"BootHookRefused",
     [](Script& s, PatchSettings&) {
       DueOnBoot(s);
       GetPatchHooks().bootRepository.Set(+[] { return false; });
     },
     PatchSequence::Install,
     {40019}},
};

TEST_P(PatchFailureTable, StopsInErrorWithItsCodesAndTheFailedStepSavedThenCancelWindsDown) {
  const FailureCase& failure = GetParam();
  failure.arrange(services_.script, settings_);
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  ASSERT_EQ(Run(control), PatchSequence::Error);
  EXPECT_EQ(control.GetSavedSequence(), failure.savedStep);
  ErrorStack::Codes tail(
      recorder_.errorCodes.end() -
          static_cast<std::ptrdiff_t>(std::min(recorder_.errorCodes.size(), failure.expectedCodes.size())),
      recorder_.errorCodes.end());
  EXPECT_EQ(std::vector<std::int32_t>(tail.begin(), tail.end()), failure.expectedCodes);

  // The screen's exit: the failed step is entered again and takes the cancellation.
  ASSERT_TRUE(control.Cancel());
  EXPECT_EQ(control.GetSequence(), failure.savedStep);
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_FALSE(control.Cancel()) << "no run to cancel";
  EXPECT_EQ(control.GetMappedPort(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachCode, PatchFailureTable, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchPhaseControlTest, CancelDuringTheDownloadStillDeletesTheMappingBeforeFinished) {
  DueOnBoot(services_.script);
  services_.script.downloadPolls = 50;
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  for (int i = 0; i < kPollLimit && control.GetSequence() != PatchSequence::Download; ++i) control.Update();
  ASSERT_EQ(control.GetSequence(), PatchSequence::Download);
  control.Update();
  EXPECT_EQ(ReadAll(Downloads() / "external_port.txt"), "55319");
  ASSERT_TRUE(control.Cancel());
  EXPECT_EQ(control.GetCancelState(), kCancelRequested);
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_EQ(control.GetCancelState(), kCancelled);
  const auto& events = services_.events;
  const auto stop = std::find(events.begin(), events.end(), "stop download");
  const auto removed = std::find(events.begin(), events.end(), "delete 55319");
  const auto finished = std::find(events.begin(), events.end(), "sequence 8");
  ASSERT_NE(stop, events.end());
  ASSERT_NE(removed, events.end());
  ASSERT_NE(finished, events.end());
  EXPECT_LT(stop, removed);
  EXPECT_LT(removed, finished);
  EXPECT_EQ(std::find(events.begin(), events.end(), "install " + std::string(kBoot)), events.end());
  EXPECT_FALSE(fs::exists(Downloads() / "external_port.txt"));
  EXPECT_TRUE(recorder_.errorCodes.empty());
}

TEST_F(PatchPhaseControlTest, DiskShortfallGivesTheSpaceDialogWithTheNeededBytesAndEqualSpaceIsEnough) {
  DueOnBoot(services_.script);  // two files of 1000 bytes
  services_.script.cluster = 4096;
  const std::uint64_t needed = 2000 + 2 * 4096;
  services_.script.freeSpace = needed - 1;
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  ASSERT_EQ(Run(control), PatchSequence::Error);
  EXPECT_EQ(recorder_.errorCodes, (ErrorStack::Codes{11031, 60000}));
  EXPECT_EQ(recorder_.spaceBytes, needed);
  EXPECT_STREQ(recorder_.spaceFolder.GetBuffer(), settings_.downloadsFolder.GetBuffer());

  services_.script.freeSpace = needed;
  recorder_ = Recorder{};
  PatchPhaseControl& again = MakeControl();
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(Run(again), PatchSequence::Finished);
  EXPECT_EQ(recorder_.spaceBytes, 0u);
}

struct AddressCase {
  const char* name;
  std::vector<std::string> addresses;
  std::int32_t mode;
  std::uint16_t port;
  bool mapped;
  const char* log;
};

class PatchAddressTable : public PatchPhaseControlTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(PatchAddressTable, ChoosesTheExternalPortAndLogsTheMode) {
  const AddressCase& entry = GetParam();
  DueOnBoot(services_.script);
  services_.script.addresses = entry.addresses;
  settings_.upnpMode = entry.mode;
  settings_.patchPort = 50000;
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_EQ(services_.lastClient.firstPort, entry.port);
  EXPECT_EQ(services_.lastClient.lastPort, entry.port);
  const bool added = std::any_of(services_.events.begin(), services_.events.end(),
                                 [](const std::string& e) { return e.rfind("add ", 0) == 0; });
  EXPECT_EQ(added, entry.mapped);
  EXPECT_EQ(ReadAll(Downloads() / "upnp_port_mapping.log"), entry.log);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PatchAddressTable,
    ::testing::Values(
        AddressCase{"AutoOnAPrivateAddress",
                    {"8.8.4.4", "192.168.1.23"},
                    kUpnpAuto,
                    55319,
                    true,
                    "UPnP Mode: Auto\r\nExternal Port: 55319\r\nAdd port mapping execute success\r\n"
                    "Add port mapping result success\r\n"},
        AddressCase{"GlobalAddressMapsNothing",
                    {"8.8.4.4"},
                    kUpnpAuto,
                    50000,
                    false,
                    "UPnP Mode: Global IP\r\nExternal Port: 50000\r\n"},
        AddressCase{"NoAddressAtAll",
                    {},
                    kUpnpAuto,
                    50000,
                    false,
                    "UPnP Mode: Global IP\r\nExternal Port: 50000\r\n"},
        AddressCase{"Disabled",
                    {"10.1.2.3"},
                    kUpnpDisable,
                    50000,
                    false,
                    "UPnP Mode: Disable\r\nExternal Port: 50000\r\n"},
        AddressCase{"Enabled",
                    {"172.16.0.9"},
                    kUpnpEnable,
                    50000,
                    true,
                    "UPnP Mode: Enable\r\nExternal Port: 50000\r\nAdd port mapping execute success\r\n"
                    "Add port mapping result success\r\n"},
        AddressCase{"LinkLocalCountsAsPrivate",
                    {"169.254.7.200"},
                    kUpnpAuto,
                    55496,
                    true,
                    "UPnP Mode: Auto\r\nExternal Port: 55496\r\nAdd port mapping execute success\r\n"
                    "Add port mapping result success\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchPhaseControlTest, AFailedMappingIsLoggedWithItsCodesAndTheDownloadStillRuns) {
  DueOnBoot(services_.script);
  services_.script.addFails = true;
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_EQ(ReadAll(Downloads() / "upnp_port_mapping.log"),
            "UPnP Mode: Auto\r\nExternal Port: 55319\r\nAdd port mapping execute success\r\n"
            "Add port mapping result failed: 30001\r\n");
  EXPECT_FALSE(fs::exists(Downloads() / "external_port.txt"));
  EXPECT_EQ(std::count_if(services_.events.begin(), services_.events.end(),
                          [](const std::string& e) { return e.rfind("delete", 0) == 0; }),
            0);
}

struct StaleCase {
  const char* name;
  const char* content;
  const char* expectedDelete;  // null: none
};

class PatchStalePortTable : public PatchPhaseControlTest, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(PatchStalePortTable, AStalePortFileIsRemovedFirstAndOnlyOurPortsAreUnmapped) {
  std::ofstream(Downloads() / "external_port.txt") << GetParam().content;
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  control.Update();  // the removal's answer comes on the second poll
  control.Update();
  EXPECT_FALSE(fs::exists(Downloads() / "external_port.txt"));
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  const auto first = services_.events.front();
  if (GetParam().expectedDelete != nullptr) {
    EXPECT_EQ(first, GetParam().expectedDelete);
  } else {
    EXPECT_EQ(first.rfind("delete", 0), std::string::npos) << first;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PatchStalePortTable,
                         ::testing::Values(StaleCase{"AutoPort", "55319", "delete 55319"},
                                           StaleCase{"PatchPort", "55296", "delete 55296"},
                                           StaleCase{"ForeignPort", "22", nullptr},
                                           StaleCase{"Garbage", "55319; rm", nullptr},
                                           StaleCase{"TooLarge", "70000", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchPhaseControlTest, FileLayoutsAfterEachInstalledFileAndResumptionAfterAnInterruption) {
  services_.script.checks[kGame].code = 1;
  services_.script.checks[kGame].info = PatchesDue(3);
  std::vector<std::pair<std::string, std::string>> layouts;  // (list file, version file)
  services_.installer.afterFile = [&](std::uint32_t) {
    std::vector<Utf8String> entries;
    ReadPatchList(Utf8String((Downloads() / "downloaded_game_patch.list").string()), entries);
    std::string list;
    for (const Utf8String& entry : entries) list += fs::path(entry.GetBuffer()).filename().string() + ";";
    layouts.emplace_back(list, ReadAll(Install() / "game.ver"));
    EXPECT_TRUE(fs::exists(Install() / "game.ver.updating"));
  };
  services_.installer.stopAfter = 2;  // interrupted after two files
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  ASSERT_EQ(Run(control), PatchSequence::Error);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"v2027.01.01.0002.zdz;v2027.01.01.0003.zdz;", "2027.01.01.0001"},
      {"v2027.01.01.0003.zdz;", "2027.01.01.0002"}};
  EXPECT_EQ(layouts, expected);
  EXPECT_TRUE(fs::exists(Install() / "game.ver.updating")) << "the interrupted installation is recognisable";
  PatchSettings settings = settings_;
  EXPECT_FALSE(PatchPhaseControl::IsBootUpdateInterrupted(settings));
  EXPECT_FALSE(fs::exists(Downloads() / "patch_store" / "v2027.01.01.0001.zdz"));
  EXPECT_TRUE(fs::exists(Downloads() / "patch_store" / "v2027.01.01.0003.zdz"));

  // The next run resumes from the version written: only the last patch is due.
  ASSERT_TRUE(control.Cancel());
  ASSERT_EQ(Run(control), PatchSequence::Finished);
  services_.script.checks[kGame].info = PatchesDue(3);
  services_.script.checks[kGame].info.patches.erase(services_.script.checks[kGame].info.patches.begin(),
                                                    services_.script.checks[kGame].info.patches.begin() + 2);
  services_.installer.stopAfter = -1;
  layouts.clear();
  ASSERT_TRUE(control.Start());
  ASSERT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_NE(std::find(services_.events.begin(), services_.events.end(),
                      std::string("check ") + kGame + " 2027.01.01.0002"),
            services_.events.end());
  EXPECT_EQ(layouts, (std::vector<std::pair<std::string, std::string>>{{"", "2027.01.01.0003"}}));
  EXPECT_FALSE(fs::exists(Install() / "game.ver.updating"))
      << "the old marker goes once the installation succeeds";
  EXPECT_EQ(ReadAll(Downloads() / "downloaded_game_patch.list"), "");
}

TEST_F(PatchPhaseControlTest, InstalledFilesOutsideTheDownloadFolderAreNeverDeleted) {
  services_.script.checks[kGame].code = 1;
  services_.script.checks[kGame].info = PatchesDue(1);
  const fs::path outside = root_ / "precious.txt";
  std::ofstream(outside) << "keep";
  services_.installer.afterFile = [](std::uint32_t) {};
  // The download names a file outside its folder, as a hostile list could.
  struct Redirect {
    static void Apply(std::vector<Component::Patch::PatchInstallContext>& list, const fs::path& path) {
      for (auto& entry : list) entry.path = Utf8String(path.string());
    }
  };
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  for (int i = 0; i < kPollLimit && control.GetSequence() != PatchSequence::DownloadFinished; ++i)
    control.Update();
  ASSERT_EQ(control.GetSequence(), PatchSequence::DownloadFinished);
  Redirect::Apply(const_cast<PatchRepositoryWork*>(control.GetCurrentRepository())->GetInstallList(),
                  outside);
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_TRUE(fs::exists(outside));
  const std::string traversal = (Downloads() / "patch_store" / ".." / ".." / "precious.txt").string();
  std::vector<Component::Patch::PatchInstallContext> list(1);
  list[0].path = Utf8String(traversal);
  EXPECT_FALSE(DeleteInstalledPatchFiles(list, 0, {Utf8String(Downloads().string())}));
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(PatchPhaseControlTest, AMarkerThatWillNotGoIsTriedAgainOnLaterTicksThenFailsWith40018) {
  services_.script.checks[kGame].code = 1;
  services_.script.checks[kGame].info = PatchesDue(1);
  services_.holdMarker = true;  // another program holds it
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  int installTicks = 0;
  for (int i = 0; i < kPollLimit; ++i) {
    const PatchSequence sequence = control.Update();
    if (sequence == PatchSequence::Install) ++installTicks;
    if (sequence == PatchSequence::Error || sequence == PatchSequence::Finished) break;
  }
  EXPECT_EQ(control.GetSequence(), PatchSequence::Error);
  EXPECT_TRUE(recorder_.Contains(PatchErrors::kMarkerRemove));
  EXPECT_EQ(services_.markerTries, kMarkerRemovalTries);
  EXPECT_GE(installTicks, kMarkerRemovalTries - 1) << "each try on its own tick";
  EXPECT_TRUE(fs::exists(Install() / "game.ver.updating"));
}

TEST_F(PatchPhaseControlTest, CancelBeforeAnyRunIsRefusedAndCancelDuringTheCheckStopsIt) {
  PatchPhaseControl& control = MakeControl();
  EXPECT_FALSE(control.Cancel());
  services_.script.busyPolls = 20;
  ASSERT_TRUE(control.Start());
  control.Update();
  control.Update();
  ASSERT_EQ(control.GetSequence(), PatchSequence::VersionCheck);
  ASSERT_TRUE(control.Cancel());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_NE(std::find(services_.events.begin(), services_.events.end(), "stop check"),
            services_.events.end());
}

}  // namespace
}  // namespace Application::Main::Menu::Bootup::Patch

namespace Application::Main::Menu::Bootup::Patch {
namespace {

TEST_F(PatchPhaseControlTest, AnInterruptedBootUpdateWrittenByTheToolIsSeenAndResumed) {
  Tools::PatchRepository::RepositoryState state;
  state.downloadFolder = Downloads().string();
  state.installFolder = Install().string();
  state.version = "2027.01.01.0001";
  state.pendingFiles = {"v2027.01.01.0002.zdz"};
  state.interrupted = true;
  ASSERT_TRUE(Tools::PatchRepository::WriteRepositoryState(state));
  EXPECT_TRUE(PatchPhaseControl::IsBootUpdateInterrupted(settings_));

  services_.script.checks[kBoot].code = 1;
  services_.script.checks[kBoot].info = PatchesDue(2);
  services_.script.checks[kBoot].info.patches.erase(services_.script.checks[kBoot].info.patches.begin());
  PatchPhaseControl& control = MakeControl();
  ASSERT_TRUE(control.Start());
  EXPECT_EQ(Run(control), PatchSequence::Finished);
  EXPECT_NE(std::find(services_.events.begin(), services_.events.end(),
                      std::string("check ") + kBoot + " 2027.01.01.0001"),
            services_.events.end());
  EXPECT_EQ(ReadAll(Install() / "boot.ver"), "2027.01.01.0002");
  EXPECT_FALSE(PatchPhaseControl::IsBootUpdateInterrupted(settings_));
}

}  // namespace
}  // namespace Application::Main::Menu::Bootup::Patch
