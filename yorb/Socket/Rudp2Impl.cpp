#include "yorb/Socket/Rudp2Impl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "yorb/Socket/DatagramBatch.h"
#include "yorb/Socket/RudpSupport.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket::RUDP2 {

namespace {

constexpr int kRudp2WriteBuffer = 8192;
// The shortest retransmission and null-segment interval a peer's SYN may ask for.
constexpr int kRudp2MinTimeoutMs = 50;
// Every datagram a peer may send is read whole, whatever segment size it chose.
constexpr int kRudp2ReceiveBuffer = 65536;
constexpr std::uint64_t kDeadFactor = 6;
constexpr std::uint64_t kCloseWaitFactor = 2;
constexpr std::uint64_t kMillisecondsPerSecond = 1000;
constexpr auto kRudp2BlockingPause = std::chrono::microseconds(100);
// Segments a send may leave waiting for the window; beyond them a send takes only part.
constexpr std::size_t kRudp2MaxQueued = 8192;

int SequenceDistance(int from, int to) {
  return ((to - from) % kSequenceModulus + kSequenceModulus) % kSequenceModulus;
}

bool StepGlobal() {
  if (UpdateGlobal() > 0) return true;
  std::this_thread::sleep_for(kRudp2BlockingPause);
  return false;
}

}  // namespace

void Timer::Start(std::uint64_t firstMs, std::uint64_t repeatMs) {
  state_ = 1;
  firstMs_ = firstMs;
  repeatMs_ = repeatMs;
  start_ = RudpNowMilliseconds();
}

void Timer::Touch() {
  start_ = RudpNowMilliseconds();
}

bool Timer::Fired() {
  if (state_ == 0) return false;
  const std::uint64_t interval = state_ == 1 ? firstMs_ : repeatMs_;
  const std::uint64_t now = RudpNowMilliseconds();
  if (now - start_ < interval) return false;
  if (state_ == 1 && repeatMs_ == 0) {
    state_ = 0;
  } else {
    state_ = 2;
    start_ = now;
  }
  return true;
}

Rudp2ConnectionSet::~Rudp2ConnectionSet() {
  for (RUDPImpl* connection : connections_) connection->forgetSet();
}

Rudp2ConnectionSet& Rudp2ConnectionSet::Of(SocketContext& context) {
  if (auto* set = dynamic_cast<Rudp2ConnectionSet*>(context.GetRudp2Connections())) return *set;
  return *static_cast<Rudp2ConnectionSet*>(
      context.InstallRudp2Connections(std::make_unique<Rudp2ConnectionSet>(context)));
}

int Rudp2ConnectionSet::Insert(RUDPImpl* connection) {
  return connections_.insert(connection).second ? 0 : -1;
}

int Rudp2ConnectionSet::Remove(RUDPImpl* connection) {
  return connections_.erase(connection) != 0 ? 0 : -1;
}

void Rudp2ConnectionSet::Step() {
  const std::vector<RUDPImpl*> snapshot(connections_.begin(), connections_.end());
  for (RUDPImpl* connection : snapshot) {
    // An earlier connection's handler may have ended this one.
    if (connections_.count(connection) == 0) continue;
    // What one connection's timers send (retransmissions, a window) goes out together.
    DatagramBatch batch(connection->innerSocket());
    connection->update();
  }
}

RUDPImpl::RUDPImpl(Socket* owner) : owner_(owner) {}

RUDPImpl::RUDPImpl(RUDPImpl* listener, const InetAddr& peer)
    : owner_(nullptr),
      inner_(listener->inner_),
      listener_(listener),
      state_(kOpened),
      attached_(listener->attached_),
      context_(listener->context_),
      set_(listener->set_),
      peer_(peer),
      createdAt_(RudpNowMilliseconds()) {
  if (set_ != nullptr) set_->Insert(this);
}

