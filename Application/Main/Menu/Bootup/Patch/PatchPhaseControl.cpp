#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"

#include <cstdio>
#include <cstring>

#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Socket/InetAddr.h"

namespace Application::Main::Menu::Bootup::Patch {

using Yorb::File::LocalFile;
using Yorb::Misc::ErrorStack;
namespace Errors = PatchErrors;

namespace {

bool ConsentByDefault() {
  return true;
}
bool ConsentToRepositoryByDefault(const PatchRepositoryWork&, bool) {
  return true;
}

constexpr const char kLatestBoot[] = "gorva/win32/latest/boot";
constexpr const char kLatestGame[] = "gorva/win32/latest/game";
constexpr const char kReleaseBoot[] = "gorva-beta/win32/release/boot";
constexpr const char kReleaseGame[] = "gorva-beta/win32/release/game";
constexpr const char kBootListFile[] = "downloaded_boot_patch.list";
constexpr const char kGameListFile[] = "downloaded_game_patch.list";
constexpr const char kBootVersionFile[] = "boot.ver";
constexpr const char kGameVersionFile[] = "game.ver";

Utf8String JoinPath(const Utf8String& folder, const char* name) {
  Utf8String path(folder);
  path += "/";
  path += name;
  return path;
}

// ReportError's table, first match wins.
std::int32_t DialogCodeOfStack() {
  if (ErrorStack::Contains(10019)) return 11024;
  if (ErrorStack::Contains(10020)) return 11021;
  if (ErrorStack::Contains(20455)) return 11023;
  for (std::int32_t code : {20457, 20444, 20445, 20446}) {
    if (ErrorStack::Contains(code)) return 11018;
  }
  if (ErrorStack::Contains(20458)) return 11028;
  return Errors::kDialogGeneric;
}

}  // namespace

PatchHooks::PatchHooks()
    : bootRepository(&ConsentByDefault), end(&ConsentByDefault), repository(&ConsentToRepositoryByDefault) {}

PatchHooks& GetPatchHooks() {
  static PatchHooks hooks;
  return hooks;
}

bool ParseExternalPortText(const char* text, std::size_t size, std::uint16_t& port) {
  std::size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (value > 0xFFFF) return false;
  }
  while (i < size && (text[i] == '\r' || text[i] == '\n')) ++i;
  if (digits == 0 || i != size) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

std::string FirstPrivateAddress(const std::vector<std::string>& addresses) {
  for (const std::string& text : addresses) {
    Yorb::Socket::InetAddr address;
    if (address.ResolveDotted(text.c_str(), 0) && address.IsPrivate()) return text;
  }
  return {};
}

std::uint16_t AutoExternalPort(const std::string& address) {
  const std::size_t dot = address.find_last_of('.');
  const std::string last = dot == std::string::npos ? address : address.substr(dot + 1);
  std::uint32_t value = 0;
  for (char c : last) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xFFFF) break;
  }
  return static_cast<std::uint16_t>(PatchPhaseControl::kAutoPortBase + value);
}

PatchPhaseControl::PatchPhaseControl(const PatchSettings& settings, PatchServices& services)
    : onSequenceChanged([](PatchSequence, PatchSequence) {}),
      onRequiredSpace([](const Utf8String&, std::uint64_t) {}),
      onRequiredSpaceSecond([](const Utf8String&, std::uint64_t) {}),
      onRepositoryStarted([](const Utf8String&, std::uint32_t) {}),
      onDownloadStatus([](const PatchDownloadContext&, std::uint32_t, PatchDownloadStatus) {}),
      onDownloadProgress([](const PatchDownloadContext&, std::uint32_t, PatchDownloadStatus, float,
                            std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t) {}),
      onInstallProgress([](const PatchInstallContext&, std::uint32_t, PatchInstallStatus, float, float) {}),
      settings_(settings),
      services_(services),
      externalPortFile_(JoinPath(settings.downloadsFolder, kExternalPortFileName)),
      upnpLogPath_(JoinPath(settings.downloadsFolder, kUpnpLogFileName)) {
  versionCheck_ = services_.CreateVersionCheck();
}

