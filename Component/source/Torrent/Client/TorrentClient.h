#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/Client/LocalAddressSource.h"
#include "Component/source/Torrent/Client/TorrentTaskRecords.h"
#include "Component/source/Torrent/HostPort.h"
#include "Component/source/Torrent/Peer/TorrentPeer.h"
#include "Component/source/Torrent/PieceIoThread.h"
#include "Component/source/Torrent/TorrentId.h"
#include "yorb/Misc/Function.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/Thread.h"

namespace Yorb::Http {
class HttpClient;
}
namespace Yorb::Socket {
class Socket;
class SocketContext;
}  // namespace Yorb::Socket

namespace Component::Torrent {

class MachineFacts;
class PieceIoJob;
class TorrentTask;

struct TorrentClientConfig {
  // Local IPv4 address text to listen on; empty: every address.
  std::string listenHost;
  std::uint16_t firstPort = 6881;
  std::uint16_t lastPort = 6881;
  // Null: made from the machine with the client's salt.
  const TorrentId* peerId = nullptr;
  std::uint32_t maxConnections = 256;
  // Bytes per second over every started task; 0: none.
  std::uint64_t downloadLimit = 0;
  std::uint64_t uploadLimit = 0;
  std::uint32_t blockCacheBudget = 0;
  // Announced to trackers; 0: the listening port.
  std::uint16_t externalPort = 0;
  // 0: made from the machine with the client's salt.
  std::uint32_t announceKey = 0;
  // Bit 0: scramble info hashes.
  std::uint32_t optionFlags = 1;
  // Empty: "BitTorrent protocol".
  std::string protocolName;
  const std::list<PreferredPeer>* preferredPeers = nullptr;
  // Bit 0: no listening server.
  std::uint32_t p2pFlags = 0;
  // Announced to trackers; empty: derived from the listen host.
  std::string externalHost;
  // Where the listen host is looked for and where the machine key comes
  // from; null: this machine.
  const LocalAddressSource* localAddresses = nullptr;
  const MachineFacts* machineFacts = nullptr;
  // The client's first log callback, so that opening can be heard too
  // (client, level, text); empty: none.
  std::function<void(const void*, int, const char*)> log;
};

// The peer-to-peer download engine of one patch run: the listening socket
// and the socket context of every connection, the client thread that steps
// them all, the shared piece I/O thread, the tasks, the live connections and
// the accepted connections waiting for admission. The client lock is held
// for a whole step; callers' operations take it too.
class TorrentClient final : public Yorb::Thread::Thread {
 public:
  enum class State : std::int32_t { Created = 0, Closed = 1, Closing = 2, Open = 3 };

  static constexpr std::uint32_t kOptionScramble = 1u << 0;
  static constexpr std::uint32_t kP2pNoServer = 1u << 0;
  static constexpr std::uint32_t kCloseWaitMilliseconds = 10;
  static constexpr int kLogFailure = 3;
  static constexpr int kLogInfo = 6;

  using LogCallback = std::function<void(const TorrentClient*, int, const char*)>;
  using ProtocolCheck = Yorb::Misc::Function2<bool, const TorrentClient*, const char*>;

  // Null (with the codes on the error stack) when the client cannot open.
  static TorrentClient* Create(const TorrentClientConfig& config, Yorb::Http::HttpClient* http);
  static void Destroy(TorrentClient*& client);

  ~TorrentClient() override;

  void Close();
  TorrentTask* AddTask(const TorrentTaskConfig& config);
  bool RemoveTask(TorrentTask*& task, bool deleteData, bool sendStopped);
  void GetExternalEndpoint(HostPort& endpoint) const;
  void GetPeerId(TorrentId& peerId) const;
  HostPort GetListenEndpoint() const;
  State GetClientState() const { return static_cast<State>(state_.load()); }

  // The callers may replace these before use.
  LogCallback onLog;
  ProtocolCheck protocolCheck;

  void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

