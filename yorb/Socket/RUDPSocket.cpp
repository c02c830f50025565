#include "yorb/Socket/RUDPSocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Kernel/Time.h"
#include "yorb/Socket/RudpRegistry.h"
#include "yorb/Socket/RudpSupport.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

namespace {

constexpr std::uint8_t kRudpSequenceMask = kRudpSequenceCount - 1;
// Result of a connect on an attached socket: the outcome arrives through the handlers.
constexpr int kRudpConnectPending = 1000;
// Packets a send may leave waiting for the window; beyond them a send takes
// only part of the bytes, like a full TCP buffer.
constexpr std::size_t kRudpMaxQueuedPackets = 4096;
constexpr auto kRudpBlockingPause = std::chrono::microseconds(100);

std::uint8_t RudpNext(std::uint8_t sequence) {
  return static_cast<std::uint8_t>((sequence + 1) & kRudpSequenceMask);
}

std::uint8_t RudpDistance(std::uint8_t from, std::uint8_t to) {
  return static_cast<std::uint8_t>((to - from) & kRudpSequenceMask);
}

constexpr const char* kRudpStateNames[] = {
    "STATE_NONE",        "STATE_CREATE",     "STATE_SYN_SENT",   "STATE_SYN_RECEIVED", "STATE_CONNECTING",
    "STATE_ESTABLISHED", "STATE_FIN_WAIT_1", "STATE_FIN_WAIT_2", "STATE_CLOSE_WAIT",   "STATE_CLOSING",
    "STATE_LAST_ACK",    "STATE_TIME_WAIT",  "STATE_CLOSED",     "STATE_ERROR",
};

// One step of a context for a caller that blocks; pauses when nothing was ready.
void StepBlocking(SocketContext* context) {
  if (context == nullptr) {
    std::this_thread::sleep_for(kRudpBlockingPause);
    return;
  }
  if (context->Update() <= 0) std::this_thread::sleep_for(kRudpBlockingPause);
}

}  // namespace

RUDPSocket::RUDPSocket(Socket* owner) : owner_(owner) {}

RUDPSocket::~RUDPSocket() {
  for (RUDPSocket* child : children_) child->parent_ = nullptr;
  children_.clear();
  if (parent_ != nullptr) parent_->children_.erase(this);
  parent_ = nullptr;
  if (registry_ != nullptr) registry_->Forget(this);
}

const char* RUDPSocket::StateName(std::int32_t state) {
  if (state < 0 || state > kError) return "STATE_UNKNOWN";
  return kRudpStateNames[state];
}

void RUDPSocket::setState(State state) {
  if (state == state_) return;
  RudpTrace("setState:%s\n", StateName(state));
  state_ = state;
  if (state == kLastAck || state == kTimeWait) closeTimerStart_ = RudpNowMilliseconds();
}

SocketContext* RUDPSocket::context() const {
  if (context_ != nullptr) return context_;
  if (owner_ != nullptr && owner_->GetContext() != nullptr) return owner_->GetContext();
  return GetGlobalContext();
}

bool RUDPSocket::registerOn(std::uint16_t port) {
  SocketContext* where = context();
  if (where == nullptr) return false;
  if (registry_ == nullptr) registry_ = &RudpRegistry::Of(*where);
  trans_ = registry_->Register(this, port);
  return trans_ != nullptr;
}

void RUDPSocket::forgetRegistry() {
  registry_ = nullptr;
  trans_ = nullptr;
}

std::int32_t RUDPSocket::GetState() const {
  switch (state_) {
    case kNone:
      return kStateNotOpened;
    case kCreate:
      return kStateOpened;
    case kSynSent:
    case kSynReceived:
    case kConnecting:
      return kStateConnecting;
    case kClosed:
      return kStateClosed;
    default:
      return kStateConnected;
  }
}

int RUDPSocket::Open(std::int32_t /*kind*/) {
  connectionId_ = static_cast<std::uint16_t>(DrawSystemRandom() & 0xffff);
  setState(kCreate);
  return 0;
}

int RUDPSocket::Attach(SocketContext* context) {
  attached_ = true;
  context_ = context;
  return 0;
}

void RUDPSocket::Detach() {
  if (registry_ != nullptr) registry_->Forget(this);
  registry_ = nullptr;
  trans_ = nullptr;
  owner_ = nullptr;
}

