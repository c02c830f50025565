#include "Component/source/Network/ConsumerConnection.h"

#include <algorithm>
#include <cstring>

#include "platform/Kernel/KernelThread.h"

namespace Component::Network::IpcChannel {

namespace {

constexpr std::uint32_t kSocketThreadSleepMs = 1;

}  // namespace

std::int32_t SocketThread::Execute() {
  Platform::Sleep(kSocketThreadSleepMs);
  context_->Update();
  return 0;
}

ConsumerConnectionCore::ConsumerConnectionCore(const ConnectionParameters& parameters,
                                               const ConsumerRules& rules,
                                               std::atomic<std::uint32_t>* managerState)
    : parameters_(parameters),
      rules_(rules),
      managerState_(managerState),
      context_(std::make_unique<Yorb::Socket::SocketContext>()),
      socket_(std::make_unique<Yorb::Socket::Socket>(
          rules.flavour == ConsumerFlavour::kLobby ? 0 : parameters.socketKind)) {
  keepAlivePeriod = rules.keepAlivePeriod;
  snapshot_.Capture();
  context_->EnsureStarted();
  socket_->userData.exchange(this);
  socket_->Open();
  socket_->SetConnectHandler(&ConsumerConnectionCore::OnConnected);
  socket_->SetReceiveHandler(&ConsumerConnectionCore::OnReceive);
  socket_->SetCloseHandler(&ConsumerConnectionCore::OnClosed);
  socket_->SetConnectTimeout(&ConsumerConnectionCore::OnConnectTimeout, rules.connectTimeoutSeconds);
  socket_->SetIdleTimeout(&ConsumerConnectionCore::OnIdleTimeout, rules.idleTimeoutSeconds);
  socket_->Attach(context_.get());
}

ConsumerConnectionCore::~ConsumerConnectionCore() {
  // The thread goes first, outside the section: its receive handler takes
  // the section, so stopping it while holding the section could never end.
  StopThread();
  {
    Yorb::Thread::MutexLock lock(section_);
    socket_->Close();
    context_->CloseAll();
    overflow_.clear();
    overflow_.shrink_to_fit();
  }
  socket_.reset();
  context_.reset();
}

void ConsumerConnectionCore::StopThread() {
  if (thread_ == nullptr) return;
  thread_->Stop();
  thread_.reset();
}

int ConsumerConnectionCore::Connect() {
  const int result = socket_->Connect(parameters_.host.c_str(), parameters_.port);
  if (rules_.flavour != ConsumerFlavour::kLobby && thread_ == nullptr) {
    thread_ = std::make_unique<SocketThread>(context_.get());
    thread_->Start(0);
  }
  return result;
}

void ConsumerConnectionCore::StepSocket() {
  Yorb::Thread::MutexLock lock(section_);
  context_->Update();
}

ConsumerConnectionCore* ConsumerConnectionCore::From(Yorb::Socket::Socket* socket) {
  return static_cast<ConsumerConnectionCore*>(socket->userData.load());
}

void ConsumerConnectionCore::OnConnected(Yorb::Socket::Socket* socket, int /*result*/) {
  if (ConsumerConnectionCore* self = From(socket)) self->active_.store(socket);
}

void ConsumerConnectionCore::OnReceive(Yorb::Socket::Socket* socket, const std::uint8_t* data, int length) {
  ConsumerConnectionCore* self = From(socket);
  if (self == nullptr || length <= 0) return;
  self->Stage(data, static_cast<std::uint32_t>(length));
}

bool ConsumerConnectionCore::OnClosed(Yorb::Socket::Socket* socket) {
  ConsumerConnectionCore* self = From(socket);
  if (self == nullptr) return false;
  self->active_.store(nullptr);
  switch (self->rules_.flavour) {
    case ConsumerFlavour::kZone: {
      std::uint32_t expected = self->managerState_->load();
      while (expected != kZoneStateTimedOut &&
             !self->managerState_->compare_exchange_weak(expected, kZoneStateClosed)) {
      }
      break;
    }
    case ConsumerFlavour::kChat:
      self->managerState_->store(kChatStateClosed);
      break;
    case ConsumerFlavour::kLobby:
      break;
  }
  return false;
}

void ConsumerConnectionCore::OnConnectTimeout(Yorb::Socket::Socket* socket) {
  ConsumerConnectionCore* self = From(socket);
  if (self == nullptr) return;
  if (self->rules_.flavour == ConsumerFlavour::kZone) self->managerState_->store(kZoneStateTimedOut);
  if (self->rules_.flavour == ConsumerFlavour::kChat) self->managerState_->store(kChatStateTimedOut);
}

void ConsumerConnectionCore::OnIdleTimeout(Yorb::Socket::Socket* socket) {
  OnConnectTimeout(socket);
}

void ConsumerConnectionCore::Stage(const std::uint8_t* data, std::uint32_t count) {
  Yorb::Thread::MutexLock lock(section_);
  bytesReceived_.fetch_add(count);
  std::uint32_t staged = 0;
  // Bytes go after whatever already waits in the overflow buffer.
  if (overflow_.empty()) {
    staged = std::min(count, kStagingCapacity - stagingFill_);
    std::memcpy(staging_.data() + stagingFill_, data, staged);
    stagingFill_ += staged;
  }
  if (staged < count) {
    if (overflow_.capacity() == 0) overflow_.reserve(std::max(count, kStagingCapacity));
    overflow_.insert(overflow_.end(), data + staged, data + count);
  }
}

void ConsumerConnectionCore::Pump() {
  Yorb::Thread::MutexLock lock(section_);
  if (active_.load() == nullptr) return;
  while (receiveBuffer.Wanted() > 0) {
    if (stagingRead_ < stagingFill_) {
      stagingRead_ += receiveBuffer.Append(staging_.data() + stagingRead_, stagingFill_ - stagingRead_);
      continue;
    }
    // The staging area is used up: refill it from the overflow buffer.
    stagingRead_ = 0;
    stagingFill_ = 0;
    if (overflow_.empty()) break;
    const auto move = static_cast<std::uint32_t>(std::min<std::size_t>(overflow_.size(), kStagingCapacity));
    std::memcpy(staging_.data(), overflow_.data(), move);
    stagingFill_ = move;
    overflow_.erase(overflow_.begin(), overflow_.begin() + move);
  }
  if (stagingRead_ == stagingFill_ && overflow_.empty()) {
    stagingRead_ = 0;
    stagingFill_ = 0;
  }
}

std::uint32_t ConsumerConnectionCore::GetUnparsedBytes() {
  Yorb::Thread::MutexLock lock(section_);
  return stagingFill_ - stagingRead_ + static_cast<std::uint32_t>(overflow_.size()) +
         receiveBuffer.Unparsed();
}

void ConsumerConnectionCore::CloseActive() {
  if (Yorb::Socket::Socket* socket = active_.exchange(nullptr)) socket->Close();
}

void ConsumerConnectionCore::CloseForFault(const char* reason) {
  std::fprintf(stderr, "channel: closing the connection: %s\n", reason);
  std::fflush(stderr);
  CloseActive();
  // Nothing further of this stream can be framed.
  Yorb::Thread::MutexLock lock(section_);
  receiveBuffer.Reset();
  stagingRead_ = 0;
  stagingFill_ = 0;
  overflow_.clear();
}

void ConsumerConnectionCore::Send() {
  if (sendBuffer.IsEmpty()) return;
  Yorb::Socket::Socket* socket = active_.load();
  if (socket == nullptr) {
    sendBuffer.Clear();
    return;
  }
  const int n = socket->Send(sendBuffer.Unsent(), static_cast<int>(sendBuffer.UnsentLength()));
  if (rules_.flavour != ConsumerFlavour::kChat) {
    std::printf("Sending %d bytes data...\n", n);
    std::fflush(stdout);
  }
  if (n > 0) {
    sendBuffer.MarkSent(static_cast<std::uint32_t>(n));
    bytesSent_.fetch_add(static_cast<std::uint32_t>(n));
    if (rules_.flavour == ConsumerFlavour::kZone && waitFlag_) {
      snapshot_.Capture();
      waitFlag_ = false;
    }
    return;
  }
  // 0: the socket would block; the bundle stays for the next attempt.
  if (n < 0) CloseActive();
}

bool ConsumerConnectionCore::IsReady() {
  switch (rules_.flavour) {
    case ConsumerFlavour::kZone: {
      if (parameters_.readyDelayMs == 0 || waitFlag_) return true;
      const std::uint32_t elapsed = ChannelClock::TickMilliseconds() - snapshot_.millisecondTick;
      if (elapsed >= parameters_.readyDelayMs) waitFlag_ = true;
      return waitFlag_;
    }
    case ConsumerFlavour::kChat: {
      Yorb::Socket::Socket* socket = active_.load();
      if (socket == nullptr) return false;
      const std::int32_t state = socket->GetState();
      return state == kSocketStateConnected || state == kSocketStateConnectedToo;
    }
    case ConsumerFlavour::kLobby:
      return true;
  }
  return true;
}

bool ConsumerConnectionCore::IsDead() {
  if (rules_.flavour == ConsumerFlavour::kLobby) return false;
  Yorb::Socket::Socket* socket = active_.load();
  return socket == nullptr || socket->GetState() == kSocketStateClosed;
}

}  // namespace Component::Network::IpcChannel