RUDPImpl::~RUDPImpl() {
  deleting_ = true;
  // The children lose the shared socket: those not accepted yet go with the
  // listener, accepted ones close (and are deleted when their close handler
  // hands them over).
  std::map<std::uint64_t, RUDPImpl*> children;
  children.swap(children_);
  for (auto& [key, child] : children) {
    child->listener_ = nullptr;
    if (child->owner_ == nullptr) {
      delete child;
      continue;
    }
    child->stopTimers();
    child->closing_ = true;
    child->setState(kClosed);
    child->inner_.reset();
    if (child->set_ != nullptr) child->set_->Remove(child);
    child->set_ = nullptr;
    child->finished_ = true;
    if (child->attached_ && child->notifyClose(child->owner_)) delete child->owner_;
  }
  if (listener_ != nullptr) listener_->dropChild(this);
  if (set_ != nullptr) set_->Remove(this);
  if (inner_ && listener_ == nullptr && inner_.use_count() == 1) {
    inner_->SetReceiveFromHandler(nullptr);
    inner_->userData.store(nullptr);
  }
}

void RUDPImpl::setState(State state) {
  if (state == state_) return;
  RudpTrace("RUDP2 setState:%d\n", static_cast<int>(state));
  state_ = state;
}

std::int32_t RUDPImpl::GetState() const {
  switch (state_) {
    case kNew:
      return kStateNotOpened;
    case kOpened:
      return kStateOpened;
    case kSynReceived:
    case kSynSent:
      return kStateConnecting;
    case kEstablished:
    case kClosing:
      return kStateConnected;
    case kClosed:
      return kStateClosed;
  }
  return kStateNotOpened;
}

SocketContext* RUDPImpl::ownerContext() const {
  if (context_ != nullptr) return context_;
  if (owner_ != nullptr && owner_->GetContext() != nullptr) return owner_->GetContext();
  return GetGlobalContext();
}

int RUDPImpl::Open(std::int32_t /*kind*/) {
  inner_ = std::make_shared<Socket>(kKindUdp);
  inner_->userData.store(nullptr);
  if (inner_->Open() != 0) return kResultFailed;
  inner_->SetReceiveBufferSize(kRudp2ReceiveBuffer);
  // Segments sent together go out and arrive in one pass through the system
  // where it can; the segments are the same either way.
  inner_->EnableDatagramCoalescing();
  setState(kOpened);
  return 0;
}

int RUDPImpl::Attach(SocketContext* context) {
  attached_ = true;
  context_ = context;
  return 0;
}

bool RUDPImpl::ensureRegistered() {
  if (!inner_) return false;
  if (inner_->userData.load() != nullptr) return true;
  SocketContext* context = ownerContext();
  if (context == nullptr) return false;
  set_ = &Rudp2ConnectionSet::Of(*context);
  set_->Insert(this);
  inner_->userData.store(this);
  inner_->SetReceiveFromHandler(&RUDPImpl::onDatagram);
  inner_->SetIdleTimeout(nullptr, SocketCallbackHandler::kIdleCheckOff);
  return inner_->Attach(context) == 0;
}

int RUDPImpl::Listen(const InetAddr& address) {
  if (state_ != kOpened || closing_ || isListener_) return kResultFailed;
  if (!ensureRegistered()) return kResultFailed;
  isListener_ = true;
  return inner_->Bind(address);
}

int RUDPImpl::Connect(const InetAddr& address) {
  if (!ensureRegistered()) return kResultFailed;
  if (closing_ || established_ || state_ != kOpened || isListener_ || !address.IsValid())
    return kResultFailed;
  peer_ = InetAddr(address, 0);
  setState(kSynSent);
  sendSequence_ = static_cast<int>(DrawSystemRandom() % kSequenceModulus);
  queueSegment(std::make_unique<SYNSegment>(sendSequence_, parameters_.syn));
  closeTimer_.Start(
      static_cast<std::uint64_t>(std::max(GetConnectTimeoutSeconds(), 0)) * kMillisecondsPerSecond, 0);
  if (attached_) return 0;
  while (state_ != kEstablished && closeTimer_.IsRunning() && state_ == kSynSent) {
    StepGlobal();
    if (closeTimer_.Fired()) break;
  }
  if (state_ == kEstablished) return 0;
  closeTimer_.Stop();
  unacknowledged_.clear();
  pendingAcks_ = outOfSequenceCount_ = sentSinceAck_ = 0;
  retransmissionTimer_.Stop();
  setState(kClosed);
  return kResultFailed;
}

