#pragma once

// The script control of one group the server describes: a tentative control
// named "_group" + the group id in upper-case hexadecimal, of the class the
// group's kind names. It keeps only a handle; every method resolves it
// through the registry, so a control kept across a new group set or the
// client's stop answers as a control without a group (nil, 0, false, the
// empty text) instead of reading the deleted entry.

#include <cstdint>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/TentativeHandle.h"

namespace Application::Lua::Script::Client::Control {

class GroupBase : public ActorBase, public Component::Lua::GameEngine::LuaTentativeControlBase {
 public:
  // The index kind of group controls.
  static constexpr std::uint8_t kGroupIndexKind = 9;

  // The registry outlives the engine's script calls of one client life.
  explicit GroupBase(Groups::GroupRegistry* registry = nullptr) : registry_(registry) {}

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new GroupBase(registry_); }

  // Tentative-control operations: in use while the group is valid or the
  // group side holds the control (until the group's end is told); the
  // handle empties when the engine frees the control's index.
  bool IsInUse(Engine) override { return held_ || IsValid(); }
  void SetHeld(bool held) { held_ = held; }
  void OnIndexFreed(Engine) override { group_ = {}; }
  // Stored references: the member's index in the upper word; read back,
  // the control of that index while it is a client member of the group.
  bool IsHandleAlive(Engine, const Component::Lua::GameEngine::TentativeId&) override { return false; }
  void ToHandle(Engine, const Component::Lua::GameEngine::IndividualIndex& index,
                Component::Lua::GameEngine::TentativeId& id) override;
  Component::Lua::GameEngine::LuaObject* ResolveHandle(
      Engine engine, const Component::Lua::GameEngine::TentativeId& id) override;

  void SetGroup(const Groups::GroupHandle& handle) { group_ = handle; }
  const Groups::GroupHandle& GetGroup() const { return group_; }
  bool IsValid() const { return registry_ != nullptr && registry_->IsValid(group_); }
  // The entry while the handle resolves; null once it was replaced or removed.
  Groups::GroupEntry* GetEntry() const { return registry_ != nullptr ? registry_->Resolve(group_) : nullptr; }
  Name::DisplayNameRecord GetDisplayNameRecord() const;
  // The group talk's values (from 0): the entry's value list and the kind's
  // 16-bit values; 0 outside them or without a group.
  std::int32_t GetEntryValue(std::size_t n) const;
  std::uint16_t GetKindValue(Engine engine, std::size_t n) const;

  // Glue of the script methods.
  void GetMember(const Parameters& p);
  void CountMember(const Parameters& p);
  void GetKind(const Parameters& p);
  void IsExistInClientMember(const Parameters& p);
  void IsMember(const Parameters& p);
  void IsExistInWorldMember(const Parameters& p);
  void GetOccupancyGroup(const Parameters& p);
  void GetExtendedTemporaryOccupancyGroup(const Parameters& p);
  void GetMemberLocation(const Parameters& p);
  void GetMemberLocalizedDisplayName(const Parameters& p);
  void GetMemberDisplayName(const Parameters& p);
  void GetLocalizedDisplayName(const Parameters& p);
  void GetDisplayName(const Parameters& p);
  void GetProperty(const Parameters& p);
  void UpdateWork(const Parameters& p);

 private:
  void AppendOccupancyGroup(const Parameters& p, bool extended);

  Groups::GroupRegistry* registry_;
  Groups::GroupHandle group_;
  bool held_ = false;
};

// "_group" + the id in upper-case hexadecimal without leading zeros.
Yorb::Misc::Utf8String MakeGroupInstanceName(std::uint64_t groupId);

// The group's control from the engine (made when missing), of the class its
// kind names, tied to the asking script call (extended: to the call further
// out); its handle is refreshed. Null for a handle that is not valid.
GroupBase* GetGroupControl(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                           const Groups::GroupHandle& handle, bool extended);

}  // namespace Application::Lua::Script::Client::Control