PatchPhaseControl::~PatchPhaseControl() {
  services_.CancelHttpRequests();
  versionCheck_.reset();
  currentDownload_ = nullptr;
  download_.reset();
  peerClient_.reset();
  addRequest_.reset();
  deleteRequest_.reset();
  PatchInstallStage& installer = services_.GetInstaller();
  installer.SetListener(nullptr);
  repositories_.clear();
}

const PatchRepositoryWork* PatchPhaseControl::GetCurrentRepository() const {
  return current_ < repositories_.size() ? repositories_[current_].get() : nullptr;
}

std::vector<std::unique_ptr<PatchRepositoryWork>> PatchPhaseControl::BuildRepositoryList(
    const PatchSettings& settings) {
  std::vector<std::unique_ptr<PatchRepositoryWork>> list;
  list.push_back(std::make_unique<PatchRepositoryWork>(
      settings.downloadsFolder, settings.installFolder,
      Utf8String(settings.latest ? kLatestBoot : kReleaseBoot), kBootListFile, kBootVersionFile));
  list.push_back(std::make_unique<PatchRepositoryWork>(
      settings.downloadsFolder, settings.installFolder,
      Utf8String(settings.latest ? kLatestGame : kReleaseGame), kGameListFile, kGameVersionFile));
  return list;
}

bool PatchPhaseControl::IsBootUpdateInterrupted(const PatchSettings& settings) {
  const auto list = BuildRepositoryList(settings);
  return UpdateMarkerExists(list.front()->GetVersionFilePath());
}

bool PatchPhaseControl::QueryBootRepositoryHook(const PatchSettings& settings) {
  const auto list = BuildRepositoryList(settings);
  return GetPatchHooks().repository.Invoke(*list.front(), false);
}

bool PatchPhaseControl::IsPortThisControlMaps(std::uint16_t port) const {
  return port == settings_.patchPort || (port >= kAutoPortBase && port <= kAutoPortBase + 255);
}

void PatchPhaseControl::SetSequence(PatchSequence next) {
  if (next == sequence_) return;
  onSequenceChanged.Invoke(sequence_, next);
  if (next == PatchSequence::Error) {
    savedSequence_ = sequence_;
  } else if (sequence_ == PatchSequence::Error) {
    savedSequence_ = PatchSequence::Idle;
  }
  sequence_ = next;
}

bool PatchPhaseControl::MoveRequestedToCancelled() {
  std::int32_t expected = kCancelRequested;
  return cancel_.compare_exchange_strong(expected, kCancelled);
}

bool PatchPhaseControl::TakeCancellation() {
  if (cancel_.load() == kCancelled) return true;
  return MoveRequestedToCancelled();
}

void PatchPhaseControl::Abort() {
  services_.CancelHttpRequests();
  SetSequence(PatchSequence::Finished);
}

bool PatchPhaseControl::Start() {
  if (sequence_ != PatchSequence::Idle && sequence_ != PatchSequence::Finished) return false;
  repositories_ = BuildRepositoryList(settings_);
  current_ = 0;
  {
    const std::lock_guard<std::mutex> lock(reportsLock_);
    ++repositorySerial_;
  }
  savedSequence_ = PatchSequence::Idle;
  RemoveStalePortMapping();
  SetSequence(PatchSequence::Starting);
  std::int32_t state = cancel_.load();
  if (state != kCancelRequested) cancel_.compare_exchange_strong(state, kCancelRunning);
  return true;
}

bool PatchPhaseControl::Cancel() {
  std::int32_t expected = kCancelRunning;
  if (!cancel_.compare_exchange_strong(expected, kCancelRequested)) return false;
  if (sequence_ == PatchSequence::Error) SetSequence(savedSequence_);
  return true;
}