int RUDPImpl::Accept(Socket* target) {
  if (!isListener_ || attached_ || target == nullptr || target->GetKind() != kKindReliableUdp2)
    return kResultFailed;
  if (!ensureRegistered()) return kResultFailed;
  while (pendingAccepts_.empty()) {
    if (closing_ || state_ == kClosed) return kResultFailed;
    StepGlobal();
  }
  RUDPImpl* child = pendingAccepts_.front();
  pendingAccepts_.pop_front();
  child->owner_ = target;
  target->AdoptReliable(child);
  return 0;
}

int RUDPImpl::Send(const void* data, int length) {
  if (closing_ || !established_ || state_ != kEstablished) return kResultFailed;
  if (data == nullptr || length <= 0) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const int chunk = std::max(parameters_.syn.maxSegmentSize - kHeaderSize, 1);
  int taken = 0;
  DatagramBatch batch(inner_);
  while (taken < length && sendQueue_.size() < kRudp2MaxQueued) {
    const int part = std::min(chunk, length - taken);
    sendSequence_ = NextSequence(sendSequence_);
    queueSegment(std::make_unique<DATSegment>(sendSequence_, receiveSequence_, bytes + taken, part));
    taken += part;
  }
  return taken;
}

bool RUDPImpl::canSendMore() const {
  return static_cast<int>(unacknowledged_.size()) < parameters_.sendWindow &&
         sentSinceAck_ <= parameters_.syn.maxOutstanding;
}

void RUDPImpl::queueSegment(std::unique_ptr<RUDPSegment> segment) {
  if (!sendQueue_.empty() || !canSendMore()) {
    sendQueue_.push_back(std::move(segment));
    return;
  }
  sendOne(std::move(segment));
}

void RUDPImpl::sendOne(std::unique_ptr<RUDPSegment> segment) {
  ++sentSinceAck_;
  const SegmentKind kind = segment->kind();
  unacknowledged_.push_back(std::move(segment));
  if (!retransmissionTimer_.IsRunning() && (kind == kDat || kind == kSyn || kind == kRst || kind == kNul)) {
    const auto timeout = static_cast<std::uint64_t>(std::max(parameters_.syn.retransmissionTimeoutMs, 1));
    retransmissionTimer_.Start(timeout, timeout);
  }
  transmit(*unacknowledged_.back());
}

void RUDPImpl::flushQueue() {
  while (!sendQueue_.empty() && canSendMore()) {
    std::unique_ptr<RUDPSegment> segment = std::move(sendQueue_.front());
    sendQueue_.pop_front();
    sendOne(std::move(segment));
  }
}

void RUDPImpl::transmit(RUDPSegment& segment) {
  const SegmentKind kind = segment.kind();
  if ((kind == kDat || kind == kRst || kind == kNul) && pendingAcks_ > 0) {
    segment.setAck(receiveSequence_);
    pendingAcks_ = 0;
  } else if (kind == kDat) {
    segment.setAck(receiveSequence_);
  }
  if (kind == kDat || kind == kRst) nullTimer_.Touch();
  std::uint8_t buffer[kRudp2WriteBuffer];
  if (!inner_ || !segment.write(buffer, kRudp2WriteBuffer)) return;
  inner_->SendTo(buffer, segment.size(), peer_);
}

bool RUDPImpl::retransmit(RUDPSegment& segment) {
  const int limit = parameters_.syn.maxRetransmissions;
  if (limit > 0 && static_cast<int>(++segment.retransmissions) > limit) {
    broken();
    return false;
  }
  transmit(segment);
  return true;
}

void RUDPImpl::sendAck() {
  if (pendingAcks_ <= 0) return;
  pendingAcks_ = 0;
  ACKSegment ack(NextSequence(receiveSequence_), receiveSequence_);
  transmit(ack);
}

void RUDPImpl::sendEak() {
  if (outOfSequence_.empty()) return;
  pendingAcks_ = 0;
  outOfSequenceCount_ = 0;
  std::vector<std::uint8_t> list;
  for (const auto& segment : outOfSequence_) list.push_back(static_cast<std::uint8_t>(segment->sequence()));
  EAKSegment eak(NextSequence(receiveSequence_), receiveSequence_, list);
  transmit(eak);
}

