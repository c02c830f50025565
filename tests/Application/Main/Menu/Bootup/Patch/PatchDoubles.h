#pragma once

// Doubles of the patch control's services on a scripted timeline: each stage
// stays busy for a set number of polls and then answers as scripted; every
// start, stop and mapping is written to one event list, in order.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/PatchServices.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Main::Menu::Bootup::Patch::Testing {

using Component::Patch::PatchDownloadContext;
using Component::Patch::PatchDownloadStatus;
using Component::Patch::PatchInstallContext;
using Component::Patch::PatchInstallStatus;
using Component::Patch::VersionCheckResult;
using Yorb::Misc::ErrorStack;

struct Script {
  // Version check, by repository name: result code, answer, polls busy.
  struct Check {
    std::uint32_t code = 2;
    VersionCheckResult info;
    std::vector<std::int32_t> codes;  // left on the stack with a failed check
    bool startFails = false;
    bool fetchFails = false;
  };
  std::map<std::string, Check> checks;
  int busyPolls = 1;
  // Download.
  PeerClientFailure clientFailure = PeerClientFailure::kNone;
  bool downloadStartFails = false;
  bool downloadFetchFails = false;
  bool downloadFails = false;
  int downloadPolls = 2;
  // Installation.
  bool installStartFails = false;
  bool installFetchFails = false;
  bool installFails = false;
  // Port mapping.
  std::vector<std::string> addresses = {"192.168.1.23"};
  bool addStartFails = false;
  bool addFails = false;
  // Volume.
  std::uint32_t cluster = 4096;
  std::uint64_t freeSpace = std::uint64_t{1} << 40;
  bool clusterFails = false;
  bool freeFails = false;
};

class FakeServices;

class FakeVersionCheck final : public PatchVersionCheckStage {
 public:
  explicit FakeVersionCheck(FakeServices& services) : services_(services) {}
  bool Start(const Utf8String& host, const Utf8String& port, const Utf8String& repository,
             const Utf8String& version, const Utf8String& folder) override;
  bool IsBusy() const override { return busy_ > 0 && !stopped_ ? (--busy_, true) : false; }
  void RequestStop() override;
  bool GetResult(std::uint32_t& code, VersionCheckResult& result) override;

 private:
  FakeServices& services_;
  std::string repository_;
  mutable int busy_ = 0;
  bool stopped_ = false;
};

class FakeDownload final : public PatchDownloadStage {
 public:
  explicit FakeDownload(FakeServices& services) : services_(services) {}
  void SetListener(PatchDownloadListener* listener) override { listener_ = listener; }
  bool Start(const Utf8String& repository, const std::vector<PatchDownloadContext>& files,
             const Utf8String& folder) override;
  bool IsBusy() const override;
  void RequestStop() override;
  void GetProgress(PatchDownloadStatus& status, float& percent,
                   PatchDownloadStatistics& statistics) override {
    status = PatchDownloadStatus::kDownloading;
    percent = 50.0f;
    statistics.downloadRate = 1500000;
    statistics.uploadRate = 999;
    statistics.localConnections = 2;
    statistics.remoteConnections = 3;
  }
  bool GetResult(bool& success, std::vector<PatchInstallContext>& installs) override;

 private:
  FakeServices& services_;
  PatchDownloadListener* listener_ = nullptr;
  std::vector<PatchDownloadContext> files_;
  std::string folder_;
  std::string repository_;
  mutable int busy_ = 0;
  bool stopped_ = false;
};

// Installs on the caller's thread when first polled after its start: each
// file reports its change and its installation, and the files on disk are
// recorded after each.
class FakeInstaller final : public PatchInstallStage {
 public:
  explicit FakeInstaller(FakeServices& services) : services_(services) {}
  void SetListener(PatchInstallListener* listener) override { listener_ = listener; }
  bool Start(const Utf8String& repository, const std::vector<PatchInstallContext>& files,
             std::int32_t patchType, const Utf8String& root) override;
  bool IsBusy() const override;
  void RequestStop() override;
  PatchInstallStatus GetStatus() const override { return PatchInstallStatus::kWorking; }
  void GetProgress(float& check, float& apply) const override {
    check = 100.0f;
    apply = 25.0f;
  }
  bool GetResult(bool& success) override;

