#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/Memory/ContainerInterface.h"
#include "Component/source/Lua/Work/Memory/Operator.h"
#include "Component/source/Lua/Work/Memory/SharedWorkInterface.h"
#include "Component/source/Lua/Work/WorkObjectInterface.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// How a variable takes part in a group's shared work.
enum class SharedKind : std::int8_t {
  Whole = -1,
  PerElement = 0,
  NotShared = -2,
};

// Ties one control's work together: the operator with its areas, the work
// object of each class level, where each level's variables start in each
// area, and the group's shared-work binder. Offsets given to it are byte
// offsets inside a level's slot; it adds the slot's base.
class WorkHolder {
 public:
  // Borrows the operator; a binder given is installed as its shared work.
  WorkHolder(Work::Memory::Operator* op, std::unique_ptr<SharedWorkInterface> binder);
  // Owns the operator.
  explicit WorkHolder(std::unique_ptr<Work::Memory::Operator> op);
  WorkHolder(const WorkHolder&) = delete;
  WorkHolder& operator=(const WorkHolder&) = delete;
  // Whoever deletes a holder runs Destroy first.
  ~WorkHolder();

  // Reserves size bytes for the work slot and grows the area; the slot's
  // base is the sum its table held before (see NOTES.md).
  void AllocateSlot(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t size);
  // The slot's base offset in the area; false for a slot never allocated.
  bool SlotBase(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t& base) const;
  const std::vector<std::uint32_t>& GetSlotBases(Work::WorkArea area) const { return slotBases_[area]; }

  bool Write(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t offset, const void* src,
             std::uint16_t size);
  void Read(Work::WorkArea area, std::uint32_t workSlot, void* dest, std::uint32_t offset,
            std::uint16_t size);
  bool SetBit(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t offset, std::uint8_t bit,
              bool value);
  bool GetBit(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t offset, std::uint8_t bit);
  void NotifyExternalChange(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t offset,
                            const Work::Memory::ChangeExtent* extent, std::uint8_t value,
                            const std::uint32_t* pathHash, const void* tag, const std::int16_t* sharedType);
  void PostSyncWriter(std::uint32_t workSlot, std::uint32_t offset,
                      std::unique_ptr<Work::Memory::SyncWriterBase> writer, const std::uint8_t* key,
                      const std::int16_t* sharedType);
  bool HasSync() const;
  bool GetSyncListenerMode();

  WorkObjectInterface* FindWorkObject(const InternedString& className) const;
  void AddWorkObject(const InternedString& className, std::unique_ptr<WorkObjectInterface> object);
  AssignBlock GetAssignBlock(Work::WorkArea area, const InternedString& className) const;
  void SwapByteOrder(LuaGameEngine engine);

  bool HasBinder() const { return binder_ != nullptr; }
  SharedKind SharedKindOf(Work::WorkArea area, const Yorb::Misc::Utf8String& name) const;
  void RegisterSharedRange(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t offset,
                           std::uint32_t size);
  void RegisterSharedCount(Work::WorkArea area, std::uint32_t count);
  void RegisterSharedElement(Work::WorkArea area, std::uint32_t index, std::uint32_t workSlot,
                             std::uint32_t offset, std::uint32_t size);
  void SetSharedWorkType(Work::WorkArea area, std::int16_t type);

  // The work objects let go of their references and the holder of the operator.
  void Unbind(LuaGameEngine engine);
  // Deletes the work objects and releases (owned) or unbinds from the operator.
  void Destroy(LuaGameEngine engine);

  Work::Memory::Operator* GetOperator() const { return operator_; }
  bool OwnsOperator() const { return owned_ != nullptr; }
  IndividualIndex GetOwnerIndex() const { return ownerIndex_; }
  void SetOwnerIndex(IndividualIndex index) { ownerIndex_ = index; }

 private:
  void ReleaseObjectReferences(LuaGameEngine engine);
  // The area offset of a slot offset; false without an operator, for a slot
  // never allocated, or when the sum does not fit 32 bits.
  bool Locate(Work::WorkArea area, std::uint32_t workSlot, std::uint32_t offset, std::uint32_t& at) const;

  Work::Memory::Operator* operator_;
  std::unique_ptr<Work::Memory::Operator> owned_;
  std::unique_ptr<SharedWorkInterface> binder_;
  IndividualIndex ownerIndex_ = kInvalidIndividualIndex;
  std::unordered_map<InternedString, std::unique_ptr<WorkObjectInterface>, InternedStringHash> workObjects_;
  std::vector<std::uint32_t> slotBases_[Work::kAreaCount];
};

}  // namespace Component::Lua::GameEngine
