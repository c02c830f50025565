#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupTypes.h"
#include "Component/source/Lua/Work/Memory/SharedWorkInterface.h"

namespace Application::Lua::Script::Client::Group {

class GroupManagerInterface;

// The member-scoped ranges of one storage kind at one member position:
// start offset in the control's work memory -> {size, offset in the member
// block}. Offsets are given in registration order.
struct WorkLayout {
  struct Range {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
  };
  std::map<std::uint32_t, Range> ranges;
  std::int32_t total = 0;

  void Add(std::uint32_t start, std::uint32_t size);
  bool Contains(std::uint32_t address) const;
  // The block offset of an address: its range's offset plus the distance
  // from the range's start (the nearest range starting below it).
  std::uint32_t OffsetOf(std::uint32_t address) const;
};

// Storage kinds in the order of the engine's areas.
enum class WorkKind : std::uint8_t { kSave = 0, kTemp = 1, kSync = 2 };
inline constexpr std::size_t kWorkKinds = 3;

// One member's copy of the member-scoped shared work, one buffer per
// storage kind; it follows the member by its index.
struct MemberWork {
  std::array<std::vector<std::uint8_t>, kWorkKinds> buffers;
  bool IsAllocated() const;
};

// The group's shared work for the engine: the scope names, the
// member-scoped ranges, and reads and writes of those ranges served from
// the member blocks the group's entry keeps. Keyed by byte offsets, never by
// addresses.
class SharedWork final : public Component::Lua::GameEngine::SharedWorkInterface {
 public:
  SharedWork(GroupManagerInterface& manager, GroupId id) : manager_(manager), id_(id) {}

  void MarkInitialized() { initialized_ = true; }
  bool IsInitialized() const { return initialized_; }
  GroupId GetGroupId() const { return id_; }
  const std::vector<WorkLayout>& Layouts(WorkKind kind) const { return layouts_[Slot(kind)]; }

  Yorb::Misc::Utf8String GetSaveWholeName() const override { return "_globalClientSave"; }
  Yorb::Misc::Utf8String GetSavePerElementName() const override { return "_memberClientSave"; }
  Yorb::Misc::Utf8String GetTempWholeName() const override { return "_globalClientTemp"; }
  Yorb::Misc::Utf8String GetTempPerElementName() const override { return "_memberClientTemp"; }
  Yorb::Misc::Utf8String GetSyncWholeName() const override { return "_globalSave"; }
  Yorb::Misc::Utf8String GetSyncWholeName2() const override { return "_globalTemp"; }
  Yorb::Misc::Utf8String GetSyncPerElementName() const override { return "_memberSave"; }
  Yorb::Misc::Utf8String GetSyncPerElementName2() const override { return "_memberTemp"; }

  // Change notices: nothing to do, the member blocks are read in place.
  void RegisterSaveRange(std::uint32_t, std::uint32_t) override {}
  void RegisterTempRange(std::uint32_t, std::uint32_t) override {}
  void RegisterSyncRange(std::uint32_t, std::uint32_t) override {}
  void RegisterSaveCount(std::uint32_t count) override { SetLayoutCount(WorkKind::kSave, count); }
  void RegisterTempCount(std::uint32_t count) override { SetLayoutCount(WorkKind::kTemp, count); }
  void RegisterSyncCount(std::uint32_t count) override { SetLayoutCount(WorkKind::kSync, count); }
  void RegisterSaveElement(std::uint32_t position, std::uint32_t offset, std::uint32_t size) override {
    AddRange(WorkKind::kSave, position, offset, size);
  }
  void RegisterTempElement(std::uint32_t position, std::uint32_t offset, std::uint32_t size) override {
    AddRange(WorkKind::kTemp, position, offset, size);
  }
  void RegisterSyncElement(std::uint32_t position, std::uint32_t offset, std::uint32_t size) override {
    AddRange(WorkKind::kSync, position, offset, size);
  }

  bool IsSaveShared(const std::int16_t* type, std::uint32_t offset) override {
    return IsShared(WorkKind::kSave, type, offset);
  }
  bool IsTempShared(const std::int16_t* type, std::uint32_t offset) override {
    return IsShared(WorkKind::kTemp, type, offset);
  }
  bool IsSyncShared(const std::int16_t* type, std::uint32_t offset) override {
    return IsShared(WorkKind::kSync, type, offset);
  }
  void ReadSave(void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) override {
    Read(WorkKind::kSave, dest, type, offset, size);
  }
  void ReadTemp(void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) override {
    Read(WorkKind::kTemp, dest, type, offset, size);
  }
  void ReadSync(void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size) override {
    Read(WorkKind::kSync, dest, type, offset, size);
  }
  void WriteSave(const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
                 Component::Lua::GameEngine::WorkOperatorInterface*) override {
    Write(WorkKind::kSave, type, offset, src, size);
  }
  void WriteTemp(const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
                 Component::Lua::GameEngine::WorkOperatorInterface*) override {
    Write(WorkKind::kTemp, type, offset, src, size);
  }
  void WriteSync(const std::int16_t* type, std::uint32_t offset, const void* src, std::uint16_t size,
                 Component::Lua::GameEngine::WorkOperatorInterface*) override {
    Write(WorkKind::kSync, type, offset, src, size);
  }

  void SetLayoutCount(WorkKind kind, std::uint32_t count);
  void AddRange(WorkKind kind, std::uint32_t position, std::uint32_t start, std::uint32_t size);
  bool IsShared(WorkKind kind, const std::int16_t* type, std::uint32_t offset) const;
  void Read(WorkKind kind, void* dest, const std::int16_t* type, std::uint32_t offset, std::uint16_t size);
  void Write(WorkKind kind, const std::int16_t* type, std::uint32_t offset, const void* src,
             std::uint16_t size);

 private:
  static std::size_t Slot(WorkKind kind) { return static_cast<std::size_t>(kind); }
  // The member block of a position, sized from the layouts; null when the
  // group or the member is gone.
  MemberWork* BlockOf(std::int16_t position);
  // The buffer range for an access, or null when it would leave the block.
  std::uint8_t* Locate(WorkKind kind, std::int16_t position, std::uint32_t offset, std::uint16_t size);

  GroupManagerInterface& manager_;
  GroupId id_;
  std::array<std::vector<WorkLayout>, kWorkKinds> layouts_;
  bool initialized_ = false;
};

}  // namespace Application::Lua::Script::Client::Group
