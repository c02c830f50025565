#pragma once

// What the registry needs of the group machinery it holds: the group data
// (`GroupEntry`), the kind table, the packet processor, the pending
// player-group processor, the shared work and the updaters. Their inner
// working belongs to the group code; the registry only calls these.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace Application::Lua::Script::Client::Groups {

using Component::Lua::GameEngine::IndividualIndex;
using Engine = Component::Lua::GameEngine::LuaGameEngine;
using GroupId = std::uint64_t;

inline constexpr std::uint32_t kPlayerGroupKind = 10001;

struct GroupKindRecord {
  // A text whose part after the last "/" is the group control's class name.
  std::string scriptPath;
  std::vector<std::uint16_t> values;
  std::vector<std::int32_t> numbers;
  std::vector<std::uint8_t> smallNumbers;
  std::vector<bool> flags;
  bool memberReadable = true;
  bool nonMemberReadable = false;
  bool hasSharedWork = false;
  bool noRequest = false;
};

class GroupKindTable {
 public:
  virtual ~GroupKindTable() = default;
  virtual void Update() = 0;
  virtual const GroupKindRecord* Find(std::uint32_t kind) const = 0;
};

// The shared work of one group id.
class GroupSharedWork {
 public:
  virtual ~GroupSharedWork() = default;
  virtual void SetActive(bool on) = 0;
};

class GroupEntry {
 public:
  virtual ~GroupEntry() = default;
  virtual std::uint32_t GetKind() const = 0;
  virtual bool IsComplete() = 0;
  virtual std::size_t CountMembers() const = 0;
  // The invalid index unless the entry is complete and the record at the
  // position is an actor member present as a client member.
  virtual IndividualIndex GetMemberIndex(Engine engine, std::size_t position) = 0;
  virtual bool IsClientMember(Engine engine, IndividualIndex index) const = 0;
  // A member record carries the index.
  virtual bool HasMember(IndividualIndex index) const = 0;
  // The position of the first member record that carries the index.
  virtual std::optional<std::size_t> FindMemberPosition(IndividualIndex index) const = 0;
  virtual bool MatchesName(const Name::DisplayNameRecord& name) const = 0;
  virtual const Name::DisplayNameRecord& GetDisplayName() const = 0;
  // The position of the value in the entry's value list.
  virtual std::optional<std::size_t> FindValue(std::int32_t value) const = 0;
  // The value at a position of the value list; 0 outside it.
  virtual std::int32_t GetValue(std::size_t position) const = 0;
  virtual GroupId GetLinkedGroupId() const = 0;
  // The id of the group this one occupies (0 for none).
  virtual GroupId GetOccupancyGroupId() const = 0;
  // Member records by position (inside the member count): the location
  // number; records with their own data answer their in-world flag, others
  // true; an actor member's name is its character's, a record with its own
  // data gives that, any other {-1, empty, 0, resolved}.
  virtual std::int32_t GetMemberLocation(std::size_t position) const = 0;
  virtual bool IsMemberInWorld(std::size_t position) const = 0;
  virtual Name::DisplayNameRecord GetMemberDisplayName(Engine engine, std::size_t position) const = 0;
  virtual bool IsExcludedFromRequest() const = 0;
  // A script's change of the group's shared work, sent up to the server;
  // false when it was refused.
  virtual bool UpdateWork(const Component::Lua::GameEngine::WorkUpdateRequest& request) = 0;
  // The entry replaces `old` for the same id and takes over what it held.
  virtual void TakeOver(GroupEntry& old) = 0;
  // Attached to the registry, with the id's shared work or none.
  virtual void Attach(std::unique_ptr<GroupSharedWork> work) = 0;
  virtual void OnRemoved() = 0;
  virtual void OnActorBound(IndividualIndex index) = 0;
  virtual void OnActorElementRemoved(IndividualIndex index) = 0;
};

// One change the server sent for a group.
class GroupUpdater {
 public:
  virtual ~GroupUpdater() = default;
  virtual GroupId GetGroupId() const = 0;
  virtual void ApplyTo(GroupEntry& entry) = 0;
};

// A received packet, seen for the length of the call that hands it over: a
// processor that keeps one copies its body.
struct GroupPacket {
  std::uint32_t kind = 0;
  std::span<const std::uint8_t> body;
};

class GroupRegistry;

class GroupPacketProcessor {
 public:
  virtual ~GroupPacketProcessor() = default;
  virtual void Receive(IndividualIndex actor, const GroupPacket& packet) = 0;
  virtual void QueueUpdater(std::unique_ptr<GroupUpdater> updater) = 0;
  virtual void Update(GroupRegistry& registry, IndividualIndex player) = 0;
  virtual void ResetRequestState() = 0;
  virtual void RequestGroups(const std::vector<GroupId>& ids, IndividualIndex player) = 0;
  virtual GroupEntry* FindPendingEntry(GroupId id) = 0;
  virtual void OnActorElementRemoved(IndividualIndex index) = 0;
  virtual void Shutdown() = 0;
};

// Takes the player's own group packets that arrive before the player's
// control exists.
class PendingPlayerGroupProcessor {
 public:
  virtual ~PendingPlayerGroupProcessor() = default;
  virtual void Receive(IndividualIndex actor, const GroupPacket& packet) = 0;
  virtual void Update(GroupRegistry& registry) = 0;
  virtual void Mark() = 0;
};

// What the registry asks of the client around it.
class GroupRegistryHost {
 public:
  virtual ~GroupRegistryHost() = default;
  virtual bool IsPlayerElement(IndividualIndex index) const = 0;
  virtual bool HasPlayerControl() const = 0;
  // The player's control exists and is initialized: its index, else the
  // invalid index.
  virtual IndividualIndex GetInitializedPlayerIndex() const = 0;
  virtual std::unique_ptr<PendingPlayerGroupProcessor> CreatePendingPlayerGroupProcessor() = 0;
  virtual std::unique_ptr<GroupSharedWork> CreateSharedWork(GroupId id) = 0;
};

}  // namespace Application::Lua::Script::Client::Groups
