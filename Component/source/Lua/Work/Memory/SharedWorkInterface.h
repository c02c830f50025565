#pragma once

#include <cstdint>

#include "Component/source/Lua/LgeBase.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

class WorkOperatorInterface;

// The provider of a group's shared work. The group's members share blocks
// of their save, temporary and sync areas; the accesses of a member's
// containers ask it, with the access's current shared-work type (never -2),
// whether an offset is shared and read and write the shared copy.
class SharedWorkInterface : public LgeBase {
 public:
  SharedWorkInterface() = default;
  SharedWorkInterface(const SharedWorkInterface&) = delete;
  SharedWorkInterface& operator=(const SharedWorkInterface&) = delete;
  virtual ~SharedWorkInterface() = default;

  // The names of the variables shared whole and per element in each area.
  virtual Yorb::Misc::Utf8String GetSaveWholeName() const = 0;
  virtual Yorb::Misc::Utf8String GetSavePerElementName() const = 0;
  virtual Yorb::Misc::Utf8String GetTempWholeName() const = 0;
  virtual Yorb::Misc::Utf8String GetTempPerElementName() const = 0;
  virtual Yorb::Misc::Utf8String GetSyncWholeName() const = 0;
  virtual Yorb::Misc::Utf8String GetSyncWholeName2() const = 0;
  virtual Yorb::Misc::Utf8String GetSyncPerElementName() const = 0;
  virtual Yorb::Misc::Utf8String GetSyncPerElementName2() const = 0;

  // Offsets are byte offsets in the member's area.
  virtual void RegisterSaveRange(std::uint32_t offset, std::uint32_t size) = 0;
  virtual void RegisterTempRange(std::uint32_t offset, std::uint32_t size) = 0;
  virtual void RegisterSyncRange(std::uint32_t offset, std::uint32_t size) = 0;
  virtual void RegisterSaveCount(std::uint32_t count) = 0;
  virtual void RegisterTempCount(std::uint32_t count) = 0;
  virtual void RegisterSyncCount(std::uint32_t count) = 0;
  virtual void RegisterSaveElement(std::uint32_t index, std::uint32_t offset, std::uint32_t size) = 0;
  virtual void RegisterTempElement(std::uint32_t index, std::uint32_t offset, std::uint32_t size) = 0;
  virtual void RegisterSyncElement(std::uint32_t index, std::uint32_t offset, std::uint32_t size) = 0;

  virtual bool IsSaveShared(const std::int16_t* type, std::uint32_t offset) = 0;
  virtual bool IsTempShared(const std::int16_t* type, std::uint32_t offset) = 0;
  virtual bool IsSyncShared(const std::int16_t* type, std::uint32_t offset) = 0;
  virtual void ReadSave(void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) = 0;
  virtual void ReadTemp(void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) = 0;
  virtual void ReadSync(void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) = 0;
  // writer: the operator that asked for the write (null for a sync writer's store).
  virtual void WriteSave(const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
                         WorkOperatorInterface* writer) = 0;
  virtual void WriteTemp(const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
                         WorkOperatorInterface* writer) = 0;
  virtual void WriteSync(const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
                         WorkOperatorInterface* writer) = 0;
};

}  // namespace Component::Lua::GameEngine
