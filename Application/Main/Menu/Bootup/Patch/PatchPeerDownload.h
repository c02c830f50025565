#pragma once

// The peer-to-peer download of the patch phase over the program's own
// torrent client: one client per repository's download, made from the
// phase's settings, and the download stage over it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Menu/Bootup/Patch/PatchProgramServices.h"
#include "Component/source/Torrent/Client/LocalAddressSource.h"
#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Client/TorrentTaskRecords.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent {
class MachineFacts;
}

namespace Application::Main::Menu::Bootup::Patch {

using AddressEnumeration = std::function<std::vector<std::string>()>;

// The torrent client's view of this host's addresses, fed by the phase's
// own enumeration (getifaddrs in the program).
class EnumeratedLocalAddresses final : public Component::Torrent::LocalAddressSource {
 public:
  explicit EnumeratedLocalAddresses(AddressEnumeration enumerate) : enumerate_(std::move(enumerate)) {}
  std::vector<std::string> EnumerateLocalAddresses() const override {
    return enumerate_ ? enumerate_() : std::vector<std::string>{};
  }

 private:
  AddressEnumeration enumerate_;
};

// One repository's torrent client; destroyed (closed) with this object.
class TorrentPeerClient final : public PatchPeerClient {
 public:
  explicit TorrentPeerClient(Component::Torrent::TorrentClient* client) : client_(client) {}
  ~TorrentPeerClient() override;
  TorrentPeerClient(const TorrentPeerClient&) = delete;
  TorrentPeerClient& operator=(const TorrentPeerClient&) = delete;
  Component::Torrent::TorrentClient& Get() const { return *client_; }

 private:
  Component::Torrent::TorrentClient* client_;
};

// The client's configuration from the phase's settings, with the peer id
// and announce key already derived from their salts. The id and the
// address source are pointed to and must outlive the client's creation.
Component::Torrent::TorrentClientConfig MakeTorrentClientConfig(
    const PatchPeerClientSettings& settings, const Component::Torrent::TorrentId& peerId,
    std::uint32_t announceKey, const std::string& listenHost,
    const Component::Torrent::LocalAddressSource& addresses, const Component::Torrent::MachineFacts& facts);

// The screen's figures from the current task's snapshot: connections this
// host opened are local, those peers opened to it remote.
PatchDownloadStatistics MakeDownloadStatistics(const Component::Torrent::TaskStatusInfo& snapshot);

// Makes each repository's torrent client and the download over it.
class TorrentPeerDownloadMaker final : public PeerDownloadMaker {
 public:
  // The interfaces' addresses and this machine's facts.
  TorrentPeerDownloadMaker();
  // Tests: their own addresses and machine; `facts` must outlive the maker.
  TorrentPeerDownloadMaker(AddressEnumeration addresses, const Component::Torrent::MachineFacts* facts);
  ~TorrentPeerDownloadMaker() override;

  // The address the client listens on; empty (the default): every address.
  // A host not among the enumerated addresses makes the client fail.
  void SetListenHost(std::string host) { listenHost_ = std::move(host); }

  std::unique_ptr<PatchPeerClient> CreatePeerClient(const PatchPeerClientSettings& settings,
                                                    Yorb::Http::HttpClient& http,
                                                    PeerClientFailure& failure) override;
  std::unique_ptr<PatchDownloadStage> CreateDownload(PatchPeerClient& client) override;

 private:
  EnumeratedLocalAddresses addresses_;
  std::unique_ptr<Component::Torrent::MachineFacts> ownFacts_;
  const Component::Torrent::MachineFacts* facts_;
  std::string listenHost_;
};

}  // namespace Application::Main::Menu::Bootup::Patch