  // Stops after this many files (an interrupted run).
  int stopAfter = -1;
  // What a hook sees after each installed file.
  std::function<void(std::uint32_t index)> afterFile;

 private:
  FakeServices& services_;
  PatchInstallListener* listener_ = nullptr;
  std::vector<PatchInstallContext> files_;
  std::string repository_;
  mutable int state_ = 0;  // 0 idle, 1 started, 2 done
  bool ok_ = true;
  bool stopped_ = false;
};

class FakeMapping final : public PortMappingRequest {
 public:
  explicit FakeMapping(bool succeeds) : succeeds_(succeeds) {}
  bool IsBusy() const override { return busy_ > 0 ? (--busy_, true) : false; }
  bool GetResult(bool& succeeded) override {
    succeeded = succeeds_;
    if (!succeeds_) ErrorStack::Push(30001);
    return true;
  }

 private:
  bool succeeds_;
  mutable int busy_ = 1;
};

class FakeServices final : public PatchServices {
 public:
  Script script;
  std::vector<std::string> events;
  FakeInstaller installer{*this};

  void ServiceHttp() override {}
  void CancelHttpRequests() override {}
  std::unique_ptr<PatchVersionCheckStage> CreateVersionCheck() override {
    return std::make_unique<FakeVersionCheck>(*this);
  }
  std::unique_ptr<PatchPeerClient> CreatePeerClient(const PatchPeerClientSettings& settings,
                                                    PeerClientFailure& failure) override {
    lastClient = settings;
    if (script.clientFailure != PeerClientFailure::kNone) {
      failure = script.clientFailure;
      return nullptr;
    }
    return std::make_unique<PatchPeerClient>();
  }
  std::unique_ptr<PatchDownloadStage> CreateDownload(PatchPeerClient&) override {
    return std::make_unique<FakeDownload>(*this);
  }
  PatchInstallStage& GetInstaller() override { return installer; }
  std::unique_ptr<PortMappingRequest> StartAddPortMapping(std::uint16_t externalPort,
                                                          std::uint16_t internalPort,
                                                          const Utf8String& description) override {
    events.push_back("add " + std::to_string(externalPort) + " " + std::to_string(internalPort) + " " +
                     description.GetBuffer());
    if (script.addStartFails) {
      ErrorStack::Push(30000);
      return nullptr;
    }
    return std::make_unique<FakeMapping>(!script.addFails);
  }
  std::unique_ptr<PortMappingRequest> StartDeletePortMapping(std::uint16_t externalPort) override {
    events.push_back("delete " + std::to_string(externalPort));
    return std::make_unique<FakeMapping>(true);
  }
  std::vector<std::string> EnumerateLocalAddresses() override { return script.addresses; }
  bool GetClusterSize(const Utf8String&, std::uint32_t& bytes) override {
    if (script.clusterFails) ErrorStack::Push(19900);
    bytes = script.cluster;
    return !script.clusterFails;
  }
  bool GetFreeSpace(const Utf8String&, std::uint64_t& bytes) override {
    if (script.freeFails) ErrorStack::Push(19900);
    bytes = script.freeSpace;
    return !script.freeFails;
  }

  MarkerRemoval RemoveMarker(const Utf8String& versionPath) override {
    ++markerTries;
    return holdMarker ? MarkerRemoval::kStillThere : PatchServices::RemoveMarker(versionPath);
  }

  PatchPeerClientSettings lastClient;
  bool holdMarker = false;
  int markerTries = 0;
};

inline bool FakeVersionCheck::Start(const Utf8String&, const Utf8String&, const Utf8String& repository,
                                    const Utf8String& version, const Utf8String&) {
  repository_ = repository.GetBuffer();
  services_.events.push_back("check " + repository_ + " " + version.GetBuffer());
  if (services_.script.checks[repository_].startFails) return false;
  busy_ = services_.script.busyPolls;
  stopped_ = false;
  return true;
}

