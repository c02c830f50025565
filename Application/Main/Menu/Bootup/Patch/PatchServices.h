#pragma once

// What the patch phase control drives, as narrow faces: the program's
// implementations sit over the patch client, the HTTP client and the UPnP
// workers (PatchProgramServices.h); tests give doubles on a scripted
// timeline. Every face is used from the main thread only; the listeners of
// the download and the installation run on their workers' threads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"
#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Patch/PatchDownload.h"
#include "Component/source/Patch/PatchInstall.h"
#include "Component/source/Patch/VersionCheck.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Menu::Bootup::Patch {

using Yorb::Misc::Utf8String;
// The repository's names, used here as the control's own.
using Repository::CreateUpdateMarker;
using Repository::DeleteInstalledPatchFiles;
using Repository::IsPathInsideFolder;
using Repository::kErrorVersionFileEmpty;
using Repository::kErrorVersionFileOpen;
using Repository::kMarkerRemovalTries;
using Repository::kSchemeHttp;
using Repository::kSchemePeerToPeer;
using Repository::MakeUpdateMarkerPath;
using Repository::MarkerRemoval;
using Repository::PatchRepositoryWork;
using Repository::PatchVersionInfo;
using Repository::ReadPatchList;
using Repository::RemoveUpdateMarker;
using Repository::UpdateMarkerExists;
using Repository::WriteRemainingPatchList;
using Repository::WriteVersionFile;

class PatchVersionCheckStage {
 public:
  virtual ~PatchVersionCheckStage() = default;
  virtual bool Start(const Utf8String& host, const Utf8String& port, const Utf8String& repository,
                     const Utf8String& version, const Utf8String& folder) = 0;
  virtual bool IsBusy() const = 0;
  // Never waits: the next poll looks again.
  virtual void RequestStop() = 0;
  virtual bool GetResult(std::uint32_t& code, Component::Patch::VersionCheckResult& result) = 0;
};

struct PatchDownloadStatistics {
  std::uint64_t downloadRate = 0;  // bytes a second
  std::uint64_t uploadRate = 0;
  std::uint32_t localConnections = 0;
  std::uint32_t remoteConnections = 0;
};

// Hears a download on its worker's thread.
class PatchDownloadListener {
 public:
  virtual ~PatchDownloadListener() = default;
  virtual void OnDownloadFileChanged(const Utf8String& repository,
                                     const Component::Patch::PatchDownloadContext&, std::uint32_t index) = 0;
  virtual bool OnDownloadFileFailed(const Utf8String& repository,
                                    const Component::Patch::PatchDownloadContext&, std::uint32_t index) = 0;
};

class PatchDownloadStage {
 public:
  virtual ~PatchDownloadStage() = default;
  virtual void SetListener(PatchDownloadListener* listener) = 0;
  virtual bool Start(const Utf8String& repository,
                     const std::vector<Component::Patch::PatchDownloadContext>& files,
                     const Utf8String& folder) = 0;
  virtual bool IsBusy() const = 0;
  virtual void RequestStop() = 0;
  virtual void GetProgress(Component::Patch::PatchDownloadStatus& status, float& percent,
                           PatchDownloadStatistics& statistics) = 0;
  virtual bool GetResult(bool& success, std::vector<Component::Patch::PatchInstallContext>& installs) = 0;
};

// Hears an installation on its worker's thread.
class PatchInstallListener {
 public:
  virtual ~PatchInstallListener() = default;
  virtual void OnInstallFileChanged(const Utf8String& repository,
                                    const Component::Patch::PatchInstallContext&, std::uint32_t index,
                                    std::uint32_t entries) = 0;
  // False stops the installation.
  virtual bool OnPatchInstalled(const Utf8String& repository, const Component::Patch::PatchInstallContext&,
                                std::uint32_t index, bool success) = 0;
};

class PatchInstallStage {
 public:
  virtual ~PatchInstallStage() = default;
  virtual void SetListener(PatchInstallListener* listener) = 0;
  virtual bool Start(const Utf8String& repository,
                     const std::vector<Component::Patch::PatchInstallContext>& files, std::int32_t patchType,
                     const Utf8String& root) = 0;
  virtual bool IsBusy() const = 0;
  virtual void RequestStop() = 0;
  virtual Component::Patch::PatchInstallStatus GetStatus() const = 0;
  virtual void GetProgress(float& checkPercent, float& applyPercent) const = 0;
  virtual bool GetResult(bool& success) = 0;
};

// One outstanding add or delete of a port mapping.
class PortMappingRequest {
 public:
  virtual ~PortMappingRequest() = default;
  virtual bool IsBusy() const = 0;
  // False when no answer can be fetched; else true with the outcome (a
  // failure's codes on the caller's stack).
  virtual bool GetResult(bool& succeeded) = 0;
};

// The peer-to-peer client of one repository's download.
class PatchPeerClient {
 public:
  virtual ~PatchPeerClient() = default;
};

struct PatchPeerClientSettings {
  Utf8String announceKeySalt;
  Utf8String peerIdSalt;
  const char* clientCode = "YB";
  const char* clientVersion = "0001";
  std::uint16_t firstPort = 0;
  std::uint16_t lastPort = 0;
  std::uint32_t connectionLimit = 256;
  std::uint32_t clientOption = 1;
  const char* clientName = "YorbPatchSystem v01";
};

enum class PeerClientFailure { kNone, kAnnounceKey, kPeerId, kClient };

class PatchServices {
 public:
  virtual ~PatchServices() = default;
  // Lets the HTTP client deliver its finished events (each poll).
  virtual void ServiceHttp() = 0;
  virtual void CancelHttpRequests() = 0;
  virtual std::unique_ptr<PatchVersionCheckStage> CreateVersionCheck() = 0;
  // Null with the failing step named.
  virtual std::unique_ptr<PatchPeerClient> CreatePeerClient(const PatchPeerClientSettings& settings,
                                                            PeerClientFailure& failure) = 0;
  virtual std::unique_ptr<PatchDownloadStage> CreateDownload(PatchPeerClient& client) = 0;
  virtual PatchInstallStage& GetInstaller() = 0;
  // Started requests; null (with codes) when the start failed.
  virtual std::unique_ptr<PortMappingRequest> StartAddPortMapping(std::uint16_t externalPort,
                                                                  std::uint16_t internalPort,
                                                                  const Utf8String& description) = 0;
  virtual std::unique_ptr<PortMappingRequest> StartDeletePortMapping(std::uint16_t externalPort) = 0;
  // This host's IPv4 addresses as dotted texts, in the interfaces' order.
  virtual std::vector<std::string> EnumerateLocalAddresses() = 0;
  virtual bool GetClusterSize(const Utf8String& folder, std::uint32_t& bytes) = 0;
  virtual bool GetFreeSpace(const Utf8String& folder, std::uint64_t& bytes) = 0;
  // One try at removing a repository's update marker (tests hold it).
  virtual MarkerRemoval RemoveMarker(const Utf8String& versionPath) {
    return RemoveUpdateMarker(versionPath);
  }
};

}  // namespace Application::Main::Menu::Bootup::Patch