void RUDPImpl::onDatagram(Socket* inner, const std::uint8_t* data, int length, const sockaddr_in& sender) {
  auto* connection = static_cast<RUDPImpl*>(inner->userData.load());
  if (connection == nullptr || connection->deleting_ || connection->finished_) return;
  const InetAddr from(sender);
  if (connection->isListener_) {
    if (connection->closing_) return;
    auto found = connection->children_.find(from.GetKey());
    if (found == connection->children_.end()) {
      if (Classify(data, length) != kSyn) return;
      if (connection->children_.size() >= kMaxChildren || connection->halfOpenChildren() >= kMaxHalfOpen)
        return;
      auto* child = new RUDPImpl(connection, from);
      found = connection->children_.emplace(from.GetKey(), child).first;
    }
    found->second->processSegment(data, length);
    return;
  }
  // Only the peer speaks to a connection.
  if (from.GetKey() != connection->peer_.GetKey()) return;
  connection->processSegment(data, length);
}

std::size_t RUDPImpl::halfOpenChildren() const {
  std::size_t count = 0;
  for (const auto& [key, child] : children_) count += child->established_ ? 0 : 1;
  return count;
}

void RUDPImpl::processSegment(const std::uint8_t* bytes, int length) {
  std::unique_ptr<RUDPSegment> segment = ReadSegment(bytes, length);
  if (!segment) return;
  const SegmentKind kind = segment->kind();
  if (kind == kDat || kind == kSyn || kind == kRst || kind == kNul) ++pendingAcks_;
  deadTimer_.Touch();
  switch (kind) {
    case kDat:
      onData(*segment);
      break;
    case kSyn:
      onSyn(static_cast<const SYNSegment&>(*segment));
      break;
    case kAck:
      onAck(*segment);
      break;
    case kEak:
      onEak(static_cast<const EAKSegment&>(*segment));
      break;
    case kRst:
      if (state_ == kNew || state_ == kOpened || state_ == kSynReceived || state_ == kEstablished)
        setState(kClosing);
      if (acceptSequence(*segment, true))
        acknowledgeNow();
      else
        onData(*segment);
      break;
    case kNul:
      if (acceptSequence(*segment, false))
        acknowledgeNow();
      else if (outOfSequenceCount_ > 0)
        sendEak();
      onAck(*segment);
      break;
    case kInvalid:
      break;
  }
}

void RUDPImpl::onSyn(const SYNSegment& segment) {
  if (state_ == kOpened || state_ == kClosed) {
    receiveSequence_ = segment.sequence();
    setState(kSynReceived);
    parameters_.syn = segment.parameters();
    // Our own sends follow the peer's values, within what a segment buffer
    // holds and without a retransmission storm.
    parameters_.syn.maxSegmentSize =
        std::clamp(parameters_.syn.maxSegmentSize, kHeaderSize + 1, kRudp2WriteBuffer);
    parameters_.syn.retransmissionTimeoutMs =
        std::max(parameters_.syn.retransmissionTimeoutMs, kRudp2MinTimeoutMs);
    parameters_.syn.cumulativeAckTimeoutMs = std::max(parameters_.syn.cumulativeAckTimeoutMs, 1);
    parameters_.syn.nullSegmentTimeoutMs = std::max(parameters_.syn.nullSegmentTimeoutMs, kRudp2MinTimeoutMs);
    sendSequence_ = static_cast<int>(DrawSystemRandom() % kSequenceModulus);
    auto reply = std::make_unique<SYNSegment>(sendSequence_, parameters_.syn);
    reply->setAck(segment.sequence());
    queueSegment(std::move(reply));
  } else if (state_ == kSynSent) {
    receiveSequence_ = segment.sequence();
    setState(kEstablished);
    if (!outOfSequence_.empty())
      sendEak();
    else
      sendAck();
    onEstablished();
  }
  if (segment.hasAck()) onAck(segment);
}