PatchSequence PatchPhaseControl::Update() {
  services_.ServiceHttp();
  ErrorStack::Clear();
  DrainWorkerReports();
  switch (sequence_) {
    case PatchSequence::Starting:
      PollStarting();
      break;
    case PatchSequence::VersionCheck:
      PollVersionCheck();
      break;
    case PatchSequence::PortMapping:
      PollPortMapping();
      break;
    case PatchSequence::Download:
      PollDownload();
      break;
    case PatchSequence::DownloadFinished:
      PollDownloadFinished();
      break;
    case PatchSequence::Install:
      PollInstall();
      break;
    default:
      break;
  }
  if (ErrorStack::HasError() && cancel_.load() != kCancelled && sequence_ != PatchSequence::Error) {
    SetSequence(PatchSequence::Error);
  }
  return sequence_;
}

void PatchPhaseControl::PostReport(WorkerReport::Kind kind, std::uint32_t index) {
  const std::lock_guard<std::mutex> lock(reportsLock_);
  // The serial is read under the same lock the main thread changes it under.
  reports_.push_back(WorkerReport{kind, repositorySerial_, index});
}

void PatchPhaseControl::DrainWorkerReports() {
  std::vector<WorkerReport> reports;
  {
    const std::lock_guard<std::mutex> lock(reportsLock_);
    reports.swap(reports_);
  }
  if (current_ >= repositories_.size()) return;
  PatchRepositoryWork& repository = Repository();
  for (const WorkerReport& report : reports) {
    if (report.repositorySerial != repositorySerial_) continue;
    const auto index = static_cast<std::int32_t>(report.index);
    if (report.kind == WorkerReport::kDownloadIndex) {
      repository.currentDownloadIndex = index;
    } else {
      repository.currentInstallIndex = index;
    }
  }
}

void PatchPhaseControl::RemoveStalePortMapping() {
  if (LocalFile::Exists(externalPortFile_)) {
    LocalFile file;
    Utf8String line;
    std::uint16_t port = 0;
    const bool read = file.Open(externalPortFile_, "rt") && file.ReadLineUtf8(line);
    file.Close();
    if (read && ParseExternalPortText(line.GetBuffer(), line.GetByteLength(), port) &&
        IsPortThisControlMaps(port)) {
      deleteRequest_ = services_.StartDeletePortMapping(port);
    } else {
      // Not a port this control maps: nothing is unmapped on the file's word.
      std::fprintf(stderr, "patch: ignoring %s, which names no port of the patch client\n",
                   externalPortFile_.GetBuffer());
      LocalFile::Remove(externalPortFile_, true, 0);
    }
    ErrorStack::Clear();
  }
  SetSequence(PatchSequence::Starting);
}

bool PatchPhaseControl::PollPortMappingRemoval() {
  if (deleteRequest_ && deleteRequest_->IsBusy()) return false;
  mappedPort_ = 0;
  if (deleteRequest_) {
    bool succeeded = false;
    if (deleteRequest_->GetResult(succeeded)) {
      LocalFile::Remove(externalPortFile_, true, 0);
      ErrorStack::Clear();
    }
    deleteRequest_.reset();
  }
  return true;
}

void PatchPhaseControl::PollStarting() {
  if (!PollPortMappingRemoval()) return;
  if (TakeCancellation()) {
    Abort();
  } else {
    StartFirstRepository();
  }
}

void PatchPhaseControl::StartFirstRepository() {
  current_ = 0;
  StartVersionCheck();
}

void PatchPhaseControl::StartVersionCheck() {
  {
    const std::lock_guard<std::mutex> lock(reportsLock_);
    ++repositorySerial_;
  }
  PatchRepositoryWork& repository = Repository();
  if (!repository.ReadCurrentVersion()) return;
  if (!versionCheck_) versionCheck_ = services_.CreateVersionCheck();
  if (versionCheck_ &&
      versionCheck_->Start(settings_.serverHost, settings_.serverPort, repository.GetName(),
                           repository.GetCurrentVersion(), repository.GetDownloadDirectory())) {
    SetSequence(PatchSequence::VersionCheck);
    return;
  }
  versionCheck_.reset();
  ErrorStack::Push(Errors::kVersionCheckStart);
}

