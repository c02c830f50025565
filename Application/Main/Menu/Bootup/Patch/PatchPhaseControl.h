#pragma once

// Drives the client's self-update: for the boot repository and then the game
// repository it asks the patch server whether patches are due, checks the
// disk space, maps a port on the home router, downloads the patch files peer
// to peer, removes the mapping and installs them. It owns no window: the
// patch screen polls it with Update and shows what its callbacks report.
// Everything here runs on the main thread; the workers' reports (file
// indexes) reach it through a locked queue that each Update drains.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/PatchSequence.h"
#include "Application/Main/Menu/Bootup/Patch/PatchServices.h"
#include "Application/Main/Menu/Bootup/Patch/PatchSettings.h"
#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"
#include "Component/source/Patch/ListenerSlot.h"
#include "yorb/File/LocalFile.h"

namespace Application::Main::Menu::Bootup::Patch {

using Component::Patch::ListenerSlot;
using Component::Patch::PatchDownloadContext;
using Component::Patch::PatchDownloadStatus;
using Component::Patch::PatchInstallContext;
using Component::Patch::PatchInstallStatus;

// The three program-wide hooks asked after a finished stage. Their defaults
// consent, so a run whose every step succeeded ends in Finished; a hook that
// refuses turns the end into an error (40019, 40020, 40026).
struct PatchHooks {
  PatchHooks();
  // After the boot repository was installed.
  ListenerSlot<bool> bootRepository;
  // When every repository is done.
  ListenerSlot<bool> end;
  // Instead of installing, when the install switch is off.
  ListenerSlot<bool, const PatchRepositoryWork&, bool> repository;
};
PatchHooks& GetPatchHooks();

class PatchPhaseControl final : private PatchDownloadListener, private PatchInstallListener {
 public:
  static constexpr std::uint16_t kAutoPortBase = 55296;
  static constexpr const char kExternalPortFileName[] = "external_port.txt";
  static constexpr const char kUpnpLogFileName[] = "upnp_port_mapping.log";
  static constexpr const char kMappingDescription[] = "GORVA Patch";
  static constexpr const char kUserAgent[] = "VELMORAN Patch Client";

  PatchPhaseControl(const PatchSettings& settings, PatchServices& services);
  ~PatchPhaseControl() override;
  PatchPhaseControl(const PatchPhaseControl&) = delete;
  PatchPhaseControl& operator=(const PatchPhaseControl&) = delete;

  bool Start();
  bool Cancel();
  PatchSequence Update();

  PatchSequence GetSequence() const { return sequence_; }
  PatchSequence GetSavedSequence() const { return savedSequence_; }
  std::int32_t GetCancelState() const { return cancel_.load(); }
  std::uint16_t GetExternalPort() const { return externalPort_; }
  std::uint16_t GetMappedPort() const { return mappedPort_; }
  const Utf8String& GetExternalPortFilePath() const { return externalPortFile_; }
  bool IsBootRepository() const { return current_ == 0 && !repositories_.empty(); }
  bool IsGameRepository() const { return current_ == 1 && repositories_.size() > 1; }
  const PatchRepositoryWork* GetCurrentRepository() const;

  // The two repositories of a run, in order (boot, game).
  static std::vector<std::unique_ptr<PatchRepositoryWork>> BuildRepositoryList(const PatchSettings& settings);
  static bool IsBootUpdateInterrupted(const PatchSettings& settings);
  static bool QueryBootRepositoryHook(const PatchSettings& settings);

  // Whether a port read back from the external port file is one this control
  // can have mapped: the configured patch port or 55296 + 0...255.
  bool IsPortThisControlMaps(std::uint16_t port) const;

  // The callbacks (the owner binds its members).
  ListenerSlot<void, PatchSequence, PatchSequence> onSequenceChanged;
  ListenerSlot<void, const Utf8String&, std::uint64_t> onRequiredSpace;
  ListenerSlot<void, const Utf8String&, std::uint64_t> onRequiredSpaceSecond;  // never invoked
  ListenerSlot<void, const Utf8String&, std::uint32_t> onRepositoryStarted;
  ListenerSlot<void, const PatchDownloadContext&, std::uint32_t, PatchDownloadStatus> onDownloadStatus;
  ListenerSlot<void, const PatchDownloadContext&, std::uint32_t, PatchDownloadStatus, float, std::uint64_t,
               std::uint64_t, std::uint32_t, std::uint32_t>
      onDownloadProgress;
  ListenerSlot<void, const PatchInstallContext&, std::uint32_t, PatchInstallStatus, float, float>
      onInstallProgress;

