#pragma once

// The connections of one channel manager: a map of connections by id, the
// lock over the map and the bundles, traffic statistics and the handling of
// each parsed segment (messages, connect requests and grants, keep-alives).
// One recursive lock guards both the map and the send buffers: every send
// needs the map for its look-up anyway, so a second lock only doubled the
// cost of each message.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "Component/source/Network/BundleBuffers.h"
#include "Component/source/Network/ChannelClock.h"
#include "Component/source/Network/ChannelLock.h"
#include "Component/source/Network/ConnectionIndex.h"
#include "Component/source/Network/NetBuffer.h"

namespace Component::Network::IpcChannel {

template <typename Up, typename Down>
class ChannelManagerCoreTmpl;

inline constexpr std::uint32_t kKeepAlivePeriodSeconds = 1800;
inline constexpr std::uint32_t kChatKeepAlivePeriodSeconds = 90;
// A connection whose receive buffer is parsed to less than this share of
// what it holds still has a backlog.
inline constexpr double kBacklogParsedShare = 0.8;

class ConnectionData {
 public:
  ConnectionData() = default;
  virtual ~ConnectionData() = default;
  ConnectionData(const ConnectionData&) = delete;
  ConnectionData& operator=(const ConnectionData&) = delete;

  // Hands the unsent part of the bundle to the socket.
  virtual void Send() = 0;
  // Moves received stream bytes into the receive buffer.
  virtual void Pump() = 0;
  virtual bool IsDead() = 0;
  virtual bool IsReady() { return true; }
  // The stream cannot be framed any further: the connection is given up.
  virtual void CloseForFault(const char* reason) = 0;

  std::uint32_t id = 0;
  SendBuffer sendBuffer;
  ReceiveBuffer receiveBuffer;
  std::uint32_t lastKeepAliveTime = 0;
  std::uint32_t keepAlivePeriod = kKeepAlivePeriodSeconds;
  std::atomic<std::uint32_t> keepAliveRequestPending{0};
};

struct ConnectionStatistics {
  std::uint32_t bundlesBegun = 0;
  std::uint32_t messagesAppended = 0;
  std::uint32_t bundlesArrived = 0;
  std::uint32_t messagesReceived = 0;
  std::uint64_t arrivalInterval = 0;
  std::uint64_t lastArrival = 0;
  std::uint64_t oneWayDelay = 0;
};

template <typename Up, typename Down>
class ConnectionManagerTmpl {
 public:
  using Manager = ChannelManagerCoreTmpl<Up, Down>;
  using DownHolder = PacketBufferTmpl<Down>;

  explicit ConnectionManagerTmpl(Manager* owner) : owner_(owner) {}
  virtual ~ConnectionManagerTmpl() {
    for (auto& [key, connection] : connections_) delete connection;
    connections_.clear();
    index_.Clear();
  }
  ConnectionManagerTmpl(const ConnectionManagerTmpl&) = delete;
  ConnectionManagerTmpl& operator=(const ConnectionManagerTmpl&) = delete;

  virtual void Update() = 0;
  virtual void OnIdAssigned(ConnectionData& /*connection*/, std::uint32_t /*id*/) {}
  virtual void OnIdGranted(ConnectionData& /*connection*/, std::uint32_t /*id*/) {}

  Manager* GetOwner() const { return owner_; }
  const ConnectionStatistics& GetStatistics() const { return statistics_; }
  ConnectionData* FindConnection(std::uint32_t key) {
    ChannelLockGuard lock(mapLock_);
    return Lookup(key);
  }
  std::size_t ConnectionCount() {
    ChannelLockGuard lock(mapLock_);
    return connections_.size();
  }
  std::uint32_t FirstKey() {
    ChannelLockGuard lock(mapLock_);
    return connections_.empty() ? 0 : connections_.begin()->first;
  }

  // Appends a message to the bundle of the connection with this key. Refused
  // when there is no such connection, when it is not ready (unless flushing)
  // or when the bundle cannot take it.
  bool SendMessage(std::uint32_t key, const NetBufferTmpl<Up>& buffer, bool flush) {
    ChannelLockGuard mapLock(mapLock_);
    ConnectionData* found = Lookup(key);
    if (found == nullptr) return false;
    ConnectionData& connection = *found;
    if (!flush && !connection.IsReady()) return false;
    const bool wasEmpty = connection.sendBuffer.IsEmpty();
    const bool appended =
        connection.sendBuffer.AppendMessage(buffer.GetBytes(), buffer.GetLength(), buffer.sourceId,
                                            buffer.targetId, ChannelClock::UtcMilliseconds());
    if (appended) {
      ++statistics_.messagesAppended;
      if (wasEmpty) ++statistics_.bundlesBegun;
    }
    if (flush && !connection.sendBuffer.IsEmpty()) connection.Send();
    return appended;
  }