void RUDPImpl::onAck(const RUDPSegment& segment) {
  if (!segment.hasAck()) return;
  sentSinceAck_ = 0;
  if (state_ == kSynReceived) {
    setState(kEstablished);
    onEstablished();
  }
  const int acknowledged = segment.acknowledgement();
  unacknowledged_.remove_if([&](const auto& sent) { return !IsAfter(sent->sequence(), acknowledged); });
  flushQueue();
  if (unacknowledged_.empty())
    retransmissionTimer_.Stop();
  else
    retransmissionTimer_.Touch();
}

// The sequence handling of DAT, RST and NUL; true when the segment came in order.
bool RUDPImpl::acceptSequence(const RUDPSegment& segment, bool append) {
  const int sequence = segment.sequence();
  if (!IsAfter(sequence, receiveSequence_)) return false;
  // Beyond the receive window: not ours to hold.
  if (SequenceDistance(receiveSequence_, sequence) > parameters_.receiveWindow) return false;
  const bool room = static_cast<int>(delivery_.size() + outOfSequence_.size()) < parameters_.receiveWindow;
  if (sequence == NextSequence(receiveSequence_)) {
    if (!delivery_.empty() && !room) return false;
    receiveSequence_ = sequence;
    if (append) delivery_.push_back(segment.clone());
    for (auto it = outOfSequence_.begin(); it != outOfSequence_.end();) {
      if ((*it)->sequence() != NextSequence(receiveSequence_)) {
        ++it;
        continue;
      }
      receiveSequence_ = (*it)->sequence();
      // A NUL only moves the numbering on; it carries nothing to read.
      if ((*it)->kind() != kNul) delivery_.push_back(std::move(*it));
      it = outOfSequence_.erase(it);
    }
    return true;
  }
  if (!room) return false;
  auto position = outOfSequence_.begin();
  while (position != outOfSequence_.end() && IsAfter(sequence, (*position)->sequence())) ++position;
  ++outOfSequenceCount_;
  if (position != outOfSequence_.end() && (*position)->sequence() == sequence) return false;
  outOfSequence_.insert(position, segment.clone());
  return false;
}

void RUDPImpl::acknowledgeNow() {
  if (!outOfSequence_.empty())
    sendEak();
  else
    sendAck();
}

void RUDPImpl::onData(const RUDPSegment& segment) {
  if (segment.kind() == kDat) acceptSequence(segment, true);
  const ConnectionParameters& p = parameters_;
  if (outOfSequenceCount_ > 0 &&
      (p.syn.maxOutOfSequence == 0 || p.syn.maxOutOfSequence < outOfSequenceCount_)) {
    sendEak();
  } else if (pendingAcks_ > 0 && (p.syn.maxCumulativeAck == 0 || p.syn.maxCumulativeAck < pendingAcks_)) {
    sendAck();
  } else if (!cumulativeAckTimer_.IsRunning()) {
    cumulativeAckTimer_.Start(static_cast<std::uint64_t>(std::max(p.syn.cumulativeAckTimeoutMs, 1)), 0);
  }
  onAck(segment);
}

void RUDPImpl::onEak(const EAKSegment& segment) {
  const int acknowledged = segment.acknowledgement();
  const std::vector<std::uint8_t>& list = segment.list();
  const int last = list.empty() ? acknowledged : list.back();
  auto listed = [&](int sequence) { return std::find(list.begin(), list.end(), sequence) != list.end(); };
  unacknowledged_.remove_if(
      [&](const auto& sent) { return !IsAfter(sent->sequence(), acknowledged) || listed(sent->sequence()); });
  for (auto& sent : unacknowledged_) {
    const int sequence = sent->sequence();
    const bool afterAck = IsAfter(sequence, acknowledged) || SequenceDistance(acknowledged, sequence) == 127;
    if (afterAck && sequence != last && IsAfter(last, sequence)) {
      if (!retransmit(*sent)) return;
    }
  }
  flushQueue();
  onAck(segment);
}