inline void FakeVersionCheck::RequestStop() {
  services_.events.push_back("stop check");
  stopped_ = true;
}

inline bool FakeVersionCheck::GetResult(std::uint32_t& code, VersionCheckResult& result) {
  const Script::Check& check = services_.script.checks[repository_];
  if (check.fetchFails) return false;
  code = check.code;
  result = check.info;
  for (std::int32_t pushed : check.codes) ErrorStack::Push(pushed);
  return true;
}

inline bool FakeDownload::Start(const Utf8String& repository, const std::vector<PatchDownloadContext>& files,
                                const Utf8String& folder) {
  services_.events.push_back(std::string("download ") + repository.GetBuffer());
  if (services_.script.downloadStartFails) return false;
  files_ = files;
  folder_ = folder.GetBuffer();
  repository_ = repository.GetBuffer();
  busy_ = services_.script.downloadPolls;
  stopped_ = false;
  return true;
}

inline bool FakeDownload::IsBusy() const {
  if (stopped_ || busy_ <= 0) return false;
  --busy_;
  if (listener_ != nullptr && !files_.empty()) {
    const auto index = static_cast<std::uint32_t>(files_.size() - 1);
    listener_->OnDownloadFileChanged(Utf8String(repository_.c_str()), files_[index], index);
  }
  return true;
}

inline void FakeDownload::RequestStop() {
  services_.events.push_back("stop download");
  stopped_ = true;
}

inline bool FakeDownload::GetResult(bool& success, std::vector<PatchInstallContext>& installs) {
  if (services_.script.downloadFetchFails) return false;
  success = !services_.script.downloadFails && !stopped_;
  installs.clear();
  if (!success) {
    ErrorStack::Push(20490);
    return true;
  }
  // The downloaded files lie in the store folder, one per patch.
  const std::filesystem::path store = std::filesystem::path(folder_) / "patch_store";
  std::filesystem::create_directories(store);
  for (const PatchDownloadContext& file : files_) {
    const std::filesystem::path path = store / (std::string(file.name.GetBuffer()) + ".zdz");
    std::ofstream(path) << "patch";
    PatchInstallContext install;
    install.path = Utf8String(path.string());
    install.length = file.length;
    install.version = file.version;
    install.name = file.name;
    installs.push_back(install);
  }
  return true;
}

inline bool FakeInstaller::Start(const Utf8String& repository, const std::vector<PatchInstallContext>& files,
                                 std::int32_t, const Utf8String&) {
  services_.events.push_back(std::string("install ") + repository.GetBuffer());
  if (services_.script.installStartFails) return false;
  files_ = files;
  repository_ = repository.GetBuffer();
  state_ = 1;
  ok_ = true;
  stopped_ = false;
  return true;
}

inline bool FakeInstaller::IsBusy() const {
  if (state_ != 1) return false;
  auto* self = const_cast<FakeInstaller*>(this);
  self->state_ = 2;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (stopAfter >= 0 && static_cast<int>(i) >= stopAfter) {
      self->ok_ = false;
      break;
    }
    const auto index = static_cast<std::uint32_t>(i);
    listener_->OnInstallFileChanged(Utf8String(repository_.c_str()), files_[i], index, 1);
    if (!listener_->OnPatchInstalled(Utf8String(repository_.c_str()), files_[i], index, true)) {
      self->ok_ = false;
      break;
    }
    if (afterFile) afterFile(index);
  }
  return true;
}

inline void FakeInstaller::RequestStop() {
  services_.events.push_back("stop install");
  stopped_ = true;
}

inline bool FakeInstaller::GetResult(bool& success) {
  if (services_.script.installFetchFails) return false;
  success = ok_ && !services_.script.installFails;
  if (!success) ErrorStack::Push(20520);
  return true;
}

}  // namespace Application::Main::Menu::Bootup::Patch::Testing