  // For tasks (client thread or the tasks' threads).
  Yorb::Thread::Mutex& GetLock() { return lock_; }
  void GetPeerIdLocked(TorrentId& peerId) const { peerId = peerId_; }
  const std::string& GetProtocolName() const { return protocolName_; }
  bool IsScrambling() const { return (optionFlags_ & kOptionScramble) != 0; }
  std::uint32_t GetAnnounceKey() const { return announceKey_; }
  bool CheckProtocol(const char* name) const;
  bool IsDownloadLimitReached() const;
  bool IsUploadLimitReached() const;
  bool PostIoJob(PieceIoJob* job);
  TorrentPeer* ConnectPeer(TorrentTask* task, const HostPort& address, const TorrentId* expectedPeerId);
  bool IsPreferredPeer(const char* host, const TorrentId* peerId) const;
  bool StartPeerConnection(TorrentPeer* peer);
  Bitfield::RandomSource* GetRandomSource() { return &random_; }

  // The host announced to trackers: the configured one, else the listen
  // host unless it is empty, "any" or a private IPv4 address.
  static std::string DeriveExternalHost(const std::string& configured, const std::string& listenHost);
  // 16 KiB cache units per weight unit, and connections per weight unit,
  // for the started tasks counted by priority.
  static std::uint32_t ComputeCacheShare(std::uint32_t budget, std::uint32_t low, std::uint32_t middle,
                                         std::uint32_t high);
  static float ComputeConnectionShare(std::uint32_t maxConnections, std::uint32_t low, std::uint32_t middle,
                                      std::uint32_t high);

  // Figures of the last step (tests).
  std::uint32_t GetCacheShare() const { return cacheShare_; }
  float GetConnectionShare() const { return connectionShare_; }
  std::size_t GetPeerConnectionCount() const;
  std::size_t GetTaskCount() const;
  std::uint64_t GetSteps() const { return steps_.load(); }
  std::uint64_t GetIdleSleeps() const { return idleSleeps_.load(); }

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  explicit TorrentClient(Yorb::Http::HttpClient* http);
  bool Open(const TorrentClientConfig& config);
  bool Listen(const std::string& host, std::uint16_t firstPort, std::uint16_t lastPort,
              const LocalAddressSource& addresses);
  void UpdateTasks();
  void AcceptPending();
  void TickPeers();
  void BindClientHandlers(TorrentPeer* peer);
  bool RouteHandshake(TorrentPeer* peer, const char* protocolName, const TorrentId& infoHash,
                      const TorrentId& peerId);
  void OnPeerClosed(TorrentPeer* peer, PeerState state);
  static void OnAccept(Yorb::Socket::Socket* listener, Yorb::Socket::Socket* accepted);
  static bool DefaultCheck(const TorrentClient* client, const char* name);

  mutable Yorb::Thread::Mutex lock_;
  std::atomic<std::int32_t> state_{static_cast<std::int32_t>(State::Created)};
  HostPort listen_;
  TorrentId peerId_;
  std::list<TorrentTask*> tasks_;
  std::unique_ptr<Yorb::Socket::SocketContext> context_;
  std::unique_ptr<Yorb::Socket::Socket> listener_;
  std::atomic<bool> closeRequested_{false};
  std::uint32_t maxConnections_ = 256;
  std::uint64_t downloadLimit_ = 0;
  std::uint64_t uploadLimit_ = 0;
  std::uint32_t cacheBudget_ = 0;
  HostPort external_;
  std::uint32_t announceKey_ = 0;
  std::uint64_t downloadRateSum_ = 0;
  std::uint64_t uploadRateSum_ = 0;
  std::uint32_t cacheShare_ = 0;
  float connectionShare_ = 0.0f;
  std::uint32_t optionFlags_ = 0;
  std::string protocolName_;
  std::list<PreferredPeer> preferred_;
  std::list<std::unique_ptr<TorrentPeer>> peers_;
  Yorb::Thread::Mutex acceptLock_;
  std::deque<std::unique_ptr<TorrentPeer>> acceptQueue_;
  Yorb::Http::HttpClient* http_;
  PieceIoThread pieceIo_;
  std::uint32_t p2pFlags_ = 0;
  // One generator per client for the random starts of piece picks; never
  // the C library's, which every caller would share and reseed.
  std::mt19937 generator_;
  Bitfield::RandomSource random_;
  std::atomic<std::uint64_t> steps_{0};
  std::atomic<std::uint64_t> idleSleeps_{0};
};

}  // namespace Component::Torrent
