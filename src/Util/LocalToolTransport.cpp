#include "src/Util/LocalToolTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace YORB::Ulka::Util {

namespace {

std::uint32_t ReadWord(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint16_t ReadHalf(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void PutWord(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > LocalToolTransport::kMaxNameLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// A directory of this user that nobody else may write to.
bool IsPrivateDirectory(const std::string& path) {
  struct stat st {};
  if (path.empty() || path[0] != '/' || lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

class NullToolTransport final : public IToolTransport {};

}  // namespace

IToolTransport& GetNullToolTransport() {
  static NullToolTransport transport;
  return transport;
}

std::string LocalToolTransport::SocketPath(const std::string& directory, const std::string& name) {
  if (!IsPlainName(name) || directory.empty()) return {};
  return directory + "/corvane-tool-" + name + ".sock";
}

std::unique_ptr<LocalToolTransport> LocalToolTransport::CreateFromEnvironment() {
  const char* name = std::getenv(kEnvironmentVariable);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (name == nullptr || runtime == nullptr || !IsPrivateDirectory(runtime)) return nullptr;
  const std::string path = SocketPath(runtime, name);
  if (path.empty()) return nullptr;
  auto transport = std::make_unique<LocalToolTransport>();
  if (!transport->Open(path)) return nullptr;
  return transport;
}

LocalToolTransport::~LocalToolTransport() {
  Close();
  // Blocks still held by a receive function's user outlive the transport;
  // the pool goes with the last of them.
  if (pool_ != nullptr) pool_->Retire();
}

bool LocalToolTransport::Open(const std::string& path) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (pool_ == nullptr || path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Only a stale socket of this user is replaced.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return false;
    unlink(path.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Created closed to others: no moment exists in which another user could
  // connect before the mode is set.
  const mode_t previous = umask(0177);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  umask(previous);
  if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, 1) != 0 ||
      pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    if (bound) unlink(path.c_str());
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  stop_ = false;
  listening_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void LocalToolTransport::Close() {
  if (thread_.joinable()) {
    stop_ = true;
    const char wake = 1;
    (void)!write(wakeFd_[1], &wake, 1);
    thread_.join();
  }
  DropPeer();
  ResetReading();
  for (int& fd : wakeFd_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
    unlink(path_.c_str());
  }
  listening_ = false;
  path_.clear();
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.clear();
  queuedBytes_ = 0;
  queuedRecords_ = 0;
}

bool LocalToolTransport::RegisterReceiveFunction(std::uint32_t messageId, ToolReceiveFunction function,
                                                 void* context) {
  std::lock_guard<std::mutex> lock(registrationMutex_);
  auto it = std::find_if(registrations_.begin(), registrations_.end(),
                         [&](const Registration& r) { return r.messageId == messageId; });
  if (function == nullptr) {
    if (it != registrations_.end()) registrations_.erase(it);
    return true;
  }
  if (it != registrations_.end())
    *it = {messageId, function, context};
  else
    registrations_.push_back({messageId, function, context});
  return true;
}

bool LocalToolTransport::RegisterPlaceFunction(std::uint32_t messageId, ToolPlaceFunction function,
                                               void* context) {
  // Taken while a place function runs: a removal returns only after it.
  std::lock_guard<std::mutex> lock(placeMutex_);
  auto it = std::find_if(places_.begin(), places_.end(),
                         [&](const PlaceRegistration& r) { return r.messageId == messageId; });
  if (function == nullptr) {
    if (it != places_.end()) places_.erase(it);
    return true;
  }
  if (it != places_.end())
    *it = {messageId, function, context};
  else
    places_.push_back({messageId, function, context});
  return true;
}

bool LocalToolTransport::Send(std::uint32_t channel, std::uint32_t messageId, const void* data,
                              std::uint32_t length) {
  if (length > kMaxRecordLength || (data == nullptr && length != 0)) return false;
  std::lock_guard<std::mutex> lock(sendMutex_);
  const int fd = peer_.load();
  if (fd < 0) return false;
  std::uint8_t header[kRecordHeaderSize];
  PutWord(header, messageId);
  PutWord(header + 4, channel);
  PutWord(header + 8, length);
  return WriteAll(fd, header, sizeof(header)) &&
         (length == 0 || WriteAll(fd, static_cast<const std::uint8_t*>(data), length));
}

std::uint32_t LocalToolTransport::Pump() {
  bool more = false;
  return HandOn(static_cast<std::size_t>(-1), more);
}

bool LocalToolTransport::PumpAtMost(std::uint32_t maxRecords) {
  bool more = false;
  HandOn(maxRecords, more);
  return more;
}

std::uint32_t LocalToolTransport::HandOn(std::size_t maxRecords, bool& more) {
  more = false;
  // Most frames find nothing: no lock taken then.
  if (queuedRecords_.load(std::memory_order_acquire) == 0) return 0;
  pumping_.clear();
  bool wasFull = false;
  bool stillFull = false;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    wasFull = queuedBytes_ >= kMaxQueuedBytes;
    if (queue_.size() <= maxRecords) {
      pumping_.swap(queue_);
      queuedBytes_ = 0;
    } else {
      // The first records go, the rest keep their place before any that
      // arrive meanwhile.
      const auto end = queue_.begin() + static_cast<std::ptrdiff_t>(maxRecords);
      for (auto it = queue_.begin(); it != end; ++it) {
        queuedBytes_ -= it->length + kRecordHeaderSize;
        pumping_.push_back(std::move(*it));
      }
      queue_.erase(queue_.begin(), end);
      more = true;
    }
    queuedRecords_ = queue_.size();
    stillFull = queuedBytes_ >= kMaxQueuedBytes;
  }
  // Only a full queue pauses the thread's reading: it is woken then, not by
  // every pump that finds records (a write and a wake-up each).
  if (wasFull && !stillFull) {
    const char wake = 1;
    (void)!write(wakeFd_[1], &wake, 1);
  }
  {
    std::lock_guard<std::mutex> lock(registrationMutex_);
    pumpRegistrations_.assign(registrations_.begin(), registrations_.end());
  }
  for (const Record& record : pumping_) {
    for (const Registration& r : pumpRegistrations_) {
      if (r.messageId != record.messageId) continue;
      ToolFrame frame;
      frame.sender = kLocalToolSender;
      frame.channel = record.channel;
      frame.data = record.bytes;
      frame.length = record.length;
      // The record's block: a function that keeps the bytes shares it.
      frame.block = record.block.Get();
      frame.run = record.run.Get();
      frame.placed = record.placed;
      frame.placedLength = record.placedLength;
      frame.placedIndex = record.placedIndex;
      r.function(r.context, frame);
    }
  }
  const auto count = static_cast<std::uint32_t>(pumping_.size());
  // The records let their blocks go; a block no one else holds returns to
  // the free list for the reading thread.
  pumping_.clear();
  return count;
}

bool LocalToolTransport::QueueFull() {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return queuedBytes_ >= kMaxQueuedBytes;
}

void LocalToolTransport::Run() {
  while (!stop_) {
    pollfd fds[3] = {};
    fds[0] = {wakeFd_[0], POLLIN, 0};
    fds[1] = {listenFd_, POLLIN, 0};
    nfds_t count = 2;
    const int peer = peer_.load();
    if (peer >= 0 && !QueueFull()) fds[count++] = {peer, POLLIN, 0};
    if (poll(fds, count, kPollMilliseconds) < 0 && errno != EINTR) break;
    if ((fds[0].revents & POLLIN) != 0) {
      char drain[64];
      (void)!read(wakeFd_[0], drain, sizeof(drain));
    }
    if ((fds[1].revents & POLLIN) != 0) AcceptPeer();
    if (count == 3 && fds[2].revents != 0 && !ReadPeer()) DropPeer();
  }
}

void LocalToolTransport::AcceptPeer() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  const bool sameUser = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
                        size == sizeof(credentials) && credentials.uid == geteuid();
  // A peer that has already gone may not have been read to its end yet
  // (its hang-up and the new connection can come in one wake): read what
  // it left, so a tool that reconnects at once is served, not refused.
  if (sameUser && peer_.load() >= 0 && !ReadPeer()) DropPeer();
  if (!sameUser || peer_.load() >= 0) {
    if (!sameUser) ++refusedPeers_;
    close(fd);
    return;
  }
  // A peer that stops reading cannot hold a sender for long.
  timeval timeout{};
  timeout.tv_sec = kSendTimeoutSeconds;
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  ResetReading();
  peer_ = fd;
}

bool LocalToolTransport::ReadPeer() {
  const bool open = ReadAvailable();
  WakeWaiter();
  return open;
}

void LocalToolTransport::WakeWaiter() {
  if (!wakeOwed_) return;
  wakeOwed_ = false;
  unwokenBytes_ = 0;
  queueReady_.notify_one();
}

bool LocalToolTransport::ReadAvailable() {
  const int fd = peer_.load();
  for (int step = 0; step < kReadsPerWake && !QueueFull(); ++step) {
    if (placingActive_) {
      const int read = ReadPlaced(fd);
      if (read < 0) return false;
      if (read == 0) return true;
      continue;
    }
    if (!MakeRoom()) return false;
    ToolBlock* block = current_.Get();
    const ssize_t n = recv(fd, block->Data() + filled_, block->Capacity() - filled_, MSG_DONTWAIT);
    if (n > 0) {
      filled_ += static_cast<std::size_t>(n);
      if (!TakeRecords()) {
        ++brokenRecords_;
        return false;
      }
      StartPlacing();
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    return false;
  }
  return true;
}

bool LocalToolTransport::MakeRoom() {
  // The unfinished record at the block's end and the room it needs whole
  // (its header tells once it is in; a header alone until then).
  const std::size_t pending = filled_ - parsed_;
  std::size_t needed = kRecordHeaderSize;
  if (current_ && pending >= kRecordHeaderSize) needed += ReadWord(current_.Get()->Data() + parsed_ + 8);
  if (current_) {
    ToolBlock* block = current_.Get();
    const std::size_t room = block->Capacity() - filled_;
    // Stay while the record fits and the read is worth its call (or
    // finishes the record).
    const bool fits = parsed_ + needed <= block->Capacity();
    if (fits && (room >= kMinReadRoom || (pending >= kRecordHeaderSize && room >= needed - pending)))
      return true;
    // Every record read into the block has been let go: its bytes may be
    // written again, the unfinished record moved to its start.
    if (block->IsOnlyHolder() && needed <= block->Capacity() &&
        (block->Capacity() == kBlockSize || needed > kBlockSize)) {
      if (pending != 0) std::memmove(block->Data(), block->Data() + parsed_, pending);
      filled_ = pending;
      parsed_ = 0;
      return true;
    }
  }
  // A new block: the free list's for a record that fits one, else one made
  // for the record alone, so long payloads are received where they stay.
  ToolBlockRef next = ToolBlockRef::Adopt(pool_->Take(std::max(kBlockSize, needed)));
  if (!next) return false;
  if (pending != 0) std::memcpy(next.Get()->Data(), current_.Get()->Data() + parsed_, pending);
  current_ = std::move(next);
  filled_ = pending;
  parsed_ = 0;
  return true;
}

bool LocalToolTransport::TakeRecords() {
  ToolBlock* block = current_.Get();
  const std::uint8_t* base = block->Data();
  std::size_t bytes = 0;
  batch_.clear();
  while (filled_ - parsed_ >= kRecordHeaderSize) {
    const std::uint8_t* at = base + parsed_;
    const std::uint32_t length = ReadWord(at + 8);
    if (length > kMaxRecordLength) return false;
    if (filled_ - parsed_ - kRecordHeaderSize < length) break;
    Record record;
    record.messageId = ReadWord(at);
    record.channel = ReadWord(at + 4);
    record.length = length;
    if (length != 0) {
      record.bytes = at + kRecordHeaderSize;
      record.block = ToolBlockRef::Share(block);
    }
    batch_.push_back(std::move(record));
    parsed_ += kRecordHeaderSize + length;
    bytes += kRecordHeaderSize + length;
  }
  QueueBatch(bytes);
  return true;
}

void LocalToolTransport::QueueBatch(std::size_t bytes) {
  if (batch_.empty()) return;
  bool waited = false;
  {
    // One taking of the lock for every record the read completed.
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (Record& record : batch_) queue_.push_back(std::move(record));
    queuedBytes_ += bytes;
    queuedRecords_.fetch_add(batch_.size(), std::memory_order_release);
    waited = queueWaiters_ > 0;
  }
  batch_.clear();
  // A wake only for a caller that waits, once the socket has nothing more
  // to read (or a good part of a block came meanwhile): woken at every
  // read, the caller would take the core from this thread in mid-stream
  // where both share one.
  if (!waited) return;
  wakeOwed_ = true;
  unwokenBytes_ += bytes;
  if (unwokenBytes_ >= kWakeBytes) WakeWaiter();
}

void LocalToolTransport::StartPlacing() {
  if (placingActive_ || !current_) return;
  const std::size_t pending = filled_ - parsed_;
  if (pending <= kRecordHeaderSize) return;
  const std::uint8_t* at = current_.Get()->Data() + parsed_;
  const std::uint32_t length = ReadWord(at + 8);
  const auto available = static_cast<std::uint32_t>(pending - kRecordHeaderSize);
  if (length < kMinPlacedLength || available >= length) return;
  ToolPlacementQuery query;
  query.messageId = ReadWord(at);
  query.channel = ReadWord(at + 4);
  query.length = length;
  query.payload = at + kRecordHeaderSize;
  query.available = available;
  ToolPlacementOffer offer;
  {
    std::lock_guard<std::mutex> lock(placeMutex_);
    const auto it = std::find_if(places_.begin(), places_.end(),
                                 [&](const PlaceRegistration& r) { return r.messageId == query.messageId; });
    if (it == places_.end() || !it->function(it->context, query, offer)) return;
  }
  ToolPlacementRef run = ToolPlacementRef::Adopt(offer.run);
  const bool sound = run && offer.count > 0 && offer.to != nullptr && offer.headLength <= available &&
                     offer.counterAt + 2 <= offer.headLength && offer.stride >= length - offer.headLength;
  if (!sound) {
    if (run) run.Get()->Unreserve(0);
    return;
  }
  Placing& p = placing_;
  const std::size_t headSize = kRecordHeaderSize + offer.headLength;
  p.expected.assign(at, at + headSize);
  p.headLength = offer.headLength;
  p.payloadLength = length - offer.headLength;
  p.counterAt = offer.counterAt;
  p.counterStart = ReadHalf(at + kRecordHeaderSize + offer.counterAt);
  p.count = offer.count;
  p.to = offer.to;
  p.stride = offer.stride;
  p.next = 0;
  p.inHead = static_cast<std::uint32_t>(headSize);
  p.done = available - offer.headLength;
  p.headAt = parsed_;
  p.run = std::move(run);
  // What the last read brought past the head goes to its place; the head
  // stays where it is, and the run's next heads follow it.
  if (p.done != 0) std::memcpy(p.to, at + headSize, p.done);
  filled_ = parsed_ + headSize;
  placingActive_ = true;
}

bool LocalToolTransport::HeadMatches(const std::uint8_t* at, std::uint32_t k) const {
  const Placing& p = placing_;
  const std::size_t counter = kRecordHeaderSize + p.counterAt;
  const auto value = static_cast<std::uint16_t>(p.counterStart + k);
  if (std::memcmp(at, p.expected.data(), counter) != 0) return false;
  if (at[counter] != (value & 0xFF) || at[counter + 1] != (value >> 8)) return false;
  return std::memcmp(at + counter + 2, p.expected.data() + counter + 2, p.expected.size() - counter - 2) == 0;
}

int LocalToolTransport::ReadPlaced(int fd) {
  Placing& p = placing_;
  ToolBlock* block = current_.Get();
  const std::size_t headSize = p.expected.size();
  const std::size_t payload = p.payloadLength;
  // No room left in the block for the next head: the run ends there.
  if (p.inHead == 0 && p.headAt + headSize > block->Capacity()) {
    EndRun();
    return 1;
  }
  // The records this read may reach, as far as the block holds their heads;
  // a record whose payload has begun is reserved already.
  std::uint32_t reach = std::min(kMaxPlacedPerRead, p.count - p.next);
  while (reach > 1 && p.headAt + reach * headSize > block->Capacity()) --reach;
  const std::uint32_t from = p.done != 0 ? p.next + 1 : p.next;
  const std::uint32_t wanted = p.next + reach - from;
  const std::uint32_t reserved = wanted != 0 ? p.run.Get()->Reserve(from, wanted) : 0;
  const std::uint32_t end = from + std::min(reserved, wanted);
  if (end == p.next) {
    // Its place is taken: the run ends before it.
    EndRun();
    return 1;
  }
  iovec parts[2 * kMaxPlacedPerRead];
  int count = 0;
  if (p.inHead < headSize) parts[count++] = {block->Data() + p.headAt + p.inHead, headSize - p.inHead};
  parts[count++] = {p.to + p.next * p.stride + p.done, payload - p.done};
  for (std::uint32_t k = p.next + 1; k < end; ++k) {
    parts[count++] = {block->Data() + p.headAt + (k - p.next) * headSize, headSize};
    parts[count++] = {p.to + k * p.stride, payload};
  }
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = static_cast<std::size_t>(count);
  const ssize_t got = recvmsg(fd, &message, MSG_DONTWAIT);
  if (got <= 0) {
    // Places not begun are not held while the thread waits.
    p.run.Get()->Unreserve(p.done != 0 ? p.next + 1 : p.next);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return -1;
  }
  auto left = static_cast<std::size_t>(got);
  std::size_t bytes = 0;
  batch_.clear();
  while (left > 0 && placingActive_) {
    if (p.inHead < headSize) {
      const std::size_t take = std::min(left, headSize - p.inHead);
      p.inHead += static_cast<std::uint32_t>(take);
      left -= take;
      if (p.inHead < headSize) break;
      if (!HeadMatches(block->Data() + p.headAt, p.next)) {
        // The records before it go first; it and what follows are read as
        // usual.
        QueueBatch(bytes);
        if (!Unplace(left)) return -1;
        if (!TakeRecords()) {
          ++brokenRecords_;
          return -1;
        }
        StartPlacing();
        return 1;
      }
    }
    const std::size_t take = std::min(left, payload - p.done);
    p.done += static_cast<std::uint32_t>(take);
    left -= take;
    if (p.done == payload) {
      QueuePlaced();
      bytes += headSize;
    }
  }
  // Only a record whose payload has begun keeps its place reserved.
  if (placingActive_) p.run.Get()->Unreserve(p.done != 0 ? p.next + 1 : p.next);
  QueueBatch(bytes);
  return 1;
}

void LocalToolTransport::QueuePlaced() {
  Placing& p = placing_;
  ToolBlock* block = current_.Get();
  Record record;
  record.messageId = ReadWord(p.expected.data());
  record.channel = ReadWord(p.expected.data() + 4);
  record.length = p.headLength;
  record.bytes = block->Data() + p.headAt + kRecordHeaderSize;
  record.block = ToolBlockRef::Share(block);
  record.run = ToolPlacementRef::Share(p.run.Get());
  record.placed = p.to + p.next * p.stride;
  record.placedLength = p.payloadLength;
  record.placedIndex = p.next;
  p.run.Get()->Placed(p.next);
  batch_.push_back(std::move(record));
  p.headAt += p.expected.size();
  p.inHead = 0;
  p.done = 0;
  ++p.next;
  if (p.next == p.count) EndRun();
}

void LocalToolTransport::EndRun() {
  Placing& p = placing_;
  if (p.run) p.run.Get()->Unreserve(p.next);
  p.run.Reset();
  placingActive_ = false;
  // An unchecked start of the next record stays to be read as usual.
  parsed_ = p.headAt;
  filled_ = p.headAt + p.inHead;
}

bool LocalToolTransport::Unplace(std::size_t after) {
  Placing& p = placing_;
  const std::size_t headSize = p.expected.size();
  const std::size_t total = headSize + after;
  ToolBlockRef moved = ToolBlockRef::Adopt(pool_->Take(std::max(kBlockSize, total)));
  if (!moved) return false;
  const std::uint8_t* heads = current_.Get()->Data() + p.headAt;
  std::uint8_t* out = moved.Get()->Data();
  std::memcpy(out, heads, headSize);
  std::size_t at = headSize;
  std::size_t left = after;
  // The read went on into the record's place, the next head, the next
  // place, and so on.
  for (std::uint32_t j = 0; left > 0; ++j) {
    const std::size_t fromPlace = std::min(left, static_cast<std::size_t>(p.payloadLength));
    std::memcpy(out + at, p.to + (p.next + j) * p.stride, fromPlace);
    at += fromPlace;
    left -= fromPlace;
    const std::size_t fromHead = std::min(left, headSize);
    if (fromHead != 0) std::memcpy(out + at, heads + (j + 1) * headSize, fromHead);
    at += fromHead;
    left -= fromHead;
  }
  p.run.Get()->Unreserve(p.next);
  p.run.Reset();
  placingActive_ = false;
  current_ = std::move(moved);
  parsed_ = 0;
  filled_ = total;
  return true;
}

bool LocalToolTransport::WaitForRecords(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(queueMutex_);
  if (!queue_.empty()) return true;
  ++queueWaiters_;
  queueReady_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
  --queueWaiters_;
  return !queue_.empty();
}

void LocalToolTransport::ResetReading() {
  if (placingActive_) {
    placing_.run.Get()->Unreserve(placing_.next);
    placing_.run.Reset();
    placingActive_ = false;
  }
  current_.Reset();
  filled_ = 0;
  parsed_ = 0;
  batch_.clear();
}

void LocalToolTransport::DropPeer() {
  std::lock_guard<std::mutex> lock(sendMutex_);
  const int fd = peer_.exchange(-1);
  if (fd >= 0) close(fd);
}

}  // namespace YORB::Ulka::Util