void PatchPhaseControl::PollVersionCheck() {
  if (!versionCheck_) {
    ErrorStack::Push(Errors::kVersionCheckFetch);
    return;
  }
  if (versionCheck_->IsBusy()) {
    if (MoveRequestedToCancelled()) versionCheck_->RequestStop();
    return;
  }
  if (TakeCancellation()) {
    Abort();
    return;
  }
  PatchRepositoryWork& repository = Repository();
  std::uint32_t code = 0;
  if (!versionCheck_->GetResult(code, repository.GetVersionInfo())) {
    ErrorStack::Push(Errors::kVersionCheckFetch);
    return;
  }
  switch (code) {
    case Component::Patch::VersionCheck::kResultNone:
      ErrorStack::Push(Errors::kVersionCheckNoResult);
      ReportError();
      break;
    case Component::Patch::VersionCheck::kResultPatches:
      if (CheckDiskSpace()) StartPortMapping();
      break;
    case Component::Patch::VersionCheck::kResultCurrent:
      NextRepository();
      break;
    case Component::Patch::VersionCheck::kResultFailed:
      ReportError();
      break;
    default:
      ErrorStack::Push(Errors::kVersionCheckUnknown);
      break;
  }
}

void PatchPhaseControl::ReportError() {
  Element::Window::ErrorDialogManager::PushDialogError(DialogCodeOfStack());
}

bool PatchPhaseControl::CheckDiskSpace() {
  const PatchRepositoryWork& repository = Repository();
  const Utf8String& folder = repository.GetDownloadDirectory();
  std::uint32_t cluster = 0;
  if (!services_.GetClusterSize(folder, cluster)) {
    ErrorStack::Push(Errors::kClusterSize);
    return false;
  }
  const PatchVersionInfo& info = repository.GetVersionInfo();
  // One partly filled cluster per file.
  const std::uint64_t needed = info.totalLength + static_cast<std::uint64_t>(info.patches.size()) * cluster;
  std::uint64_t available = 0;
  if (!services_.GetFreeSpace(folder, available)) {
    ErrorStack::Push(Errors::kFreeSpace);
    return false;
  }
  if (available >= needed) return true;
  onRequiredSpace.Invoke(folder, needed);
  Element::Window::ErrorDialogManager::SetDialogError(Errors::kDialogDiskSpace);
  return false;
}

void PatchPhaseControl::LogErrorStack(const char* message) {
  if (message != nullptr) upnpLog_.Printf("%s: ", message);
  const bool any = ErrorStack::HasError();
  bool first = true;
  while (ErrorStack::HasError()) {
    upnpLog_.Printf(first ? "%d" : "> %d", static_cast<int>(ErrorStack::Pop()));
    first = false;
  }
  if (any) upnpLog_.Printf("\n");
  ErrorStack::Clear();
}

void PatchPhaseControl::StartPortMapping() {
  const PatchRepositoryWork& repository = Repository();
  if (repository.GetVersionInfo().protocol != kSchemePeerToPeer) {
    SetSequence(PatchSequence::PortMapping);
    return;
  }
  upnpLog_.Close();
  if (!upnpLog_.Open(upnpLogPath_, "wt")) ErrorStack::Clear();
  const std::string privateAddress = FirstPrivateAddress(services_.EnumerateLocalAddresses());
  const std::uint16_t configured = settings_.patchPort;
  bool map = false;
  if (privateAddress.empty()) {
    externalPort_ = configured;
    upnpLog_.Printf("UPnP Mode: Global IP\nExternal Port: %u\n", static_cast<unsigned>(externalPort_));
  } else if (settings_.upnpMode == kUpnpDisable) {
    externalPort_ = configured;
    upnpLog_.Printf("UPnP Mode: Disable\nExternal Port: %u\n", static_cast<unsigned>(externalPort_));
  } else if (settings_.upnpMode == kUpnpAuto) {
    externalPort_ = AutoExternalPort(privateAddress);
    upnpLog_.Printf("UPnP Mode: Auto\n");
    // The router is asked without a question to the user; the setting is
    // kept and said where it can be read.
    std::fprintf(stderr, "patch: mapping port %u on the router (UPnP mode Auto)\n",
                 static_cast<unsigned>(externalPort_));
    map = true;
  } else {
    externalPort_ = configured;
    upnpLog_.Printf("UPnP Mode: Enable\n");
    map = true;
  }
  if (map) {
    upnpLog_.Printf("External Port: %u\n", static_cast<unsigned>(externalPort_));
    addRequest_ =
        services_.StartAddPortMapping(externalPort_, externalPort_, Utf8String(kMappingDescription));
    if (!addRequest_) {
      LogErrorStack("Add port mapping execute failed");
    } else {
      upnpLog_.Printf("Add port mapping execute success\n");
    }
  }
  SetSequence(PatchSequence::PortMapping);
}

