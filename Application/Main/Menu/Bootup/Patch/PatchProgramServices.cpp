#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>

#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "Component/source/Patch/VersionCheck.h"
#include "yorb/File/LocalDir.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Upnp/PortMapping.h"

namespace Application::Main::Menu::Bootup::Patch {

using Component::Patch::PatchInstallContext;

namespace {

class ProgramVersionCheck final : public PatchVersionCheckStage {
 public:
  ProgramVersionCheck(Yorb::Http::HttpClient& http, const Yorb::Crypt::Cert* certificate)
      : check_(http), certificate_(certificate) {}
  bool Start(const Utf8String& host, const Utf8String& port, const Utf8String& repository,
             const Utf8String& version, const Utf8String& folder) override {
    return check_.Start(host.GetBuffer(), port.GetBuffer(), repository, version.GetBuffer(), folder,
                        certificate_, true);
  }
  bool IsBusy() const override { return check_.IsBusy(); }
  void RequestStop() override { check_.Cancel(true); }
  bool GetResult(std::uint32_t& code, Component::Patch::VersionCheckResult& result) override {
    return check_.GetResult(code, result);
  }

 private:
  Component::Patch::VersionCheck check_;
  const Yorb::Crypt::Cert* certificate_;
};

template <class Request>
class ProgramPortMapping final : public PortMappingRequest {
 public:
  Request request;
  bool IsBusy() const override { return request.IsRunning(); }
  bool GetResult(bool& succeeded) override { return request.GetResult(succeeded); }
};

}  // namespace

// Binds the installer's listener slots and forwards them to the control;
// the listener is swapped under a lock, as the worker may be calling it.
class PatchProgramServices::Installer final : public PatchInstallStage {
 public:
  Installer() {
    install_.OnPatchHeader.Set(this, &Installer::ForwardHeader);
    install_.OnPatchApplied.Set(this, &Installer::ForwardApplied);
  }
  ~Installer() override {
    if (install_.IsBusy()) install_.Cancel(false);
  }
  void SetListener(PatchInstallListener* listener) override {
    const std::lock_guard<std::mutex> lock(lock_);
    listener_ = listener;
  }
  bool Start(const Utf8String& repository, const std::vector<PatchInstallContext>& files,
             std::int32_t patchType, const Utf8String& root) override {
    return install_.Start(repository, files, patchType, root, true);
  }
  bool IsBusy() const override { return install_.IsBusy(); }
  void RequestStop() override { install_.Cancel(true); }
  Component::Patch::PatchInstallStatus GetStatus() const override { return install_.GetStatus(); }
  void GetProgress(float& check, float& apply) const override { install_.GetProgress(check, apply); }
  bool GetResult(bool& success) override { return install_.GetResult(success); }

 private:
  void ForwardHeader(const Utf8String& repository, const PatchInstallContext& context, unsigned int index,
                     unsigned int entries) {
    const std::lock_guard<std::mutex> lock(lock_);
    if (listener_ != nullptr) listener_->OnInstallFileChanged(repository, context, index, entries);
  }
  bool ForwardApplied(const Utf8String& repository, const PatchInstallContext& context, unsigned int index,
                      bool success) {
    const std::lock_guard<std::mutex> lock(lock_);
    return listener_ != nullptr && listener_->OnPatchInstalled(repository, context, index, success);
  }

  Component::Patch::PatchInstall install_;
  std::mutex lock_;
  PatchInstallListener* listener_ = nullptr;
};

PatchProgramServices::PatchProgramServices(const Yorb::Crypt::Cert* certificate, PeerDownloadMaker* downloads)
    : certificate_(certificate), downloads_(downloads), installer_(std::make_unique<Installer>()) {
  Yorb::Http::HttpClient::Settings settings;
  settings.userAgent = PatchPhaseControl::kUserAgent;
  if (!http_.Open(settings)) std::fprintf(stderr, "patch: the HTTP client could not be opened\n");
}

PatchProgramServices::PatchProgramServices(const Yorb::Crypt::Cert* certificate,
                                           std::unique_ptr<PeerDownloadMaker> downloads)
    : PatchProgramServices(certificate, downloads.get()) {
  ownedDownloads_ = std::move(downloads);
}

PatchProgramServices::~PatchProgramServices() = default;

void PatchProgramServices::ServiceHttp() {
  http_.Update();
}

void PatchProgramServices::CancelHttpRequests() {
  // Every request belongs to a stage, which cancels its own when stopped.
}

std::unique_ptr<PatchVersionCheckStage> PatchProgramServices::CreateVersionCheck() {
  return std::make_unique<ProgramVersionCheck>(http_, certificate_);
}

std::unique_ptr<PatchPeerClient> PatchProgramServices::CreatePeerClient(
    const PatchPeerClientSettings& settings, PeerClientFailure& failure) {
  if (downloads_ == nullptr) {
    static bool said = false;
    if (!said) std::fprintf(stderr, "patch: no peer-to-peer download is built into this program\n");
    said = true;
    failure = PeerClientFailure::kClient;
    return nullptr;
  }
  return downloads_->CreatePeerClient(settings, http_, failure);
}

std::unique_ptr<PatchDownloadStage> PatchProgramServices::CreateDownload(PatchPeerClient& client) {
  return downloads_ != nullptr ? downloads_->CreateDownload(client) : nullptr;
}

PatchInstallStage& PatchProgramServices::GetInstaller() {
  return *installer_;
}

std::unique_ptr<PortMappingRequest> PatchProgramServices::StartAddPortMapping(std::uint16_t externalPort,
                                                                              std::uint16_t internalPort,
                                                                              const Utf8String& description) {
  auto mapping = std::make_unique<ProgramPortMapping<Yorb::Upnp::AddPortMapping>>();
  if (addresses_) mapping->request.GetImpl().SetLocalAddressSource(addresses_);
  if (!mapping->request.Start(externalPort, Yorb::Upnp::kProtocolTcp, internalPort, nullptr, description,
                              true)) {
    return nullptr;
  }
  return mapping;
}

std::unique_ptr<PortMappingRequest> PatchProgramServices::StartDeletePortMapping(std::uint16_t externalPort) {
  auto mapping = std::make_unique<ProgramPortMapping<Yorb::Upnp::DeletePortMapping>>();
  if (addresses_) mapping->request.GetImpl().SetLocalAddressSource(addresses_);
  if (!mapping->request.Start(externalPort, Yorb::Upnp::kProtocolTcp, true)) return nullptr;
  return mapping;
}

std::vector<std::string> PatchProgramServices::EnumerateLocalAddresses() {
  return EnumerateInterfaceAddresses();
}

bool PatchProgramServices::GetClusterSize(const Utf8String& folder, std::uint32_t& bytes) {
  return Yorb::File::LocalDir::GetClusterSize(folder, bytes);
}

bool PatchProgramServices::GetFreeSpace(const Utf8String& folder, std::uint64_t& bytes) {
  return Yorb::File::LocalDir::GetFreeSpace(folder, bytes);
}

std::vector<std::string> EnumerateInterfaceAddresses() {
  std::vector<std::string> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) addresses.emplace_back(text);
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace Application::Main::Menu::Bootup::Patch
