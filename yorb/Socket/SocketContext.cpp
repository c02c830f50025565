#include "yorb/Socket/SocketContext.h"

#include <algorithm>

#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/ReliableSocket.h"
#include "yorb/Socket/SocketLog.h"

namespace Yorb::Socket {

namespace {

// Start-up and clean-up run on the thread that owns the network module.
int g_startCount = 0;
SocketContext* g_globalContext = nullptr;

constexpr std::uint16_t kWinsockVersion = Platform::MAKEWORD(2, 0);

void StartWinsock() {
  Platform::WSADATA data{};
  Platform::WSAStartup(kWinsockVersion, &data);
  if (data.wVersion != kWinsockVersion) LogSocketText("Warning: WSAStartup(),Wrong version");
}

}  // namespace

SocketContext::SocketContext() = default;

SocketContext::~SocketContext() {
  {
    const std::lock_guard<std::mutex> guard(postedLock_);
    for (ReliableSocket* connection : posted_) connection->ForgetPostedContext();
    posted_.clear();
    anyPosted_.store(false);
  }
  rudp2Connections_.reset();
  rudpRegistry_.reset();
  poller_.reset();
}

void SocketContext::EnsureStarted() {
  if (g_startCount == 0) Startup();
}

PollerImpl* SocketContext::GetPoller() {
  if (!poller_) poller_ = std::make_unique<PollerImpl>();
  return poller_.get();
}

SocketContextService* SocketContext::InstallRudpRegistry(std::unique_ptr<SocketContextService> registry) {
  if (!rudpRegistry_) rudpRegistry_ = std::move(registry);
  return rudpRegistry_.get();
}

SocketContextService* SocketContext::InstallRudp2Connections(
    std::unique_ptr<SocketContextService> connections) {
  if (!rudp2Connections_) rudp2Connections_ = std::move(connections);
  return rudp2Connections_.get();
}

std::unique_lock<std::recursive_mutex> SocketContext::TryEnterStep() {
  return std::unique_lock<std::recursive_mutex>(stepLock_, std::try_to_lock);
}

void SocketContext::AddPosted(ReliableSocket* connection) {
  const std::lock_guard<std::mutex> guard(postedLock_);
  if (std::find(posted_.begin(), posted_.end(), connection) == posted_.end()) posted_.push_back(connection);
  anyPosted_.store(true, std::memory_order_release);
}

void SocketContext::ForgetPosted(ReliableSocket* connection) {
  const std::lock_guard<std::mutex> guard(postedLock_);
  posted_.erase(std::remove(posted_.begin(), posted_.end(), connection), posted_.end());
  anyPosted_.store(!posted_.empty(), std::memory_order_release);
}

void SocketContext::runPosted() {
  // Bounded by what was listed when the step began; a connection listed
  // again meanwhile (its queue full) waits for the next step.
  if (!anyPosted_.load(std::memory_order_acquire)) return;
  std::size_t count;
  {
    const std::lock_guard<std::mutex> guard(postedLock_);
    count = posted_.size();
  }
  for (; count > 0; --count) {
    ReliableSocket* connection = nullptr;
    {
      const std::lock_guard<std::mutex> guard(postedLock_);
      if (posted_.empty()) return;
      connection = posted_.front();
      posted_.erase(posted_.begin());
      anyPosted_.store(!posted_.empty(), std::memory_order_release);
      connection->ForgetPostedContext();
    }
    connection->RunPosted();
  }
}

int SocketContext::Update() {
  const std::lock_guard<std::recursive_mutex> step(stepLock_);
  runPosted();
  const int result = poller_ ? poller_->update() : 0;
  if (rudpRegistry_) rudpRegistry_->Step();
  if (rudp2Connections_) rudp2Connections_->Step();
  return result;
}

void SocketContext::CloseAll() {
  if (poller_) poller_->closeAll();
}

int Startup() {
  if (g_startCount++ == 0) {
    StartWinsock();
    g_globalContext = new SocketContext();
  }
  return 0;
}

int Cleanup() {
  if (g_startCount <= 0) return 0;
  if (g_startCount-- == 1) {
    g_globalContext->CloseAll();
    delete g_globalContext;
    g_globalContext = nullptr;
    Platform::WSACleanup();
  }
  return 0;
}

int UpdateGlobal() {
  return g_globalContext != nullptr ? g_globalContext->Update() : 0;
}

SocketContext* GetGlobalContext() {
  return g_globalContext;
}

int GetStartCount() {
  return g_startCount;
}

}  // namespace Yorb::Socket