void PatchPhaseControl::PollPortMapping() {
  if (addRequest_) {
    if (addRequest_->IsBusy()) return;
    bool succeeded = false;
    if (addRequest_->GetResult(succeeded) && succeeded) {
      upnpLog_.Printf("Add port mapping result success\n");
      mappedPort_ = externalPort_;
      LocalFile file;
      if (file.Open(externalPortFile_, "wt")) {
        file.Printf("%hu", mappedPort_);
        file.Close();
      }
      ErrorStack::Clear();
    } else {
      LogErrorStack("Add port mapping result failed");
    }
    addRequest_.reset();
  }
  upnpLog_.Close();
  if (TakeCancellation()) {
    SetSequence(PatchSequence::DownloadFinished);
  } else {
    StartDownload();
  }
}

void PatchPhaseControl::StartDownload() {
  PatchRepositoryWork& repository = Repository();
  const PatchVersionInfo& info = repository.GetVersionInfo();
  onRepositoryStarted.Invoke(repository.GetName(), static_cast<std::uint32_t>(info.patches.size()));
  if (info.protocol == kSchemePeerToPeer) {
    PatchPeerClientSettings client;
    client.announceKeySalt = settings_.announceKeySalt;
    client.peerIdSalt = settings_.peerIdSalt;
    client.firstPort = externalPort_;
    client.lastPort = externalPort_;
    // A download bound to an earlier client goes with it.
    currentDownload_ = nullptr;
    download_.reset();
    PeerClientFailure failure = PeerClientFailure::kNone;
    peerClient_ = services_.CreatePeerClient(client, failure);
    if (!peerClient_) {
      ErrorStack::Push(failure == PeerClientFailure::kAnnounceKey ? Errors::kAnnounceKey
                       : failure == PeerClientFailure::kPeerId    ? Errors::kPeerId
                                                                  : Errors::kPeerClient);
      return;
    }
  }
  repository.currentDownloadIndex = 0;
  repository.downloadStatus = PatchDownloadStatus::kStarting;
  PatchDownloadStage* download = nullptr;
  if (info.protocol == kSchemePeerToPeer) {
    if (!download_) {
      download_ = services_.CreateDownload(*peerClient_);
      if (download_) download_->SetListener(this);
    }
    download = download_.get();
  }
  if (download == nullptr ||
      !download->Start(repository.GetName(), info.patches, repository.GetDownloadDirectory())) {
    ErrorStack::Push(Errors::kDownloadStart);
    return;
  }
  currentDownload_ = download;
  SetSequence(PatchSequence::Download);
}

