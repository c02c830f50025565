#pragma once

// The network context of one owner: the poller of its TCP and UDP sockets
// and the shared state of the reliable-UDP protocols, each made on first use.
// SocketContext::Update is one network step; every handler of the sockets
// attached to the context runs inside it, on the calling thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "yorb/Socket/Poller.h"

namespace Yorb::Socket {

class ReliableSocket;

// Shared state a reliable-UDP protocol keeps per context (the first
// protocol's shared ports, the second one's live connections), stepped once
// per Update after the poller.
class SocketContextService {
 public:
  virtual ~SocketContextService() = default;
  virtual void Step() = 0;
};

class SocketContext {
 public:
  SocketContext();
  ~SocketContext();

  SocketContext(const SocketContext&) = delete;
  SocketContext& operator=(const SocketContext&) = delete;

  // Starts the library when nobody has.
  void EnsureStarted();
  PollerImpl* GetPoller();
  // The protocols' shared state; null until the protocol installs it.
  SocketContextService* GetRudpRegistry() const { return rudpRegistry_.get(); }
  SocketContextService* GetRudp2Connections() const { return rudp2Connections_.get(); }
  // Installs a protocol's shared state once; answers the one in place.
  SocketContextService* InstallRudpRegistry(std::unique_ptr<SocketContextService> registry);
  SocketContextService* InstallRudp2Connections(std::unique_ptr<SocketContextService> connections);
  // One step: the poller (1 sockets were ready, 0 none or no poller, -1 the
  // readiness test failed), then the protocols' shared state.
  int Update();
  // Closes every TCP and UDP socket attached to the poller that is still open.
  void CloseAll();
  bool HasPoller() const { return poller_ != nullptr; }

  // The step's lock, held by Update for the whole step (handlers included).
  // A send or close on a reliable connection from another thread runs at once
  // when it gets the lock, else it is left for the next step: nothing ever
  // waits for the lock but Update itself, so no handler's lock can deadlock
  // with it.
  std::unique_lock<std::recursive_mutex> TryEnterStep();
  // Reliable connections with requests from other threads, run at the start
  // of the next step.
  void AddPosted(ReliableSocket* connection);
  void ForgetPosted(ReliableSocket* connection);

 private:
  void runPosted();

  std::recursive_mutex stepLock_;
  std::mutex postedLock_;
  std::vector<ReliableSocket*> posted_;
  // Whether posted_ holds anything: a step with nothing posted takes no lock.
  std::atomic<bool> anyPosted_{false};
  // Declared in the order opposite to their deletion.
  std::unique_ptr<PollerImpl> poller_;
  std::unique_ptr<SocketContextService> rudpRegistry_;
  std::unique_ptr<SocketContextService> rudp2Connections_;
};

// Counted start-up of the library and its global context; both answer 0.
int Startup();
int Cleanup();
// Update on the global context; 0 without one.
int UpdateGlobal();
// The global context, null before the first Startup and after the last Cleanup.
SocketContext* GetGlobalContext();
// How many Startup calls are not cleaned up.
int GetStartCount();

}  // namespace Yorb::Socket
