#pragma once

#include <cstdint>

#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {

class ResourceEvent;

// What a requester may do with the file request it holds.
class ResourceInterface {
 public:
  using DestroyCallback = void (*)(std::int32_t user);

  virtual ~ResourceInterface() = default;

  virtual std::int32_t GetState() const = 0;
  virtual const Yorb::Misc::Utf8String& GetPath() const = 0;
  // -1 for a request by path.
  virtual std::int32_t GetFileId() const = 0;
  virtual std::uint8_t GetRequestCount() const = 0;
  // Gives back one reference and removes the listener's registration (the
  // first one equal to (listener, argument) in each list, or every one of the
  // listener when allRegistrations).
  virtual void Release(ResourceEvent* listener, std::int32_t argument, bool discard, bool allRegistrations) = 0;
  // The buffer under the shared data lock, only while the request holds data
  // (state 7); null otherwise, and then nothing is locked.
  virtual std::uint8_t* LockData() = 0;
  virtual void UnlockData() = 0;
  // The buffer under the exclusive data lock in state 7 or 8; null otherwise.
  virtual std::uint8_t* LockDataForWrite() = 0;
  // valid: 8 becomes 7; not valid: 7 becomes 8.
  virtual void UnlockDataForWrite(bool valid) = 0;
  // Bytes requested, or read once the read is done.
  virtual std::int32_t GetSize() const = 0;
  virtual void SetDestroyCallback(DestroyCallback callback, std::int32_t user) = 0;
  virtual void Unlock() = 0;
  virtual void Lock() = 0;
};

}  // namespace Component::Resource
