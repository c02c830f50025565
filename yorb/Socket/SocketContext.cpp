#include "yorb/Socket/SocketContext.h"

#include "platform/Winsock/Winsock.h"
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

int SocketContext::Update() {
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
