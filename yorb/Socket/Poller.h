#pragma once

// The poller of a socket context: one step tests every attached TCP or UDP
// socket for readiness without waiting, hands ready sockets to their
// implementation, runs the time-out pass on quiet steps and the error pass on
// failed ones, then frees what was detached or handed over for deletion.
// Every attached socket is tested on every step, however many there are.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/Winsock/Winsock.h"
#include "yorb/Thread/Mutex.h"

namespace Yorb::Socket {

class SocketImpl;

class PollerBase {
 public:
  struct PeerSocket {
    virtual ~PeerSocket() = default;
    bool readable = false;
    bool writable = false;
    bool exception = false;
    // Written under the poller's mutex by any thread, read without it by the passes.
    std::atomic<bool> detached{false};
    // A connect is in progress: completion shows as writable or exception.
    std::atomic<bool> watchConnect{false};
    Platform::SOCKET handle = Platform::INVALID_SOCKET;
    // Stepping thread only. Consecutive steps on which a read of this socket
    // found data; from kStreamingSteps on it is read without being polled.
    int readStreak = 0;
    // This step read the socket without polling it (readable is assumed).
    bool assumed = false;
  };

  // A datagram socket that had data on this many steps in a row is read
  // directly on the next: a stream keeps it busy, and its poll would only
  // repeat what the read finds. Alternate steps (a ping-pong) never reach it.
  static constexpr int kStreamingSteps = 2;

  PollerBase();
  virtual ~PollerBase();

  PollerBase(const PollerBase&) = delete;
  PollerBase& operator=(const PollerBase&) = delete;

  // A new record for the handle; null for an invalid handle or one already attached.
  virtual PeerSocket* attach(Platform::SOCKET handle);
  // Marks the handle's record detached and queues it for collect; 0, or -1 when not attached.
  virtual int detach(Platform::SOCKET handle);
  // Frees the detached records.
  virtual void collect();
  virtual std::unique_ptr<PeerSocket> newPeerSocket() = 0;
  // 0 when the last error is WSAEINPROGRESS, -1 otherwise.
  virtual int checkError();
  // Kind 1 (connecting) stops watching for connect completion; other kinds change nothing.
  virtual int unwatch(Platform::SOCKET handle, int kind);
  // One readiness test without waiting: 1 something is ready (or a streaming
  // socket is to be read unpolled), 0 nothing, -1 failure.
  virtual int wait();
  // Kind 1 (connecting) watches for connect completion; other kinds change nothing. 0.
  virtual int watch(Platform::SOCKET handle, int kind);

  std::size_t GetAttachedCount() const;

 protected:
  // Copies the live records into the reused pass vector (under the mutex).
  void snapshot(std::vector<PeerSocket*>& out) const;

  // The records the last wait tested, in handle order: the copy every pass
  // of the same step walks. Records detached meanwhile stay alive until this
  // thread's collect.
  const std::vector<PeerSocket*>& polled() const { return polled_; }

  mutable Thread::Mutex mutex_{Thread::Mutex::kDefaultSpinCount};
  std::map<Platform::SOCKET, std::unique_ptr<PeerSocket>> peers_;
  std::deque<std::unique_ptr<PeerSocket>> detached_;
  // Set under the mutex whenever something waits for collect, so that a
  // step with nothing to free takes no lock for it.
  std::atomic<bool> collectPending_{false};

 private:
  // Reused by wait on the stepping thread, so a step allocates nothing once warm.
  std::vector<Platform::WSAPOLLFD> pollFds_;
  // For each entry of pollFds_, the record it tests.
  std::vector<PeerSocket*> pollRecords_;
  std::vector<PeerSocket*> polled_;
};

class PollerImpl : public PollerBase {
 public:
  struct PeerSocket : PollerBase::PeerSocket {
    SocketImpl* socket = nullptr;
  };

  PollerImpl() = default;
  ~PollerImpl() override;

  // One step; 1, 0 or -1 as wait.
  int update();
  int attachSocket(SocketImpl* socket);
  int detachSocket(SocketImpl* socket);
  int watchSocket(SocketImpl* socket, int kind);
  int unwatchSocket(SocketImpl* socket, int kind);
  // The owning Socket of this implementation is deleted at the next collect.
  void deleteLater(SocketImpl* socket);
  // Closes every attached socket that is not closed yet.
  void closeAll();

  void collect() override;
  std::unique_ptr<PollerBase::PeerSocket> newPeerSocket() override;

 private:
  // True when a socket was ready or a streaming read found data.
  bool dispatchPass();
  void timeoutPass();
  void errorPass();

  std::vector<SocketImpl*> deleteList_;
};

}  // namespace Yorb::Socket