void RUDPImpl::onEstablished() {
  const auto nullMs = static_cast<std::uint64_t>(std::max(parameters_.syn.nullSegmentTimeoutMs, 1));
  if (!established_) {
    established_ = true;
    closeTimer_.Stop();
    if (listener_ != nullptr) {
      handOver();
    } else if (attached_ && owner_ != nullptr) {
      notifyConnect(owner_, 0);
    }
  } else {
    nullTimer_.Touch();
    deadTimer_.Touch();
  }
  nullTimer_.Start(0, nullMs);
  deadTimer_.Start(kDeadFactor * nullMs, kDeadFactor * nullMs);
}

void RUDPImpl::handOver() {
  RUDPImpl* listener = listener_;
  if (listener->attached_) {
    Socket* listenerOwner = listener->owner_;
    if (listenerOwner == nullptr || !listener->HasAcceptHandler()) return;
    auto* socket = new Socket(kKindReliableUdp2);
    owner_ = socket;
    socket->AdoptReliable(this);
    SocketContext* context = listener->ownerContext();
    if (context != nullptr) socket->Attach(context);
    listener->notifyAccept(listenerOwner, socket);
    return;
  }
  if (listener->pendingAccepts_.size() >= kMaxPendingAccepts) {
    Close();
    return;
  }
  listener->pendingAccepts_.push_back(this);
}

int RUDPImpl::dataAvailable() const {
  int total = 0;
  for (const auto& segment : delivery_) {
    if (segment->kind() == kRst) return total == 0 ? -1 : total;
    total += static_cast<int>(static_cast<const DATSegment&>(*segment).payload().size());
  }
  return total;
}

int RUDPImpl::takeAvailable(std::vector<std::uint8_t>& out) {
  int taken = 0;
  while (!delivery_.empty() && delivery_.front()->kind() == kDat) {
    const auto& payload = static_cast<const DATSegment&>(*delivery_.front()).payload();
    out.insert(out.end(), payload.begin(), payload.end());
    taken += static_cast<int>(payload.size());
    delivery_.pop_front();
  }
  return taken;
}

int RUDPImpl::Receive(void* buffer, int size) {
  if (buffer == nullptr || size <= 0) return kResultFailed;
  auto* out = static_cast<std::uint8_t*>(buffer);
  int copied = 0;
  auto copyOut = [&] {
    const std::size_t n = std::min(readBuffer_.size() - readOffset_, static_cast<std::size_t>(size - copied));
    if (n == 0) return;
    std::memcpy(out + copied, readBuffer_.data() + readOffset_, n);
    readOffset_ += n;
    copied += static_cast<int>(n);
    if (readOffset_ == readBuffer_.size()) {
      readBuffer_.clear();
      readOffset_ = 0;
    }
  };
  copyOut();
  while (copied < size) {
    const int available = dataAvailable();
    if (available > 0) {
      takeAvailable(readBuffer_);
      copyOut();
      continue;
    }
    if (available < 0) {
      // A reset marker: the peer ended the stream. Nothing more comes after it.
      if (copied > 0) break;
      delivery_.pop_front();
      return kResultFailed;
    }
    if (copied > 0 || state_ != kEstablished) break;
    StepGlobal();
  }
  return copied;
}

void RUDPImpl::update() {
  if (finished_) return;
  if (state_ == kNew || state_ == kOpened || state_ == kClosed) return;
  if (listener_ != nullptr && state_ == kSynReceived &&
      RudpNowMilliseconds() - createdAt_ >= kHalfOpenExpiryMs) {
    broken();
    return;
  }
  if (state_ == kSynSent) {
    if (closeTimer_.IsRunning() && closeTimer_.Fired()) {
      closeTimer_.Stop();
      if (attached_ && owner_ != nullptr) notifyConnectTimeout(owner_);
      setState(kClosed);
      return;
    }
  } else if (state_ == kEstablished || state_ == kClosing) {
    if (state_ == kClosing && closeTimer_.IsRunning() && (unacknowledged_.empty() || closeTimer_.Fired())) {
      stopTimers();
      setState(kClosed);
      notifyClosed();
      return;
    }
    if (attached_ && owner_ != nullptr) {
      const int available = dataAvailable();
      if (available >= 0) {
        // The kept buffer is lent out for the call: a handler that steps the
        // context again finds it empty and uses one of its own.
        std::vector<std::uint8_t> bytes;
        bytes.swap(deliverBuffer_);
        bytes.clear();
        bytes.reserve(static_cast<std::size_t>(available));
        takeAvailable(bytes);
        static constexpr std::uint8_t kNothing = 0;
        notifyReceive(owner_, bytes.empty() ? &kNothing : bytes.data(), static_cast<int>(bytes.size()));
        if (state_ == kClosed) return;
        deliverBuffer_.swap(bytes);
      }
    }
  }
  if (nullTimer_.Fired() && unacknowledged_.empty() && state_ == kEstablished) {
    sendSequence_ = NextSequence(sendSequence_);
    queueSegment(std::make_unique<NULSegment>(sendSequence_));
  }
  if (retransmissionTimer_.Fired()) {
    for (auto& segment : unacknowledged_) {
      if (!retransmit(*segment)) return;
    }
  }
  if (cumulativeAckTimer_.Fired()) acknowledgeNow();
  if (deadTimer_.Fired()) broken();
}