int RUDPSocket::Listen(const InetAddr& address) {
  if (state_ != kCreate || listener_) return kResultFailed;
  if (!registerOn(address.GetPort())) return kResultFailed;
  if (trans_->GetListener() != nullptr && trans_->GetListener() != this) {
    registry_->Unregister(this);
    trans_ = nullptr;
    return kResultFailed;
  }
  listener_ = true;
  trans_->SetListener(this);
  port_ = trans_->GetPort();
  return 0;
}

int RUDPSocket::Connect(const InetAddr& address) {
  if (state_ != kCreate || listener_ || !address.IsValid()) return kResultFailed;
  peer_ = InetAddr(address, 0);
  port_ = address.GetPort();
  setState(kConnecting);
  if (!registerOn(0)) {
    endNow(kError);
    return kResultFailed;
  }
  // Waits under sub-id 0 until the SYNACK tells the accepting side's id.
  trans_->Insert(peer_.GetKey(), this);
  connectStartSeconds_ = Platform::GetCalendarTime();
  sendPacket(RudpPacketType::Syn, nullptr, 0);
  if (attached_) return kRudpConnectPending;
  while (state_ == kConnecting) StepBlocking(context());
  return state_ == kEstablished ? 0 : kResultFailed;
}

int RUDPSocket::Accept(Socket* target) {
  if (!listener_ || attached_ || target == nullptr || target->GetKind() != kKindReliableUdp)
    return kResultFailed;
  if (target->GetReliable() == nullptr && target->Open() != 0) return kResultFailed;
  auto* child = dynamic_cast<RUDPSocket*>(target->GetReliable());
  if (child == nullptr || child->state_ != kCreate) return kResultFailed;
  while (state_ == kCreate && trans_ != nullptr) {
    for (std::size_t i = 0; i < incoming_.size(); ++i) {
      const Incoming& candidate = incoming_[i];
      if (candidate.packet.type != RudpPacketType::Syn || trans_->Contains(candidate.from.GetKey())) continue;
      const Incoming syn = candidate;
      incoming_.erase(i);
      return child->setUpAccepted(this, syn) ? 0 : kResultFailed;
    }
    incoming_.clear();
    StepBlocking(context());
  }
  return kResultFailed;
}

