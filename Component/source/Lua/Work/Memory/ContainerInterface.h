#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"
#include "yorb/Misc/NonCopyable.h"

namespace Component::Lua::GameEngine {
class SharedWorkInterface;
class SyncWriterSetListenerInterface;
class WorkOperatorInterface;
struct WorkUpdateRequest;
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine::Work::Memory {

class ContainerInterface;
class SyncWriterBase;

// The size of a byte write or the index of a bit, as an external change names it.
struct ChangeExtent {
  std::uint16_t sizeOrBit = 0;
  std::uint8_t isBit = 0;
};

// What a multi-thread container reports of a change.
struct ChangeNotice {
  ContainerInterface* container = nullptr;
  std::uint32_t offset = 0;
  std::int16_t sharedWorkType = kNoSharedWork;
  std::uint16_t extent = 0;
  std::uint8_t isBit = 0;
  std::uint8_t value = 0;
  std::uint8_t large = 0;
  std::uint8_t ownsContainer = 0;
};

// Told of the changes of multi-thread containers. The system installs none;
// a client may.
class ChangeListenerInterface : public LgeBase {
 public:
  virtual ~ChangeListenerInterface() = default;
  virtual void OnWrite(const ChangeNotice& notice) = 0;
  // tag: the tag record the variable is bound to, opaque here.
  virtual void OnExternalChange(const ChangeNotice& notice, const std::uint32_t* pathHash,
                                const void* tag) = 0;
  virtual std::int32_t PassThrough1(std::int32_t a, std::int32_t b) = 0;
  virtual std::int32_t PassThrough2(std::int32_t a, std::int32_t b) = 0;
  virtual std::int32_t PassThrough3(std::int32_t a, const WorkUpdateRequest& request, std::int32_t c,
                                    std::int32_t d) = 0;
};

// One area of a control's work as a growable byte array. Offsets and sizes
// are checked against the area: an access outside it writes nothing and
// reads zeros (and is counted); a bit index above 7 throws std::out_of_range.
class ContainerInterface : public LgeBase, private Yorb::Misc::NonCopyable {
 public:
  ContainerInterface() = default;
  virtual ~ContainerInterface() = default;

  virtual void Resize(std::uint32_t size) = 0;
  virtual void Read(void* dest, std::uint32_t offset, std::uint16_t size) = 0;
  // True when the bytes changed.
  virtual bool Write(std::uint32_t offset, const void* src, std::uint16_t size,
                     WorkOperatorInterface* writer) = 0;
  virtual bool GetBit(std::uint32_t offset, std::uint8_t bit) = 0;
  virtual bool SetBit(std::uint32_t offset, std::uint8_t bit, bool value, WorkOperatorInterface* writer) = 0;
  virtual void CopyOut(std::vector<std::uint8_t>& out) = 0;
  virtual void CopyIn(const std::vector<std::uint8_t>& in) = 0;
  virtual bool IsEmpty() = 0;
  virtual bool Equals(ContainerInterface* other) = 0;
  virtual void Assign(ContainerInterface* other) = 0;
  virtual void SetSharedAccess(SharedWorkInterface* provider, WorkArea area) = 0;
  virtual void SetSharedWorkType(std::int16_t type) = 0;
  // Not owned: the operator keeps the listener.
  virtual void SetChangeListener(ChangeListenerInterface* listener) = 0;
  virtual void NotifyExternalChange(std::uint32_t offset, const ChangeExtent* extent, std::uint8_t value,
                                    const std::uint32_t* pathHash, const void* tag,
                                    const std::int16_t* type) = 0;
  virtual void SetSyncListener(std::unique_ptr<SyncWriterSetListenerInterface> listener) = 0;
  virtual void PostSyncWriter(std::uint32_t offset, std::unique_ptr<SyncWriterBase> writer,
                              const std::uint8_t* key, const std::int16_t* type) = 0;
  virtual bool GetSyncListenerMode() = 0;
};

}  // namespace Component::Lua::GameEngine::Work::Memory