void RUDPImpl::stopTimers() {
  nullTimer_.Stop();
  retransmissionTimer_.Stop();
  cumulativeAckTimer_.Stop();
  deadTimer_.Stop();
  closeTimer_.Stop();
}

void RUDPImpl::broken() {
  stopTimers();
  if (listener_ == nullptr && inner_ && !isListener_) inner_->Close();
  setState(kClosed);
  notifyClosed();
}

void RUDPImpl::dropChild(RUDPImpl* child) {
  for (auto it = children_.begin(); it != children_.end();) {
    if (it->second == child)
      it = children_.erase(it);
    else
      ++it;
  }
  pendingAccepts_.erase(std::remove(pendingAccepts_.begin(), pendingAccepts_.end(), child),
                        pendingAccepts_.end());
}

void RUDPImpl::notifyClosed() {
  // Nothing reaches the owner after this.
  finished_ = true;
  if (listener_ != nullptr) {
    listener_->dropChild(this);
    listener_ = nullptr;
  }
  if (set_ != nullptr) {
    set_->Remove(this);
    set_ = nullptr;
  }
  if (owner_ == nullptr) {
    delete this;
    return;
  }
  if (attached_ && notifyClose(owner_)) delete owner_;
}

void RUDPImpl::startCloseWait() {
  setState(kClosing);
  nullTimer_.Stop();
  deadTimer_.Stop();
  const auto nullMs = static_cast<std::uint64_t>(std::max(parameters_.syn.nullSegmentTimeoutMs, 1));
  closeTimer_.Start(kCloseWaitFactor * nullMs, 0);
  if (attached_) return;
  while (state_ != kClosed) StepGlobal();
}

int RUDPImpl::Close() {
  if (closing_) return kResultFailed;
  closing_ = true;
  if (isListener_) {
    const auto children = children_;
    for (auto& [key, child] : children) child->Close();
    return 0;
  }
  switch (state_) {
    case kSynReceived:
    case kEstablished:
      sendSequence_ = NextSequence(sendSequence_);
      queueSegment(std::make_unique<RSTSegment>(sendSequence_));
      startCloseWait();
      break;
    case kClosing:
      if (!closeTimer_.IsRunning()) {
        unacknowledged_.clear();
        startCloseWait();
      }
      break;
    case kSynSent:
      stopTimers();
      setState(kClosed);
      break;
    default:
      stopTimers();
      if (listener_ == nullptr && inner_) inner_->Close();
      setState(kClosed);
      break;
  }
  return 0;
}

int RUDPImpl::GetPeerAddress(InetAddr* address) {
  if (state_ != kEstablished) return Platform::WSAENOTCONN;
  *address = peer_;
  return 0;
}

int RUDPImpl::GetLocalAddress(InetAddr* address) {
  if (!inner_) return Platform::WSAENOTSOCK;
  return inner_->GetLocalAddress(address);
}

int RUDPImpl::SetReceiveBufferSize(int size) {
  if (!inner_) return kResultFailed;
  return inner_->SetReceiveBufferSize(size);
}

}  // namespace Yorb::Socket::RUDP2