int RUDPSocket::Send(const void* data, int length) {
  if (state_ != kEstablished) return kResultFailed;
  if (data == nullptr || length <= 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  int taken = 0;
  while (taken < length && sendQueue_.size() < kRudpMaxQueuedPackets) {
    const int part = std::min(length - taken, kRudpMaxPayload);
    if (sendPacket(RudpPacketType::Data, bytes + taken, part) != part) break;
    taken += part;
  }
  if (taken > 0) lastActivitySeconds_ = Platform::GetCalendarTime();
  return taken;
}

int RUDPSocket::Receive(void* buffer, int size) {
  if (attached_) return 0;
  if (buffer == nullptr || size <= 0) return kResultFailed;
  for (;;) {
    if (!received_.empty()) {
      const RudpPacket& front = received_.front();
      const std::size_t left = front.length - receivedOffset_;
      const std::size_t copied = std::min(left, static_cast<std::size_t>(size));
      std::memcpy(buffer, front.payload.data() + receivedOffset_, copied);
      receivedOffset_ += copied;
      if (receivedOffset_ >= front.length) {
        received_.pop_front();
        receivedOffset_ = 0;
      }
      return static_cast<int>(copied);
    }
    if (endOfStream_) return 0;
    if (state_ != kEstablished && state_ != kFinWait1 && state_ != kFinWait2) return kResultFailed;
    if (registry_ == nullptr) return kResultFailed;
    StepBlocking(context());
  }
}

int RUDPSocket::GetPeerAddress(InetAddr* address) {
  if (state_ == kNone) return Platform::WSAENOTSOCK;
  if (state_ == kCreate) return Platform::WSAENOTCONN;
  if (state_ != kEstablished) return kResultOtherError;
  *address = peer_;
  return 0;
}

int RUDPSocket::GetLocalAddress(InetAddr* address) {
  if (state_ == kNone) return Platform::WSAENOTSOCK;
  // A listener reports the port it listens on.
  if ((listener_ || state_ == kEstablished) && trans_ != nullptr) {
    return trans_->GetSocket().GetLocalAddress(address);
  }
  if (state_ == kCreate) return Platform::WSAEINVAL;
  return kResultOtherError;
}

int RUDPSocket::SetReceiveBufferSize(int size) {
  receiveBufferSize_ = size;
  return 0;
}

void RUDPSocket::closeChildren() {
  const std::set<RUDPSocket*> children = std::move(children_);
  children_.clear();
  for (RUDPSocket* child : children) {
    child->parent_ = nullptr;
    child->Close();
  }
  if (parent_ != nullptr) parent_->children_.erase(this);
  parent_ = nullptr;
}

int RUDPSocket::Close() {
  closeChildren();
  switch (state_) {
    case kNone:
    case kCreate:
    case kSynSent:
    case kSynReceived:
    case kConnecting:
      endNow(kError);
      return 0;
    case kEstablished:
      setState(kFinWait1);
      sendPacket(RudpPacketType::Fin, nullptr, 0);
      break;
    case kCloseWait:
      setState(kLastAck);
      sendPacket(RudpPacketType::Fin, nullptr, 0);
      break;
    default:
      return kResultFailed;
  }
  if (reportsToOwner()) {
    closeReported_ = true;
    if (notifyClose(owner_) && registry_ != nullptr) registry_->DeleteOwnerLater(this);
  }
  return 0;
}

void RUDPSocket::endNow(State state) {
  closeChildren();
  connectStartSeconds_ = 0;
  setState(state);
  sendQueue_.clear();
  if (reportsToOwner()) {
    closeReported_ = true;
    if (notifyClose(owner_) && registry_ != nullptr) registry_->DeleteOwnerLater(this);
  }
}

void RUDPSocket::fail() {
  lastError_ = kErrorNoAnswer;
  connectStartSeconds_ = 0;
  if (reportsToOwner()) notifyError(owner_, kErrorNoAnswer);
  endNow(kError);
}

int RUDPSocket::span() const {
  return RudpDistance(sendBase_, nextSend_);
}

int RUDPSocket::GetOutstanding() const {
  int count = 0;
  for (int i = 0; i < span(); ++i) count += sendSlots_[(sendBase_ + i) & kRudpSequenceMask].active ? 1 : 0;
  return count;
}

RUDPSocket::StepClock::StepClock(RUDPSocket& socket) : socket_(socket), outer_(socket.stepDepth_++ == 0) {
  if (!outer_) return;
  socket_.stepMilliseconds_ = RudpNowMilliseconds();
  socket_.stepSeconds_ = Platform::GetCalendarTime();
}

RUDPSocket::StepClock::~StepClock() {
  --socket_.stepDepth_;
}

std::uint64_t RUDPSocket::nowMilliseconds() const {
  return stepDepth_ > 0 ? stepMilliseconds_ : RudpNowMilliseconds();
}

std::int64_t RUDPSocket::nowSeconds() const {
  return stepDepth_ > 0 ? stepSeconds_ : Platform::GetCalendarTime();
}

void RUDPSocket::startDelayedAck() {
  delayedAckRunning_ = true;
  delayedAckStart_ = nowMilliseconds();
}

int RUDPSocket::sendPacket(RudpPacketType type, const std::uint8_t* data, int length) {
  if (trans_ == nullptr) return kResultFailed;
  if (type != RudpPacketType::Ack && type != RudpPacketType::Nak) {
    // Written once, where it waits: in the queue behind others or a full
    // window, else straight into its send slot.
    const bool queued = span() >= kSendWindow || !sendQueue_.empty();
    RudpPacket& packet = queued ? sendQueue_.push_back_slot() : sendSlots_[nextSend_].packet;
    packet.type = type;
    packet.sequence = 0;
    packet.acknowledgement = 0;
    packet.connectionId = connectionId_;
    packet.length = static_cast<std::uint16_t>(length);
    if (length > 0) std::memcpy(packet.payload.data(), data, static_cast<std::size_t>(length));
    if (queued) return length;
    packet.sequence = nextSend_;
    transmitSlot(nextSend_, true);
    nextSend_ = RudpNext(nextSend_);
    return length;
  }
  RudpPacket packet;
  packet.type = type;
  packet.connectionId = connectionId_;
  packet.length = static_cast<std::uint16_t>(length);
  if (length > 0) std::memcpy(packet.payload.data(), data, static_cast<std::size_t>(length));
  packet.sequence = nextSend_;
  if (type == RudpPacketType::Nak) nakSent_ = true;
  if (outOfOrder_) {
    std::uint8_t sequence = RudpNext(expected_);
    for (int i = 1; i < kWindow; ++i, sequence = RudpNext(sequence)) {
      if (receiveFilled_[sequence] && packet.length < kRudpMaxPayload)
        packet.payload[packet.length++] = sequence;
    }
  }
  delayedAckRunning_ = false;
  unacknowledgedInOrder_ = 0;
  packet.acknowledgement = static_cast<std::uint8_t>((expected_ - 1) & kRudpSequenceMask);
  trans_->Transmit(packet, peer_);
  return length;
}

void RUDPSocket::transmitSlot(std::uint8_t sequence, bool first) {
  SendSlot& slot = sendSlots_[sequence];
  const bool syn = slot.packet.type == RudpPacketType::Syn;
  if (first) {
    slot.active = true;
    slot.retransmissions = 0;
    slot.timeoutMs = syn ? kSynTimeoutMs : kDataTimeoutMs;
  } else if (!syn) {
    slot.timeoutMs = std::min(slot.timeoutMs * 2, kMaxTimeoutMs);
  }
  slot.sentAt = nowMilliseconds();
  slot.packet.acknowledgement = static_cast<std::uint8_t>((expected_ - 1) & kRudpSequenceMask);
  delayedAckRunning_ = false;
  unacknowledgedInOrder_ = 0;
  if (trans_ != nullptr) trans_->Transmit(slot.packet, peer_);
}

void RUDPSocket::moveQueuedIntoWindow() {
  while (!sendQueue_.empty() && span() < kSendWindow) {
    RudpPacket& packet = sendSlots_[nextSend_].packet;
    packet = sendQueue_.front();
    sendQueue_.pop_front();
    packet.sequence = nextSend_;
    transmitSlot(nextSend_, true);
    nextSend_ = RudpNext(nextSend_);
  }
}

void RUDPSocket::releaseSlot(std::uint8_t sequence) {
  SendSlot& slot = sendSlots_[sequence];
  if (!slot.active) return;
  slot.active = false;
  if (slot.packet.type != RudpPacketType::Fin) return;
  if (state_ == kFinWait1)
    setState(kFinWait2);
  else if (state_ == kClosing)
    setState(kTimeWait);
  else if (state_ == kLastAck)
    setState(kClosed);
}

void RUDPSocket::advanceSendBase() {
  while (sendBase_ != nextSend_ && !sendSlots_[sendBase_].active) sendBase_ = RudpNext(sendBase_);
}

void RUDPSocket::enqueue(const std::uint8_t* datagram, int length, const InetAddr& from) {
  if (incoming_.size() >= kMaxIncoming) return;
  // Read in place: a 1.4 KB packet is not copied on its way into the queue.
  Incoming& item = incoming_.push_back_slot();
  if (!ReadRudpPacket(datagram, length, &item.packet)) {
    incoming_.pop_back();
    return;
  }
  item.from = from;
}

int RUDPSocket::process() {
  if (listener_) {
    if (state_ != kCreate) return kResultFailed;
    return attached_ ? acceptIncoming() : 1;
  }
  if (state_ == kClosed || state_ == kError) return kResultFailed;
  const StepClock clock(*this);
  if (trans_ != nullptr) trans_->FlushLeftover();
  moveQueuedIntoWindow();
  const bool any = !incoming_.empty();
  // Only what arrived before this step; handlers may queue more.
  for (std::size_t count = incoming_.size(); count > 0 && !incoming_.empty(); --count) {
    const Incoming item = incoming_.front();
    incoming_.pop_front();
    currentFrom_ = item.from;
    handlePacket(item.packet);
    if (state_ == kClosed || state_ == kError) return kResultFailed;
  }
  checkRetransmissions();
  if (state_ == kError) return kResultFailed;
  const std::uint64_t now = nowMilliseconds();
  if (delayedAckRunning_ && now - delayedAckStart_ > kDelayedAckMs)
    sendPacket(RudpPacketType::Ack, nullptr, 0);
  if ((state_ == kLastAck || state_ == kTimeWait) && now - closeTimerStart_ >= kCloseLingerMs)
    setState(kClosed);
  if (state_ == kClosed || state_ == kError) return kResultFailed;
  return any || !attached_ ? 1 : 0;
}

void RUDPSocket::handlePacket(const RudpPacket& packet) {
  lastActivitySeconds_ = nowSeconds();
  const bool acknowledgement = packet.type == RudpPacketType::Ack || packet.type == RudpPacketType::Nak;
  if (!acknowledgement) {
    const std::uint8_t sequence = packet.sequence & kRudpSequenceMask;
    const std::uint8_t distance = RudpDistance(expected_, sequence);
    if (distance < kWindow && !receiveFilled_[sequence]) {
      if (distance == 0) {
        outOfOrder_ = false;
        for (int i = 1; i < kWindow; ++i)
          outOfOrder_ = outOfOrder_ || receiveFilled_[(expected_ + i) & kRudpSequenceMask];
        startDelayedAck();
      } else if (!nakSent_) {
        outOfOrder_ = true;
        sendPacket(RudpPacketType::Nak, nullptr, 0);
      } else {
        outOfOrder_ = true;
        startDelayedAck();
      }
      if (distance == 0) {
        // The next in order goes to its handler from where it is; only a
        // packet ahead of a gap waits in its slot.
        nakSent_ = false;
        expected_ = RudpNext(expected_);
        startDelayedAck();
        ++unacknowledgedInOrder_;
        deliverInOrder(packet);
        if (state_ == kClosed || state_ == kError) return;
      } else {
        receiveSlots_[sequence] = packet;
        receiveSlots_[sequence].sequence = sequence;
        receiveFilled_[sequence] = true;
      }
      while (receiveFilled_[expected_]) {
        // Not copied: nothing stores into a slot while a packet is delivered
        // (arrivals wait in the incoming queue until the next step).
        const RudpPacket& next = receiveSlots_[expected_];
        receiveFilled_[expected_] = false;
        nakSent_ = false;
        expected_ = RudpNext(expected_);
        startDelayedAck();
        ++unacknowledgedInOrder_;
        deliverInOrder(next);
        if (state_ == kClosed || state_ == kError) return;
      }
      if (unacknowledgedInOrder_ >= kAckEvery && delayedAckRunning_ && !outOfOrder_ && !nakSent_)
        sendPacket(RudpPacketType::Ack, nullptr, 0);
    } else if (packet.type == RudpPacketType::Fin && state_ == kTimeWait) {
      onFin();
    } else {
      // A copy of something already held: our acknowledgement was lost, so
      // send one again or the sender repeats it until it gives up.
      startDelayedAck();
    }
  }
  const int inFlight = span();
  if (acknowledgement) {
    for (int i = 0; i < packet.length; ++i) {
      const std::uint8_t listed = packet.payload[i];
      if (listed < kRudpSequenceCount && RudpDistance(sendBase_, listed) < inFlight) releaseSlot(listed);
    }
  }
  if (packet.type == RudpPacketType::Nak) {
    const std::uint8_t missing = RudpNext(packet.acknowledgement & kRudpSequenceMask);
    if (RudpDistance(sendBase_, missing) < inFlight && sendSlots_[missing].active)
      transmitSlot(missing, false);
  }
  const std::uint8_t acknowledged = packet.acknowledgement & kRudpSequenceMask;
  const int through = RudpDistance(sendBase_, acknowledged);
  if (through < span()) {
    for (int i = 0; i <= through; ++i)
      releaseSlot(static_cast<std::uint8_t>((sendBase_ + i) & kRudpSequenceMask));
  }
  advanceSendBase();
  moveQueuedIntoWindow();
}

void RUDPSocket::deliverInOrder(const RudpPacket& packet) {
  switch (packet.type) {
    case RudpPacketType::Syn:
      if (state_ == kEstablished && parent_ != nullptr) sendPacket(RudpPacketType::SynAck, nullptr, 0);
      moveQueuedIntoWindow();
      break;
    case RudpPacketType::SynAck:
      onSynAck(packet);
      break;
    case RudpPacketType::Data:
      onData(packet);
      break;
    case RudpPacketType::Fin:
      onFin();
      break;
    default:
      break;
  }
}

void RUDPSocket::onSynAck(const RudpPacket& /*packet*/) {
  if (state_ != kConnecting) return;
  setState(kEstablished);
  if (trans_ != nullptr) {
    trans_->Erase(this);
    peer_ = currentFrom_;
    trans_->Insert(peer_.GetKey(), this);
  }
  sendPacket(RudpPacketType::Ack, nullptr, 0);
  connectStartSeconds_ = 0;
  if (reportsToOwner()) notifyConnect(owner_, 0);
}

void RUDPSocket::onData(const RudpPacket& packet) {
  if (state_ != kEstablished && state_ != kFinWait1 && state_ != kFinWait2) return;
  lastActivitySeconds_ = nowSeconds();
  if (attached_) {
    if (reportsToOwner()) notifyReceive(owner_, packet.payload.data(), packet.length);
  } else {
    received_.push_back(packet);
  }
}

void RUDPSocket::onFin() {
  switch (state_) {
    case kEstablished: {
      setState(kCloseWait);
      sendPacket(RudpPacketType::Ack, nullptr, 0);
      endOfStream_ = true;
      static constexpr std::uint8_t kNothing = 0;
      if (reportsToOwner()) notifyReceive(owner_, &kNothing, 0);
      Close();
      break;
    }
    case kFinWait1:
      setState(kClosing);
      sendPacket(RudpPacketType::Ack, nullptr, 0);
      break;
    case kFinWait2:
      setState(kTimeWait);
      sendPacket(RudpPacketType::Ack, nullptr, 0);
      break;
    case kTimeWait:
      sendPacket(RudpPacketType::Ack, nullptr, 0);
      break;
    default:
      break;
  }
}

void RUDPSocket::checkRetransmissions() {
  const std::uint64_t now = nowMilliseconds();
  const int inFlight = span();
  for (int i = 0; i < inFlight; ++i) {
    const auto sequence = static_cast<std::uint8_t>((sendBase_ + i) & kRudpSequenceMask);
    SendSlot& slot = sendSlots_[sequence];
    if (!slot.active || now - slot.sentAt < slot.timeoutMs) continue;
    if (++slot.retransmissions > kMaxRetransmissions) {
      fail();
      return;
    }
    transmitSlot(sequence, false);
  }
}

bool RUDPSocket::checkTimeouts() {
  if (!reportsToOwner()) return false;
  notifyPollIdle(owner_);
  if (listener_) return false;
  const std::int64_t now = Platform::GetCalendarTime();
  bool result = false;
  if (connectStartSeconds_ != 0 && now - connectStartSeconds_ >= GetConnectTimeoutSeconds()) {
    notifyConnectTimeout(owner_);
    result = true;
  }
  const std::int32_t idle = GetIdleTimeoutSeconds();
  if (idle == kIdleCheckOff || lastActivitySeconds_ == 0) return result;
  if (now - lastActivitySeconds_ < idle) return result;
  notifyIdleTimeout(owner_);
  return true;
}

bool RUDPSocket::canAcceptMore() const {
  if (children_.size() >= kMaxChildren) return false;
  std::size_t halfOpen = 0;
  for (const RUDPSocket* child : children_) halfOpen += child->isHalfOpen() ? 1 : 0;
  return halfOpen < kMaxHalfOpen;
}

bool RUDPSocket::isHalfOpen() const {
  for (const SendSlot& slot : sendSlots_) {
    if (slot.active && slot.packet.type == RudpPacketType::SynAck) return true;
  }
  return false;
}

int RUDPSocket::acceptIncoming() {
  int result = 0;
  for (std::size_t count = incoming_.size(); count > 0 && !incoming_.empty(); --count) {
    const Incoming syn = incoming_.front();
    incoming_.pop_front();
    if (syn.packet.type != RudpPacketType::Syn || trans_ == nullptr) continue;
    if (trans_->Contains(syn.from.GetKey()) || !canAcceptMore()) continue;
    // Nobody would own the new connection.
    if (!reportsToOwner() || !HasAcceptHandler()) continue;
    auto* socket = new Socket(kKindReliableUdp);
    auto* child = socket->Open() == 0 ? dynamic_cast<RUDPSocket*>(socket->GetReliable()) : nullptr;
    if (child == nullptr || socket->Attach(context()) != 0 || !child->setUpAccepted(this, syn)) {
      delete socket;
      continue;
    }
    result = 1;
    notifyAccept(owner_, socket);
    if (state_ != kCreate) break;
  }
  return result;
}

bool RUDPSocket::setUpAccepted(RUDPSocket* listener, const Incoming& syn) {
  registry_ = listener->registry_;
  if (registry_ == nullptr) return false;
  trans_ = registry_->Register(this, listener->port_);
  if (trans_ == nullptr) return false;
  parent_ = listener;
  listener->children_.insert(this);
  peer_ = syn.from;
  port_ = listener->port_;
  // The initiator's numbering starts at its SYN.
  expected_ = syn.packet.sequence & kRudpSequenceMask;
  connectionId_ = static_cast<std::uint16_t>(DrawSystemRandom() & 0xffff);
  setState(kEstablished);
  lastActivitySeconds_ = Platform::GetCalendarTime();
  trans_->Insert(peer_.GetKey(), this);
  incoming_.push_back(syn);
  process();
  return true;
}

}  // namespace Yorb::Socket
