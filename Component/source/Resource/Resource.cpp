#include "Component/source/Resource/Resource.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "Component/source/Resource/ResourceEvent.h"

namespace Component::Resource {

namespace {

std::int64_t NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

Resource::Resource(ResourceModule* owner, std::int32_t fileId, const Yorb::Misc::Utf8String& path,
                   std::uint32_t size, std::uint32_t offset, std::uint8_t* buffer, ResourceEvent* listener,
                   std::int32_t argument)
    : owner_(owner),
      path_(path),
      fileId_(fileId),
      size_(size),
      offset_(offset),
      buffer_(buffer),
      bufferSize_(buffer != nullptr ? size : 0) {
  AddListener(listener, argument, true);
}

Resource::Resource(std::int32_t fileId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
                   std::uint32_t offset, std::uint8_t* buffer, ResourceEvent* listener, std::int32_t argument)
    : Resource(nullptr, fileId, path, size, offset, buffer, listener, argument) {}

Resource::~Resource() {
  {
    Yorb::Thread::MutexLock hold(lock_);
    reader_ = nullptr;
    readerArgument_ = 0;
  }
  FreeBuffer(buffer_);
  buffer_ = nullptr;
  if (destroyCallback_ != nullptr) destroyCallback_(destroyUser_);
}

std::uint8_t* Resource::AllocateBuffer(std::uint32_t size) {
  // One byte at least, so that an empty file still gives a buffer.
  std::uint8_t* buffer = new (std::nothrow) std::uint8_t[size > 0 ? size : 1];
  if (buffer != nullptr) std::memset(buffer, 0, size > 0 ? size : 1);
  return buffer;
}

void Resource::FreeBuffer(std::uint8_t* buffer) { delete[] buffer; }

void Resource::RemoveRegistration(std::vector<Registration>& list, ResourceEvent* listener, std::int32_t argument,
                                  bool all) {
  if (all) {
    std::erase_if(list, [listener](const Registration& r) { return r.listener == listener; });
    return;
  }
  auto it = std::find_if(list.begin(), list.end(), [listener, argument](const Registration& r) {
    return r.listener == listener && r.argument == argument;
  });
  if (it != list.end()) list.erase(it);
}

void Resource::Release(ResourceEvent* listener, std::int32_t argument, bool discard, bool allRegistrations) {
  std::int32_t left = references_.fetch_sub(1) - 1;
  lastRelease_.store(NowSeconds());
  if (listener != nullptr) {
    RemoveRegistration(readListeners_, listener, argument, allRegistrations);
    RemoveRegistration(writeListeners_, listener, argument, allRegistrations);
  }
  {
    Yorb::Thread::MutexLock hold(lock_);
    reader_ = nullptr;
    readerArgument_ = 0;
  }
  if (discard) discard_.store(true);
  if (discard_.load() && left == 0) {
    // A request still on its way through the queues keeps its state: the
    // file thread and the module's update go by it, and the module deletes
    // the request only after it came back.
    std::int32_t state = state_.load();
    while (!IsInFlightState(state) && !state_.compare_exchange_weak(state, kDiscarded)) {
    }
  }
}

std::uint8_t* Resource::LockData() {
  if (state_.load() != kReady || buffer_ == nullptr) return nullptr;
  dataLock_.LockRead();
  if (state_.load() != kReady) {
    dataLock_.UnlockRead();
    return nullptr;
  }
  return buffer_;
}

void Resource::UnlockData() {
  dataLock_.UnlockRead();
  lastUse_.store(NowSeconds());
}

std::uint8_t* Resource::LockDataForWrite() {
  std::int32_t state = state_.load();
  if ((state != kReady && state != kEmpty) || buffer_ == nullptr) return nullptr;
  dataLock_.LockWrite();
  state = state_.load();
  if (state != kReady && state != kEmpty) {
    dataLock_.UnlockWrite();
    return nullptr;
  }
  return buffer_;
}

void Resource::UnlockDataForWrite(bool valid) {
  if (valid) {
    ChangeState(kEmpty, kReady);
  } else {
    ChangeState(kReady, kEmpty);
  }
  modified_ = true;
  dataLock_.UnlockWrite();
  lastUse_.store(NowSeconds());
}

void Resource::SetDestroyCallback(DestroyCallback callback, std::int32_t user) {
  destroyCallback_ = callback;
  destroyUser_ = user;
}

void Resource::SetReader(ResourceReader* reader, std::int32_t argument) {
  Yorb::Thread::MutexLock hold(lock_);
  reader_ = reader;
  readerArgument_ = argument;
}

ResourceReader* Resource::GetReader(std::int32_t* argument) {
  Yorb::Thread::MutexLock hold(lock_);
  if (argument != nullptr) *argument = readerArgument_;
  return reader_;
}

bool Resource::HasReader() {
  Yorb::Thread::MutexLock hold(lock_);
  return reader_ != nullptr;
}

void Resource::AddListener(ResourceEvent* listener, std::int32_t argument, bool toReadList) {
  if (listener == nullptr) return;
  (toReadList ? readListeners_ : writeListeners_).push_back(Registration{listener, argument, ++nextSerial_});
}

bool Resource::HasListeners(bool readList) const {
  return !(readList ? readListeners_ : writeListeners_).empty();
}

bool Resource::Notify(std::vector<Registration>& list, bool success, bool read) {
  if (list.empty()) return true;
  // Only the registrations present now are called, each once. A listener may
  // release (removing its own registration) or register again during its
  // call; registrations added meanwhile have later serials and wait.
  const std::uint64_t last = list.back().serial;
  bool accepted = false;
  while (!list.empty() && list.front().serial <= last) {
    const Registration registration = list.front();
    bool answer = read ? registration.listener->OnRead(success, this, registration.argument)
                       : registration.listener->OnWrite(success, this, registration.argument);
    if (answer) accepted = true;
    if (!list.empty() && list.front().serial == registration.serial) list.erase(list.begin());
    if (registration.serial == last) break;
  }
  return success || accepted;
}

bool Resource::NotifyRead(bool success) { return Notify(readListeners_, success, true); }

bool Resource::NotifyWrite(bool success) { return Notify(writeListeners_, success, false); }

bool Resource::ChangeState(std::int32_t expected, std::int32_t state) {
  return state_.compare_exchange_strong(expected, state);
}

void Resource::AdoptBuffer(std::uint8_t* buffer, std::uint32_t size) {
  if (buffer != buffer_) FreeBuffer(buffer_);
  buffer_ = buffer;
  bufferSize_ = buffer != nullptr ? size : 0;
}

void Resource::SetReadResult(std::uint32_t size, std::uint32_t offset, std::uint32_t fileSize) {
  size_.store(size);
  offset_.store(offset);
  fileSize_.store(fileSize);
}

}  // namespace Component::Resource
