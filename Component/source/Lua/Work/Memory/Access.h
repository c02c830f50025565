#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"
#include "yorb/Misc/NonCopyable.h"

namespace Component::Lua::GameEngine {
class SharedWorkInterface;
class WorkOperatorInterface;
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine::Work::Memory::detail {

using AreaBytes = std::vector<std::uint8_t>;

// The byte work of a container. Every operation takes the container's area,
// so one stateless access serves all containers; offsets and sizes reach it
// checked by the container.
class AccessInterface : public LgeBase, private Yorb::Misc::NonCopyable {
 public:
  AccessInterface() = default;
  virtual ~AccessInterface() = default;
  virtual void Resize(AreaBytes& area, std::uint32_t size) = 0;
  virtual void Read(const AreaBytes& area, void* dest, std::uint32_t offset, std::uint16_t size) = 0;
  virtual bool Write(AreaBytes& area, std::uint32_t offset, const void* src, std::uint16_t size,
                     WorkOperatorInterface* writer) = 0;
  virtual bool GetBit(const AreaBytes& area, std::uint32_t offset, std::uint8_t bit) = 0;
  virtual bool SetBit(AreaBytes& area, std::uint32_t offset, std::uint8_t bit, bool value,
                      WorkOperatorInterface* writer) = 0;
  virtual void CopyOut(const AreaBytes& area, AreaBytes& out) = 0;
  virtual void CopyIn(AreaBytes& area, const AreaBytes& in) = 0;
  virtual bool IsEmpty(const AreaBytes& area) = 0;
  virtual void SetSharedWorkType(std::int16_t type) = 0;
  virtual std::int16_t GetSharedWorkType() const = 0;
};

// The control's own bytes; writes compare before they copy.
class SimpleAccess : public AccessInterface {
 public:
  void Resize(AreaBytes& area, std::uint32_t size) override;
  void Read(const AreaBytes& area, void* dest, std::uint32_t offset, std::uint16_t size) override;
  bool Write(AreaBytes& area, std::uint32_t offset, const void* src, std::uint16_t size,
             WorkOperatorInterface* writer) override;
  bool GetBit(const AreaBytes& area, std::uint32_t offset, std::uint8_t bit) override;
  bool SetBit(AreaBytes& area, std::uint32_t offset, std::uint8_t bit, bool value,
              WorkOperatorInterface* writer) override;
  void CopyOut(const AreaBytes& area, AreaBytes& out) override;
  void CopyIn(AreaBytes& area, const AreaBytes& in) override;
  bool IsEmpty(const AreaBytes& area) override;
  void SetSharedWorkType(std::int16_t) override {}
  std::int16_t GetSharedWorkType() const override;

  // The one access that every container starts with; no container owns it.
  static SimpleAccess& Default();

  // The compare-then-copy of a local write, with the common widths done as
  // one load and store; containers call it directly while they have the
  // default access.
  static bool WriteLocal(std::uint8_t* at, const void* src, std::uint16_t size) {
    switch (size) {
      case 1:
        return Replace<std::uint8_t>(at, src);
      case 2:
        return Replace<std::uint16_t>(at, src);
      case 3:
        return ReplaceThree(at, static_cast<const std::uint8_t*>(src));
      case 4:
        return Replace<std::uint32_t>(at, src);
      case 8:
        return Replace<std::uint64_t>(at, src);
      default:
        return ReplaceOther(at, src, size);
    }
  }

  // Compare-then-copy of any number of bytes.
  static bool ReplaceBytes(std::uint8_t* at, const void* src, std::uint16_t size) {
    if (size == 0 || std::memcmp(at, src, size) == 0) return false;
    std::memcpy(at, src, size);
    return true;
  }

 private:
  template <class Word>
  static bool Replace(std::uint8_t* at, const void* src) {
    Word stored;
    Word wanted;
    std::memcpy(&stored, at, sizeof(Word));
    std::memcpy(&wanted, src, sizeof(Word));
    if (stored == wanted) return false;
    std::memcpy(at, &wanted, sizeof(Word));
    return true;
  }
  static bool ReplaceThree(std::uint8_t* at, const std::uint8_t* src) {
    if (at[0] == src[0] && at[1] == src[1] && at[2] == src[2]) return false;
    at[0] = src[0];
    at[1] = src[1];
    at[2] = src[2];
    return true;
  }
  // Out of line, so that the common widths above stay small where inlined.
  static bool ReplaceOther(std::uint8_t* at, const void* src, std::uint16_t size);
};

// Redirects the bytes a group shares to the group's copy while a shared-work
// type is set; everything else stays local.
class SharedAccessBase : public SimpleAccess {
 public:
  explicit SharedAccessBase(SharedWorkInterface* provider) : provider_(provider) {}

  void Read(const AreaBytes& area, void* dest, std::uint32_t offset, std::uint16_t size) override;
  bool Write(AreaBytes& area, std::uint32_t offset, const void* src, std::uint16_t size,
             WorkOperatorInterface* writer) override;
  bool GetBit(const AreaBytes& area, std::uint32_t offset, std::uint8_t bit) override;
  bool SetBit(AreaBytes& area, std::uint32_t offset, std::uint8_t bit, bool value,
              WorkOperatorInterface* writer) override;
  void SetSharedWorkType(std::int16_t type) override { type_ = type; }
  std::int16_t GetSharedWorkType() const override { return type_; }

 protected:
  virtual bool IsShared(std::uint32_t offset) = 0;
  virtual void ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) = 0;
  virtual void WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                           WorkOperatorInterface* writer) = 0;
  SharedWorkInterface& Provider() const { return *provider_; }
  const std::int16_t* TypePointer() const { return &type_; }

 private:
  bool UsesShared(std::uint32_t offset);

  SharedWorkInterface* provider_;
  std::int16_t type_ = kNoSharedWork;
};

class SharedSaveAccess : public SharedAccessBase {
 public:
  using SharedAccessBase::SharedAccessBase;

 protected:
  bool IsShared(std::uint32_t offset) override;
  void ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) override;
  void WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                   WorkOperatorInterface* writer) override;
};

class SharedTempAccess : public SharedAccessBase {
 public:
  using SharedAccessBase::SharedAccessBase;

 protected:
  bool IsShared(std::uint32_t offset) override;
  void ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) override;
  void WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                   WorkOperatorInterface* writer) override;
};

class SharedSyncAccess : public SharedAccessBase {
 public:
  using SharedAccessBase::SharedAccessBase;

 protected:
  bool IsShared(std::uint32_t offset) override;
  void ReadShared(void* dest, std::uint32_t offset, std::uint16_t size) override;
  void WriteShared(std::uint32_t offset, const void* src, std::uint16_t size,
                   WorkOperatorInterface* writer) override;
};

}  // namespace Component::Lua::GameEngine::Work::Memory::detail
