#include "Application/Main/Menu/Bootup/Patch/PatchPeerDownload.h"

#include <mutex>

#include "Component/source/Patch/PatchTorrentDownload.h"
#include "Component/source/Torrent/PeerIdentity.h"

namespace Application::Main::Menu::Bootup::Patch {

using Component::Patch::PatchDownloadContext;
using Component::Patch::PatchDownloadStatus;
using Component::Patch::PatchInstallContext;
using Component::Patch::PatchTorrentDownload;
using Component::Torrent::TorrentClient;

namespace {

// The download stage over one client; the stage's listeners run on its
// worker and on the client's thread, so the control's listener is swapped
// and called under a lock.
class TorrentDownloadStage final : public PatchDownloadStage {
 public:
  explicit TorrentDownloadStage(TorrentClient& client) : download_(client) {
    download_.OnPatchBegin.Set(this, &TorrentDownloadStage::ForwardBegin);
    download_.OnPatchError.Set(this, &TorrentDownloadStage::ForwardError);
  }
  ~TorrentDownloadStage() override {
    SetListener(nullptr);
    if (download_.IsBusy()) download_.Cancel(false);
  }

  void SetListener(PatchDownloadListener* listener) override {
    const std::lock_guard<std::mutex> lock(lock_);
    listener_ = listener;
  }
  bool Start(const Utf8String& repository, const std::vector<PatchDownloadContext>& files,
             const Utf8String& folder) override {
    return download_.Start(repository, files, folder, true);
  }
  bool IsBusy() const override { return download_.IsBusy(); }
  void RequestStop() override { download_.Cancel(true); }
  void GetProgress(PatchDownloadStatus& status, float& percent,
                   PatchDownloadStatistics& statistics) override {
    Component::Torrent::TaskStatusInfo snapshot;
    download_.GetTaskStatus(status, percent, snapshot);
    statistics = MakeDownloadStatistics(snapshot);
  }
  bool GetResult(bool& success, std::vector<PatchInstallContext>& installs) override {
    return download_.GetResult(success, installs);
  }

 private:
  void ForwardBegin(const Utf8String& repository, const PatchDownloadContext& patch, unsigned int index) {
    const std::lock_guard<std::mutex> lock(lock_);
    if (listener_ != nullptr) listener_->OnDownloadFileChanged(repository, patch, index);
  }
  bool ForwardError(const Utf8String& repository, const PatchDownloadContext& patch, unsigned int index) {
    const std::lock_guard<std::mutex> lock(lock_);
    return listener_ != nullptr && listener_->OnDownloadFileFailed(repository, patch, index);
  }

  std::mutex lock_;
  PatchDownloadListener* listener_ = nullptr;
  // Last: destroyed first, so no listener runs into the members above.
  PatchTorrentDownload download_;
};

}  // namespace

TorrentPeerClient::~TorrentPeerClient() {
  TorrentClient::Destroy(client_);
}

Component::Torrent::TorrentClientConfig MakeTorrentClientConfig(
    const PatchPeerClientSettings& settings, const Component::Torrent::TorrentId& peerId,
    std::uint32_t announceKey, const std::string& listenHost,
    const Component::Torrent::LocalAddressSource& addresses, const Component::Torrent::MachineFacts& facts) {
  Component::Torrent::TorrentClientConfig config;
  config.listenHost = listenHost;
  config.firstPort = settings.firstPort;
  config.lastPort = settings.lastPort;
  config.peerId = &peerId;
  config.maxConnections = settings.connectionLimit;
  config.announceKey = announceKey;
  config.optionFlags = settings.clientOption;
  config.protocolName = settings.clientName != nullptr ? settings.clientName : "";
  config.localAddresses = &addresses;
  config.machineFacts = &facts;
  return config;
}

PatchDownloadStatistics MakeDownloadStatistics(const Component::Torrent::TaskStatusInfo& snapshot) {
  PatchDownloadStatistics statistics;
  statistics.downloadRate = snapshot.downloadRate;
  statistics.uploadRate = snapshot.uploadRate;
  statistics.localConnections = snapshot.outgoingPeers;
  statistics.remoteConnections = snapshot.incomingPeers;
  return statistics;
}

TorrentPeerDownloadMaker::TorrentPeerDownloadMaker()
    : addresses_(&EnumerateInterfaceAddresses),
      ownFacts_(std::make_unique<Component::Torrent::LocalMachineFacts>()),
      facts_(ownFacts_.get()) {}

TorrentPeerDownloadMaker::TorrentPeerDownloadMaker(AddressEnumeration addresses,
                                                   const Component::Torrent::MachineFacts* facts)
    : addresses_(std::move(addresses)),
      ownFacts_(facts == nullptr ? std::make_unique<Component::Torrent::LocalMachineFacts>() : nullptr),
      facts_(facts != nullptr ? facts : ownFacts_.get()) {}

TorrentPeerDownloadMaker::~TorrentPeerDownloadMaker() = default;

std::unique_ptr<PatchPeerClient> TorrentPeerDownloadMaker::CreatePeerClient(
    const PatchPeerClientSettings& settings, Yorb::Http::HttpClient& http, PeerClientFailure& failure) {
  std::uint32_t announceKey = 0;
  if (!Component::Torrent::MakeAnnounceKey(settings.announceKeySalt.GetBuffer(), *facts_, announceKey)) {
    failure = PeerClientFailure::kAnnounceKey;
    return nullptr;
  }
  Component::Torrent::TorrentId peerId;
  if (settings.clientCode == nullptr || settings.clientVersion == nullptr ||
      !Component::Torrent::MakePeerId(settings.clientCode, settings.clientVersion,
                                      settings.peerIdSalt.GetBuffer(), *facts_, peerId)) {
    failure = PeerClientFailure::kPeerId;
    return nullptr;
  }
  const Component::Torrent::TorrentClientConfig config =
      MakeTorrentClientConfig(settings, peerId, announceKey, listenHost_, addresses_, *facts_);
  TorrentClient* client = TorrentClient::Create(config, &http);
  if (client == nullptr) {
    failure = PeerClientFailure::kClient;
    return nullptr;
  }
  failure = PeerClientFailure::kNone;
  return std::make_unique<TorrentPeerClient>(client);
}

std::unique_ptr<PatchDownloadStage> TorrentPeerDownloadMaker::CreateDownload(PatchPeerClient& client) {
  auto* torrent = dynamic_cast<TorrentPeerClient*>(&client);
  if (torrent == nullptr) return nullptr;
  return std::make_unique<TorrentDownloadStage>(torrent->Get());
}

}  // namespace Application::Main::Menu::Bootup::Patch
