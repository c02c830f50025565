#pragma once

// Pieces of the download-stage tests: torrent clients on loopback as the
// patch phase opens them, a recorder of the stage's listeners and an owner
// loop that polls the stage and keeps its progress figures.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Patch/PatchDownload.h"
#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/TorrentId.h"
#include "yorb/Http/HttpClient.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch::DownloadTest {

// A port that was free a moment ago, with room for a few after it.
inline std::uint16_t FreePort() {
  const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(handle);
  return port;
}

// A client as the patch phase opens one: the patch protocol name, its own
// peer id, listening on loopback (or not at all).
class ClientHolder {
 public:
  ClientHolder(Yorb::Http::HttpClient* http, char tag, bool listen) {
    std::string id = "-YB0001-patchpeer00";
    id += tag;
    const Torrent::TorrentId peerId(id);
    Torrent::TorrentClientConfig config;
    config.listenHost = "127.0.0.1";
    config.firstPort = FreePort();
    config.lastPort = static_cast<std::uint16_t>(config.firstPort + 20);
    config.peerId = &peerId;
    config.announceKey = 0x5eed0000u + static_cast<std::uint32_t>(tag);
    config.protocolName = GetPatchProtocolName();
    if (!listen) config.p2pFlags = Torrent::TorrentClient::kP2pNoServer;
    client_ = Torrent::TorrentClient::Create(config, http);
  }
  ~ClientHolder() { Torrent::TorrentClient::Destroy(client_); }
  ClientHolder(const ClientHolder&) = delete;
  ClientHolder& operator=(const ClientHolder&) = delete;
  Torrent::TorrentClient* Get() const { return client_; }

 private:
  Torrent::TorrentClient* client_ = nullptr;
};

// Keeps what the stage's listeners were told, from whichever thread. It is
// made before the stage and attached to it, so that it outlives the stage's
// last notification.
class StageRecorder {
 public:
  void Attach(PatchDownloadBase& stage) {
    stage.OnStatusChanged.Set(this, &StageRecorder::StatusChanged);
    stage.OnPatchBegin.Set(this, &StageRecorder::PatchBegin);
    stage.OnPatchError.Set(this, &StageRecorder::PatchError);
  }

  void StatusChanged(const Yorb::Misc::Utf8String&, PatchDownloadStatus from, PatchDownloadStatus to) {
    std::lock_guard<std::mutex> lock(mutex_);
    changes_.emplace_back(static_cast<int>(from), static_cast<int>(to));
  }
  void PatchBegin(const Yorb::Misc::Utf8String& name, const PatchDownloadContext& patch, unsigned int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    begins_.push_back(std::string(name.GetBuffer()) + ":" + patch.name.GetBuffer() + ":" +
                      std::to_string(index));
  }
  bool PatchError(const Yorb::Misc::Utf8String&, const PatchDownloadContext&, unsigned int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(index);
    return goOnAfterError_;
  }

  void SetGoOnAfterError(bool goOn) {
    std::lock_guard<std::mutex> lock(mutex_);
    goOnAfterError_ = goOn;
  }
  std::vector<std::pair<int, int>> Changes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return changes_;
  }
  // The statuses in the order they were entered.
  std::vector<int> Entered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> entered;
    for (const auto& change : changes_) entered.push_back(change.second);
    return entered;
  }
  std::vector<std::string> Begins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return begins_;
  }
  std::size_t ErrorCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, int>> changes_;
  std::vector<std::string> begins_;
  std::vector<unsigned int> errors_;
  bool goOnAfterError_ = false;
};

// What the owner saw while it polled.
struct Polled {
  bool ended = false;
  bool monotone = true;
  float lastPercent = 0.0f;
  std::uint64_t lastBytes = 0;
  std::uint64_t samples = 0;
};

// Polls the stage every 2 ms until it is no longer busy or the limit passes,
// as the patch phase does every tick; `during` runs each round.
template <class During>
Polled PollUntilDone(const PatchDownloadInterface& stage, std::chrono::milliseconds limit, During during) {
  Polled polled;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    PatchDownloadStatus status = PatchDownloadStatus::kIdle;
    float percent = 0.0f;
    std::uint64_t bytes = 0;
    std::uint64_t rate = 0;
    stage.GetProgress(status, percent, bytes, rate);
    if (percent < polled.lastPercent) polled.monotone = false;
    polled.lastPercent = percent;
    if (status == PatchDownloadStatus::kCheckingData || status == PatchDownloadStatus::kDownloading) {
      if (bytes < polled.lastBytes) polled.monotone = false;
      polled.lastBytes = bytes;
    }
    ++polled.samples;
    if (!stage.IsBusy()) {
      polled.ended = true;
      return polled;
    }
    during();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  polled.ended = !stage.IsBusy();
  return polled;
}

inline Polled PollUntilDone(const PatchDownloadInterface& stage, std::chrono::milliseconds limit) {
  return PollUntilDone(stage, limit, [] {});
}

}  // namespace Component::Patch::DownloadTest