  // One parse pass: removes at most one dead connection, then parses one
  // segment from each connection in key order until one yields a segment.
  // A message lands in the holder. False when no connection yielded anything.
  bool ParsePass(DownHolder& holder) {
    ChannelLockGuard lock(mapLock_);
    RemoveOneDeadLocked();
    std::uint32_t ignored = 0;
    return ParsePassFromLocked(connections_.empty() ? 0 : connections_.begin()->first, holder, &ignored);
  }

  // As ParsePass from the connection with the start key on; backlogKey
  // receives the first connection (in key order) whose receive buffer is
  // parsed to less than 0.8 of what it holds (0 when none).
  bool ParsePassFrom(std::uint32_t start, DownHolder& holder, std::uint32_t* backlogKey) {
    ChannelLockGuard lock(mapLock_);
    return ParsePassFromLocked(start, holder, backlogKey);
  }

  // Removes the first dead connection (telling the channel manager); at most one.
  void RemoveOneDead() {
    ChannelLockGuard lock(mapLock_);
    RemoveOneDeadLocked();
  }

 private:
  bool ParsePassFromLocked(std::uint32_t start, DownHolder& holder, std::uint32_t* backlogKey) {
    *backlogKey = 0;
    bool handled = false;
    // A handled segment (a grant may move its connection to a new key) ends
    // the walk, so the positions stay valid while it runs.
    for (std::size_t at = LowerBound(start); at < connections_.size(); ++at) {
      ConnectionData& connection = *connections_[at].second;
      const std::uint32_t key = connections_[at].first;
      if (!handled) handled = HandleSegment(connection, holder);
      if (*backlogKey == 0 && HasBacklog(connection)) *backlogKey = key;
      if (handled) break;
    }
    return handled;
  }

  void RemoveOneDeadLocked() {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (!it->second->IsDead()) continue;
      const std::uint32_t key = it->first;
      ConnectionData* connection = it->second;
      connections_.erase(it);
      index_.Erase(key);
      owner_->onConnectionLost(key);
      DeleteConnection(connection);
      return;
    }
  }

 public:
  // Keep-alives for idle connections, then the bundles go to the sockets.
  void KeepAliveAndFlush() {
    ChannelLockGuard lock(mapLock_);
    // One calendar read per pass: the pass happens at one instant.
    const auto now = static_cast<std::uint32_t>(ChannelClock::CalendarSeconds());
    for (auto& [key, connection] : connections_) KeepAliveAndFlushOne(*connection, now);
  }

  // Handles one segment of the connection; true when something was handled.
  bool HandleSegment(ConnectionData& connection, DownHolder& holder) {
    ReceiveBuffer& receive = connection.receiveBuffer;
    if (receive.Parsed() == 0) {
      const bool wasEmpty = receive.Received() == 0;
      connection.Pump();
      if (wasEmpty && receive.Received() > 0) RecordArrival(receive);
    }
    ParsedSegment segment;
    const std::uint16_t type = receive.ParseNext(Down::kDefaultCapacity, segment);
    if (receive.GetFault() != FramingFault::kNone) {
      connection.CloseForFault(FramingFaultText(receive.GetFault()));
      return false;
    }
    switch (type) {
      case kSegmentMessage: {
        NetBufferTmpl<Down>* buffer = owner_->GetDownPool().Allocate(Down::kDefaultCapacity, 0);
        buffer->sourceId = segment.header.sourceId;
        buffer->targetId = segment.header.targetId;
        std::copy_n(segment.message, segment.messageLength, buffer->GetBytes());
        buffer->SetLength(segment.messageLength);
        ++statistics_.messagesReceived;
        holder.Set(buffer);
        return true;
      }
      case kSegmentConnectRequest:
        HandleConnectRequest(connection, segment);
        return true;
      case kSegmentConnectGrant:
        HandleConnectGrant(connection, LoadWire<std::uint32_t>(segment.copy.data() + kConnectIdOffset));
        return true;
      case kSegmentKeepAliveRequest:
        connection.keepAliveRequestPending.exchange(1);
        return true;
      case kSegmentKeepAliveReply:
        return true;
      default:
        return false;
    }
  }

 protected:
  // Deletes a connection that left the map; the owning manager may need to
  // forget it first.
  virtual void DeleteConnection(ConnectionData* connection) { delete connection; }

