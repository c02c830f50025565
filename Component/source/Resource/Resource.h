#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Component/source/Resource/ResourceInterface.h"
#include "Component/source/Resource/ResourceState.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/ReadWriteLock.h"

namespace Component::Resource {

class ResourceEvent;
class ResourceModule;
class ResourceReader;

// One file request: what to read or write (file id or path, byte range), its
// state, the buffer, the listeners to tell and the locks over the buffer.
//
// Threads: the owner module's thread creates, settles and deletes it; the
// file thread reads and writes the file and sets states 2, 3, 5 and 6. State
// and reference count are interlocked; the reader fields sit under the
// request's own lock; the buffer under the data lock.
class Resource : public ResourceInterface, public Yorb::Misc::NonCopyable {
 public:
  static constexpr std::int32_t kNoFileId = -1;

  struct Registration {
    ResourceEvent* listener;
    std::int32_t argument;
    std::uint64_t serial;  // order of addition, never reused
  };

  // A given listener is registered on the read list with its argument. The
  // buffer, when given, must come from AllocateBuffer and holds `size` bytes.
  Resource(ResourceModule* owner, std::int32_t fileId, const Yorb::Misc::Utf8String& path, std::uint32_t size,
           std::uint32_t offset, std::uint8_t* buffer, ResourceEvent* listener, std::int32_t argument);
  Resource(std::int32_t fileId, const Yorb::Misc::Utf8String& path, std::uint32_t size, std::uint32_t offset,
           std::uint8_t* buffer, ResourceEvent* listener, std::int32_t argument);
  ~Resource() override;

  // ResourceInterface
  std::int32_t GetState() const override { return state_.load(); }
  const Yorb::Misc::Utf8String& GetPath() const override { return path_; }
  std::int32_t GetFileId() const override { return fileId_; }
  std::uint8_t GetRequestCount() const override { return requestCount_.load(); }
  void Release(ResourceEvent* listener, std::int32_t argument, bool discard, bool allRegistrations) override;
  std::uint8_t* LockData() override;
  void UnlockData() override;
  std::uint8_t* LockDataForWrite() override;
  void UnlockDataForWrite(bool valid) override;
  std::int32_t GetSize() const override { return static_cast<std::int32_t>(size_.load()); }
  void SetDestroyCallback(DestroyCallback callback, std::int32_t user) override;
  void Unlock() override { lock_.Unlock(); }
  void Lock() override { lock_.Lock(); }

  // Buffers a request owns come from here (zero-filled; null when the memory
  // cannot be had).
  static std::uint8_t* AllocateBuffer(std::uint32_t size);
  static void FreeBuffer(std::uint8_t* buffer);

  void SetReader(ResourceReader* reader, std::int32_t argument);
  // The reader and its argument, read under the lock.
  ResourceReader* GetReader(std::int32_t* argument);
  bool HasReader();
  void AddRef() { references_.fetch_add(1); }
  std::int32_t GetReferenceCount() const { return references_.load(); }
  // The module shares only pending requests (state 8 or below).
  bool IsPending() const { return GetState() <= kEmpty; }
  // A null listener adds nothing.
  void AddListener(ResourceEvent* listener, std::int32_t argument, bool toReadList);
  bool HasListeners(bool readList) const;
  // Calls the registrations present at the start, in order, each once and
  // each removed after its call. False only when !success and no listener
  // took the outcome.
  bool NotifyRead(bool success);
  bool NotifyWrite(bool success);

  void SetState(std::int32_t state) { state_.store(state); }
  // Sets the state only when it still holds `expected`.
  bool ChangeState(std::int32_t expected, std::int32_t state);

  ResourceModule* GetOwner() const { return owner_; }
  std::uint32_t GetOffset() const { return offset_.load(); }
  std::uint32_t GetRequestedSize() const { return size_.load(); }
  std::uint32_t GetFileSize() const { return fileSize_.load(); }
  std::uint8_t* GetBuffer() const { return buffer_; }
  std::uint32_t GetBufferSize() const { return bufferSize_; }
  bool IsModified() const { return modified_; }
  bool IsDiscarded() const { return discard_.load(); }
  std::int64_t GetLastUse() const { return lastUse_.load(); }
  std::int64_t GetLastRelease() const { return lastRelease_.load(); }

  // Queue trips: the owner counts each push onto a file-thread queue and
  // each return through its "read done" queue. A request with trips left is
  // still held by a queue or the file thread and must not be deleted.
  void BeginTrip() { trips_.fetch_add(1); }
  void EndTrip() { trips_.fetch_sub(1); }
  bool IsTravelling() const { return trips_.load() > 0; }
  void CountRequest() { requestCount_.fetch_add(1); }

  // File-thread side: the results of a read.
  void AdoptBuffer(std::uint8_t* buffer, std::uint32_t size);
  void SetReadResult(std::uint32_t size, std::uint32_t offset, std::uint32_t fileSize);
  Yorb::Thread::ReadWriteLock& GetDataLock() { return dataLock_; }

 private:
  bool Notify(std::vector<Registration>& list, bool success, bool read);
  static void RemoveRegistration(std::vector<Registration>& list, ResourceEvent* listener, std::int32_t argument,
                                 bool all);

  ResourceModule* owner_;
  Yorb::Misc::Utf8String path_;
  std::int32_t fileId_;
  std::atomic<std::uint32_t> size_;
  std::atomic<std::uint32_t> offset_;
  std::uint8_t* buffer_;
  std::uint32_t bufferSize_;
  std::atomic<std::uint32_t> fileSize_{0};
  bool modified_ = false;
  std::atomic<bool> discard_{false};
  std::atomic<std::uint8_t> requestCount_{0};
  std::vector<Registration> readListeners_;
  std::vector<Registration> writeListeners_;
  std::uint64_t nextSerial_ = 0;
  ResourceReader* reader_ = nullptr;
  std::int32_t readerArgument_ = 0;
  Yorb::Thread::Mutex lock_{Yorb::Thread::Mutex::kDefaultSpinCount};
  std::atomic<std::int32_t> state_{kCreated};
  std::atomic<std::int32_t> references_{1};
  std::atomic<std::int32_t> trips_{0};
  Yorb::Thread::ReadWriteLock dataLock_;
  std::atomic<std::int64_t> lastUse_{0};
  std::atomic<std::int64_t> lastRelease_{0};
  DestroyCallback destroyCallback_ = nullptr;
  std::int32_t destroyUser_ = 0;
};

}  // namespace Component::Resource