 private:
  struct WorkerReport {
    enum Kind : std::int32_t { kDownloadIndex, kInstallIndex } kind;
    std::uint32_t repositorySerial;
    std::uint32_t index;
  };
  // What the installer's worker writes after each file; fixed while it runs.
  struct InstallJob {
    std::vector<PatchInstallContext> list;
    // The list file's text, made once for the whole installation.
    Repository::PatchListText listText;
    Utf8String listPath;
    Utf8String versionPath;
    std::vector<Utf8String> allowedFolders;
  };

  void SetSequence(PatchSequence next);
  bool TakeCancellation();
  bool MoveRequestedToCancelled();
  void Abort();
  void DrainWorkerReports();
  void PostReport(WorkerReport::Kind kind, std::uint32_t index);
  PatchRepositoryWork& Repository() { return *repositories_[current_]; }

  void RemoveStalePortMapping();
  bool PollPortMappingRemoval();
  void PollStarting();
  void StartFirstRepository();
  void StartVersionCheck();
  void PollVersionCheck();
  void ReportError();
  bool CheckDiskSpace();
  void StartPortMapping();
  void LogErrorStack(const char* message);
  void PollPortMapping();
  void StartDownload();
  void PollDownload();
  void PollDownloadFinished();
  void StartInstall();
  void PollInstall();
  void NextRepository();

  void OnDownloadFileChanged(const Utf8String& repository, const PatchDownloadContext& context,
                             std::uint32_t index) override;
  bool OnDownloadFileFailed(const Utf8String& repository, const PatchDownloadContext& context,
                            std::uint32_t index) override;
  void OnInstallFileChanged(const Utf8String& repository, const PatchInstallContext& context,
                            std::uint32_t index, std::uint32_t entries) override;
  bool OnPatchInstalled(const Utf8String& repository, const PatchInstallContext& context, std::uint32_t index,
                        bool success) override;

  PatchSettings settings_;
  PatchServices& services_;
  PatchSequence sequence_ = PatchSequence::Idle;
  PatchSequence savedSequence_ = PatchSequence::Idle;
  std::atomic<std::int32_t> cancel_{kCancelIdle};
  std::vector<std::unique_ptr<PatchRepositoryWork>> repositories_;
  std::size_t current_ = 0;
  std::uint32_t repositorySerial_ = 0;
  std::unique_ptr<PatchVersionCheckStage> versionCheck_;
  PatchDownloadStage* currentDownload_ = nullptr;
  std::unique_ptr<PatchDownloadStage> download_;
  std::unique_ptr<PatchPeerClient> peerClient_;
  std::uint16_t externalPort_ = kAutoPortBase;
  std::unique_ptr<PortMappingRequest> addRequest_;
  std::unique_ptr<PortMappingRequest> deleteRequest_;
  Utf8String externalPortFile_;
  Utf8String upnpLogPath_;
  std::uint16_t mappedPort_ = 0;
  Yorb::File::LocalFile upnpLog_;
  std::unique_ptr<const InstallJob> installJob_;
  bool installResultTaken_ = false;
  int markerTries_ = 0;
  std::mutex reportsLock_;
  std::vector<WorkerReport> reports_;
};

// The port of an external port file's text ("%hu"): decimal digits after
// optional blanks, at most 65535; false for anything else.
bool ParseExternalPortText(const char* text, std::size_t size, std::uint16_t& port);
// The dotted IPv4 texts' first private one (10/8, 172.16/12, 192.168/16,
// 169.254/16); empty when none is.
std::string FirstPrivateAddress(const std::vector<std::string>& addresses);
// 55296 + the decimal value after the address's last ".", as u16.
std::uint16_t AutoExternalPort(const std::string& address);

}  // namespace Application::Main::Menu::Bootup::Patch