  void InsertConnection(std::uint32_t key, ConnectionData* connection) {
    ChannelLockGuard lock(mapLock_);
    InsertLocked(key, connection);
  }
  void EraseConnection(ConnectionData* connection) {
    ChannelLockGuard lock(mapLock_);
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (it->second == connection) {
        index_.Erase(it->first);
        connections_.erase(it);
        return;
      }
    }
  }

  void KeepAliveAndFlushOne(ConnectionData& connection, std::uint32_t now) {
    bool queued = false;
    if (connection.sendBuffer.IsEmpty()) {
      if (connection.keepAliveRequestPending.exchange(0) != 0) {
        queued = connection.sendBuffer.AppendKeepAliveReply(connection.id, now);
      } else if (now - connection.lastKeepAliveTime > connection.keepAlivePeriod / 2) {
        queued = connection.sendBuffer.AppendKeepAliveRequest(connection.id, kConnectionKindNone, now);
      }
      if (queued) connection.lastKeepAliveTime = now;
    }
    if (!connection.sendBuffer.IsEmpty() && (connection.sendBuffer.IsInFlight() || connection.IsReady())) {
      connection.Send();
    }
    // A keep-alive the socket did not take at all is dropped and made again
    // later; one taken in part stays in flight until the rest is sent, so the
    // stream never loses bytes of a bundle.
    if (queued && !connection.sendBuffer.IsInFlight()) connection.sendBuffer.Clear();
  }

  // The bundles and the map share one lock (see the top of this file).
  ChannelLock& SendLock() { return mapLock_; }
  ChannelLock& MapLock() { return mapLock_; }
  ConnectionStatistics& MutableStatistics() { return statistics_; }

 private:
  static bool HasBacklog(const ConnectionData& connection) {
    const ReceiveBuffer& receive = connection.receiveBuffer;
    if (receive.Received() == 0) return false;
    return static_cast<double>(receive.Parsed()) / receive.Received() < kBacklogParsedShare;
  }

  void RecordArrival(const ReceiveBuffer& receive) {
    const auto now = static_cast<std::uint64_t>(ChannelClock::UtcMilliseconds());
    ++statistics_.bundlesArrived;
    statistics_.arrivalInterval = statistics_.lastArrival == 0 ? 0 : now - statistics_.lastArrival;
    statistics_.lastArrival = now;
    const std::uint64_t sendTime = receive.BundleSendTime();
    if (sendTime != 0 && sendTime <= now) statistics_.oneWayDelay = now - sendTime;
  }

  void HandleConnectRequest(ConnectionData& connection, const ParsedSegment& segment) {
    if (connection.id != 0) return;
    const std::uint32_t id = owner_->onSetupConnection(segment.copy.data());
    if (id == 0) return;
    {
      ChannelLockGuard lock(mapLock_);
      RemoveKeyOf(connection);
      connection.id = id;
      InsertLocked(id, &connection);
    }
    OnIdAssigned(connection, id);
    owner_->onConnectionGranted(id);
    ChannelLockGuard sendLock(mapLock_);
    connection.sendBuffer.AppendConnectGrant(id);
    connection.lastKeepAliveTime = static_cast<std::uint32_t>(ChannelClock::CalendarSeconds());
  }

  void HandleConnectGrant(ConnectionData& connection, std::uint32_t grantedId) {
    if (connection.id != 0 || grantedId == 0) return;
    {
      ChannelLockGuard lock(mapLock_);
      RemoveKeyOf(connection);
      connection.id = grantedId;
      InsertLocked(grantedId, &connection);
    }
    OnIdGranted(connection, grantedId);
    owner_->onInitConnection(grantedId);
  }

  // Under the map lock: the connection's current entry leaves the map.
  void RemoveKeyOf(ConnectionData& connection) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (it->second != &connection) continue;
      const std::uint32_t key = it->first;
      connections_.erase(it);
      index_.Erase(key);
      owner_->onConnectionLost(key);
      return;
    }
  }

  // Under the map lock: the first position whose key is not below this one.
  std::size_t LowerBound(std::uint32_t key) const {
    const auto it = std::lower_bound(connections_.begin(), connections_.end(), key,
                                     [](const Entry& entry, std::uint32_t k) { return entry.first < k; });
    return static_cast<std::size_t>(it - connections_.begin());
  }
  // Under the map lock: enters or replaces the connection under this key.
  void InsertLocked(std::uint32_t key, ConnectionData* connection) {
    const std::size_t at = LowerBound(key);
    if (at < connections_.size() && connections_[at].first == key) {
      connections_[at].second = connection;
    } else {
      connections_.insert(connections_.begin() + static_cast<std::ptrdiff_t>(at), Entry{key, connection});
    }
    index_.Set(key, connection);
  }

  // Under the map lock.
  ConnectionData* Lookup(std::uint32_t key) const { return index_.Find(key); }

  Manager* owner_;
  // Key order for the passes (a sorted array: connections come and go
  // rarely, while every keep-alive pass walks them all), and a hash index of
  // the same entries for the per-message look-up.
  using Entry = std::pair<std::uint32_t, ConnectionData*>;
  std::vector<Entry> connections_;
  ConnectionIndex<ConnectionData> index_;
  ConnectionStatistics statistics_;
  ChannelLock mapLock_;
};

}  // namespace Component::Network::IpcChannel
