#pragma once

// The program's patch services: the version check and the installation of
// the patch client, UPnP port mapping through the gateway, the host's
// interface addresses (getifaddrs) and the volume figures (statvfs), over one
// HTTP client opened with the patch client's user agent and no proxy.

#include <functional>
#include <memory>
#include <mutex>

#include "Application/Main/Menu/Bootup/Patch/PatchServices.h"
#include "Component/source/Patch/PatchInstall.h"
#include "yorb/Http/HttpClient.h"

namespace Yorb::Crypt {
class Cert;
}

namespace Application::Main::Menu::Bootup::Patch {

// Makes the peer-to-peer download of a repository (the program's is
// TorrentPeerDownloadMaker); services given none say once that none is built
// and the download fails to start.
class PeerDownloadMaker {
 public:
  virtual ~PeerDownloadMaker() = default;
  virtual std::unique_ptr<PatchPeerClient> CreatePeerClient(const PatchPeerClientSettings& settings,
                                                            Yorb::Http::HttpClient& http,
                                                            PeerClientFailure& failure) = 0;
  virtual std::unique_ptr<PatchDownloadStage> CreateDownload(PatchPeerClient& client) = 0;
};

class PatchProgramServices final : public PatchServices {
 public:
  // The certificate verifies the version check's signatures and must outlive
  // these services; `downloads` may be null.
  PatchProgramServices(const Yorb::Crypt::Cert* certificate, PeerDownloadMaker* downloads);
  // The same, owning the download maker.
  PatchProgramServices(const Yorb::Crypt::Cert* certificate, std::unique_ptr<PeerDownloadMaker> downloads);
  ~PatchProgramServices() override;

  void ServiceHttp() override;
  void CancelHttpRequests() override;
  std::unique_ptr<PatchVersionCheckStage> CreateVersionCheck() override;
  std::unique_ptr<PatchPeerClient> CreatePeerClient(const PatchPeerClientSettings& settings,
                                                    PeerClientFailure& failure) override;
  std::unique_ptr<PatchDownloadStage> CreateDownload(PatchPeerClient& client) override;
  PatchInstallStage& GetInstaller() override;
  std::unique_ptr<PortMappingRequest> StartAddPortMapping(std::uint16_t externalPort,
                                                          std::uint16_t internalPort,
                                                          const Utf8String& description) override;
  std::unique_ptr<PortMappingRequest> StartDeletePortMapping(std::uint16_t externalPort) override;
  std::vector<std::string> EnumerateLocalAddresses() override;
  bool GetClusterSize(const Utf8String& folder, std::uint32_t& bytes) override;
  bool GetFreeSpace(const Utf8String& folder, std::uint64_t& bytes) override;

  Yorb::Http::HttpClient& GetHttpClient() { return http_; }
  // The host's addresses in place of the interfaces' (tests whose namespace
  // holds the router's address too): the port's choice and the mapping
  // workers' internal client both take them.
  void SetLocalAddressSource(std::function<std::vector<std::string>()> source) {
    addresses_ = std::move(source);
  }

 private:
  class Installer;

  Yorb::Http::HttpClient http_;
  const Yorb::Crypt::Cert* certificate_;
  std::unique_ptr<PeerDownloadMaker> ownedDownloads_;
  PeerDownloadMaker* downloads_;
  std::unique_ptr<Installer> installer_;
  std::function<std::vector<std::string>()> addresses_;
};

// The machine's IPv4 interface addresses, loopback left out, in the order
// getifaddrs lists them.
std::vector<std::string> EnumerateInterfaceAddresses();

}  // namespace Application::Main::Menu::Bootup::Patch