void PatchPhaseControl::PollDownload() {
  PatchDownloadStage* download = currentDownload_;
  if (download == nullptr) {
    // Re-entered after a failed start: nothing runs, the run winds down.
    if (TakeCancellation()) SetSequence(PatchSequence::DownloadFinished);
    return;
  }
  PatchRepositoryWork& repository = Repository();
  if (download->IsBusy()) {
    if (MoveRequestedToCancelled()) {
      download->RequestStop();
      return;
    }
    if (cancel_.load() == kCancelled) return;
    PatchDownloadStatus status = PatchDownloadStatus::kIdle;
    float percent = 0.0f;
    PatchDownloadStatistics statistics;
    download->GetProgress(status, percent, statistics);
    const auto& files = repository.GetVersionInfo().patches;
    const std::int32_t index = repository.currentDownloadIndex;
    static const PatchDownloadContext kNoFile;
    const PatchDownloadContext& context = index >= 0 && static_cast<std::size_t>(index) < files.size()
                                              ? files[static_cast<std::size_t>(index)]
                                              : kNoFile;
    const auto fileIndex = static_cast<std::uint32_t>(index);
    if (status != repository.downloadStatus) {
      repository.downloadStatus = status;
      onDownloadStatus.Invoke(context, fileIndex, status);
    }
    onDownloadProgress.Invoke(context, fileIndex, status, percent, statistics.downloadRate,
                              statistics.uploadRate, statistics.localConnections,
                              statistics.remoteConnections);
    return;
  }
  const bool cancelled = TakeCancellation();
  bool success = false;
  const bool fetched = download->GetResult(success, repository.GetInstallList());
  if (cancelled) {
    SetSequence(PatchSequence::DownloadFinished);
    return;
  }
  if (!fetched) {
    ErrorStack::Push(Errors::kDownloadFetch);
    return;
  }
  if (!success) {
    ErrorStack::Push(Errors::kDownloadFailed);
    return;
  }
  if (!repository.WriteDownloadedList()) {
    ErrorStack::Push(Errors::kListFile);
    return;
  }
  SetSequence(PatchSequence::DownloadFinished);
}

void PatchPhaseControl::PollDownloadFinished() {
  currentDownload_ = nullptr;
  if (download_) {
    if (download_->IsBusy()) {
      download_->RequestStop();
      return;
    }
    download_.reset();
  }
  peerClient_.reset();
  if (deleteRequest_) {
    if (!PollPortMappingRemoval()) return;
  } else if (mappedPort_ != 0) {
    deleteRequest_ = services_.StartDeletePortMapping(mappedPort_);
    if (deleteRequest_) return;
    // The gateway drops the mapping when its lease ends; the external port
    // file stays, so the next run tries again.
    std::fprintf(stderr, "patch: removing the mapping of port %u could not start\n",
                 static_cast<unsigned>(mappedPort_));
    mappedPort_ = 0;
    ErrorStack::Clear();
  }
  if (TakeCancellation()) {
    Abort();
  } else {
    StartInstall();
  }
}

void PatchPhaseControl::StartInstall() {
  PatchRepositoryWork& repository = Repository();
  if (!settings_.installSwitch) {
    if (GetPatchHooks().repository.Invoke(repository, IsGameRepository())) {
      Abort();
    } else {
      ErrorStack::Push(Errors::kRepositoryHookRefused);
    }
    return;
  }
  const Utf8String& versionPath = repository.GetVersionFilePath();
  if (!CreateUpdateMarker(versionPath) && !UpdateMarkerExists(versionPath)) {
    ErrorStack::Push(Errors::kMarkerCreate);
    return;
  }
  ErrorStack::Clear();
  auto job = std::make_unique<InstallJob>();
  job->list = repository.GetInstallList();
  job->listText = Repository::PatchListText(job->list);
  job->listPath = repository.GetListFilePath();
  job->versionPath = versionPath;
  job->allowedFolders = {repository.GetStorePath(), repository.GetDownloadDirectory()};
  installJob_ = std::move(job);
  installResultTaken_ = false;
  markerTries_ = 0;
  PatchInstallStage& installer = services_.GetInstaller();
  installer.SetListener(this);
  repository.currentInstallIndex = 0;
  if (installer.Start(repository.GetName(), installJob_->list, repository.GetVersionInfo().patchType,
                      repository.GetInstallDirectory())) {
    SetSequence(PatchSequence::Install);
  } else {
    ErrorStack::Push(Errors::kInstallStart);
  }
}

