#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Component/source/Torrent/HostPort.h"
#include "Component/source/Torrent/Peer/TaskCommand.h"
#include "Component/source/Torrent/TorrentId.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Queue.h"

namespace Yorb::Http {
class HttpClient;
class HttpRequest;
class HttpStatusLine;
class HttpHeader;
}  // namespace Yorb::Http

namespace Component::Torrent {

enum class TrackerEvent : std::uint32_t { Started = 0, Stopped = 1, Completed = 2, Regular = 3 };

// The value of the "event=" parameter; empty for a regular announce.
const char* TrackerEventText(TrackerEvent event);

struct TrackerRequest {
  std::uint64_t downloaded = 0;
  std::uint64_t uploaded = 0;
  std::uint64_t left = 0;
  TrackerEvent event = TrackerEvent::Regular;
};

// Announces one task to its tracker over HTTP and hands the peers of each
// reply to the task. Start, Stop, Completed and AnnounceNow may come from
// any thread (they touch the state word and the event queue); Tick and
// everything it does run on the thread that ticks the task. The HTTP
// request fills its reply on the owner of the HTTP client's thread; it is
// read here only once the request has finished.
class TrackerClient {
 public:
  enum class State : std::int32_t { Stopped = 0, Starting = 1, Running = 2, Stopping = 3 };

  static constexpr std::int32_t kQueueCapacity = 64;
  static constexpr std::uint64_t kDefaultInterval = 600;
  static constexpr std::uint64_t kDefaultMinInterval = 60;
  static constexpr std::uint32_t kNumWant = 200;
  // A reply body beyond this is refused: a compact reply of 200 peers is
  // 1.2 KB, a listed one some 16 KB.
  static constexpr std::size_t kMaxReplyBytes = 1u << 20;
  // A stop whose "stopped" announce gets no answer within this many seconds
  // ends anyway, so that stopping a task never waits on a dead tracker.
  static constexpr std::uint64_t kStopGiveUpSeconds = 30;

  // Event command kinds.
  static constexpr std::uint32_t kCommandStop = 0;
  static constexpr std::uint32_t kCommandCompleted = 1;
  static constexpr std::uint32_t kCommandAnnounceNow = 2;

  using PeersCallback = std::function<void(const std::vector<PreferredPeer>&)>;
  using LogCallback = std::function<void(int, const char*)>;

  explicit TrackerClient(Yorb::Http::HttpClient* http);
  ~TrackerClient();
  TrackerClient(const TrackerClient&) = delete;
  TrackerClient& operator=(const TrackerClient&) = delete;

  void SetOnPeers(PeersCallback callback) { onPeers_ = std::move(callback); }
  void SetLog(LogCallback callback) { log_ = std::move(callback); }

  // stopped -> running; 20027 in another state, 20028 without a request
  // object.
  bool Start(const Yorb::Misc::Utf8String& announceUrl, const TorrentId& infoHash, const HostPort& local,
             const TorrentId& peerId, std::uint32_t key);
  // running -> stopping (20029 otherwise); the tick sends "stopped" when
  // asked and a reply came since the start, else stops at once.
  bool Stop(bool sendStopped);
  bool Completed(std::uint64_t downloaded, std::uint64_t uploaded);
  bool AnnounceNow();
  void Tick(std::uint64_t downloaded, std::uint64_t uploaded, std::uint64_t left);

  State GetState() const { return static_cast<State>(state_.load()); }
  // Stopped: nothing left to do.
  bool IsIdle() const { return GetState() == State::Stopped; }
  std::uint64_t GetInterval() const { return interval_; }
  std::uint64_t GetMinInterval() const { return minInterval_; }
  bool HasNoPeers() const { return noPeers_; }
  std::uint64_t GetLastAnnounceTime() const { return lastAnnounce_; }
  std::uint32_t GetDroppedRequests() const { return droppedRequests_; }

  // The GET URL of one announce (empty when the hash cannot be encoded).
  std::string MakeAnnounceUrl(const TrackerRequest& request) const;

 private:
  bool ChangeState(State from, State to);
  void PostEvent(const TaskCommand& command);
  void QueueRequest(const TrackerRequest& request);
  void Poll();
  bool Announce(const TrackerRequest& request);
  void HandleReply();
  void FinishStop();
  void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

  bool OnHeader(Yorb::Http::HttpRequest* request, const Yorb::Http::HttpStatusLine& status,
                const Yorb::Http::HttpHeader& header);
  bool OnData(Yorb::Http::HttpRequest* request, const std::uint8_t* bytes, std::uint32_t count);

  PeersCallback onPeers_;
  LogCallback log_;
  Yorb::Http::HttpClient* http_;
  Yorb::Http::HttpRequest* request_ = nullptr;
  std::atomic<std::int32_t> state_{0};
  Yorb::Misc::Utf8String announceUrl_;
  TorrentId infoHash_;
  HostPort local_;
  TorrentId peerId_;
  std::uint32_t key_ = 0;
  std::uint64_t lastAnnounce_ = 0;
  std::uint64_t interval_ = kDefaultInterval;
  std::uint64_t minInterval_ = kDefaultMinInterval;
  // When the stop was asked for; set by Stop on the caller's thread.
  std::atomic<std::uint64_t> stopSince_{0};
  std::vector<PreferredPeer> peers_;
  int statusCode_ = 0;
  std::string body_;
  bool bodyTooLong_ = false;
  Yorb::Thread::Queue<TrackerRequest> requests_;
  Yorb::Thread::Queue<TaskCommand> events_;
  bool announceNow_ = false;
  bool noPeers_ = false;
  bool started_ = false;
  bool inFlight_ = false;
  std::uint32_t droppedRequests_ = 0;
};

}  // namespace Component::Torrent