void PatchPhaseControl::PollInstall() {
  if (!settings_.installSwitch) return;
  PatchInstallStage& installer = services_.GetInstaller();
  PatchRepositoryWork& repository = Repository();
  if (!installResultTaken_) {
    if (installer.IsBusy()) {
      if (MoveRequestedToCancelled()) {
        installer.RequestStop();
        return;
      }
      if (cancel_.load() == kCancelled) return;
      float check = 0.0f;
      float apply = 0.0f;
      installer.GetProgress(check, apply);
      const std::int32_t index = repository.currentInstallIndex;
      const auto& list = repository.GetInstallList();
      static const PatchInstallContext kNoFile;
      const PatchInstallContext& context = index >= 0 && static_cast<std::size_t>(index) < list.size()
                                               ? list[static_cast<std::size_t>(index)]
                                               : kNoFile;
      onInstallProgress.Invoke(context, static_cast<std::uint32_t>(index), installer.GetStatus(), check,
                               apply);
      return;
    }
    if (TakeCancellation()) {
      Abort();
      return;
    }
    bool success = false;
    if (!installer.GetResult(success)) {
      ErrorStack::Push(Errors::kInstallFetch);
      return;
    }
    if (!success) {
      ErrorStack::Push(Errors::kInstallFailed);
      return;
    }
    installResultTaken_ = true;
    markerTries_ = 0;
  }
  // A marker held open by another program is tried again on later ticks
  // instead of waiting here on the main thread.
  switch (services_.RemoveMarker(repository.GetVersionFilePath())) {
    case MarkerRemoval::kRemoved:
      break;
    case MarkerRemoval::kMissing:
      installResultTaken_ = false;
      ErrorStack::Push(Errors::kMarkerRemove);
      return;
    case MarkerRemoval::kStillThere:
      ErrorStack::Clear();
      if (++markerTries_ < kMarkerRemovalTries) return;
      installResultTaken_ = false;
      ErrorStack::Push(Errors::kMarkerRemove);
      return;
  }
  installResultTaken_ = false;
  ErrorStack::Clear();
  if (IsBootRepository()) {
    if (GetPatchHooks().bootRepository.Invoke()) {
      Abort();
    } else {
      ErrorStack::Push(Errors::kBootHookRefused);
    }
  } else {
    NextRepository();
  }
}

void PatchPhaseControl::NextRepository() {
  ++current_;
  if (current_ < repositories_.size()) {
    StartVersionCheck();
    return;
  }
  current_ = repositories_.size() - 1;
  if (GetPatchHooks().end.Invoke()) {
    Abort();
  } else {
    ErrorStack::Push(Errors::kEndHookRefused);
  }
}

void PatchPhaseControl::OnDownloadFileChanged(const Utf8String& /*repository*/,
                                              const PatchDownloadContext& /*context*/, std::uint32_t index) {
  PostReport(WorkerReport::kDownloadIndex, index);
}

bool PatchPhaseControl::OnDownloadFileFailed(const Utf8String& /*repository*/,
                                             const PatchDownloadContext& /*context*/,
                                             std::uint32_t /*index*/) {
  return false;
}

void PatchPhaseControl::OnInstallFileChanged(const Utf8String& /*repository*/,
                                             const PatchInstallContext& /*context*/, std::uint32_t index,
                                             std::uint32_t /*entries*/) {
  PostReport(WorkerReport::kInstallIndex, index);
}

bool PatchPhaseControl::OnPatchInstalled(const Utf8String& /*repository*/, const PatchInstallContext& context,
                                         std::uint32_t index, bool success) {
  if (!success) return ErrorStack::GetLast() == Errors::kInstallEntryPending;
  // The job is fixed while the installer runs: this worker only reads it and
  // writes the repository's files, which the main thread leaves alone until
  // the installer has stopped.
  const InstallJob& job = *installJob_;
  bool written = job.listText.WriteRemaining(job.listPath, index);
  written = WriteVersionFile(job.versionPath, Utf8String(context.version)) && written;
  if (!DeleteInstalledPatchFiles(job.list, index, job.allowedFolders)) {
    std::fprintf(stderr, "patch: not every installed patch file up to %u could be deleted\n", index);
  }
  return written;
}

}  // namespace Application::Main::Menu::Bootup::Patch
