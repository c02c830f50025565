#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupTypes.h"

namespace Application::Lua::Script::Client::Group {

class Entry;
class WorkSync;
class GroupHost;
class MemberInfoUpdater;
class OnlineStatusUpdater;
class PacketRequestBase;
class PropertyUpdater;
struct GroupKindInfo;

// What the group entries, requests, processor and shared work ask of the
// owner of all groups (the client's group registry).
class GroupManagerInterface {
 public:
  virtual ~GroupManagerInterface() = default;

  virtual GroupHost& Host() = 0;
  virtual Entry* FindEntry(GroupId id) = 0;
  // A new work synchroniser for an entry being initialised.
  virtual std::unique_ptr<WorkSync> MakeWorkSync() = 0;
  // Null for a kind the table does not know.
  virtual const GroupKindInfo* GetKindInfo(std::uint32_t kind) const = 0;

  // The server's statement of up to two groups and the groups to remove:
  // a null entry removes its group; new groups are initialised, known ones
  // take over, removed ones are finalised.
  virtual void ApplyGroupSet(GroupId first, std::unique_ptr<Entry> firstEntry, GroupId second,
                             std::unique_ptr<Entry> secondEntry, const std::vector<GroupId>& removed) = 0;
  virtual void ApplyOnlineStatusUpdate(const OnlineStatusUpdater& updater) = 0;
  virtual void ApplyMemberInfoUpdate(const MemberInfoUpdater& updater) = 0;
  virtual void ApplyPropertyUpdate(const PropertyUpdater& updater) = 0;

  // Whether the partner group of a move counts for the local player.
  virtual bool CanRead(GroupId partner, bool leaving) = 0;
  // Whether the group (held or about to be applied) has the member.
  virtual bool IsMember(GroupId id, IndividualIndex index) = 0;

  virtual void QueueBreakup(GroupId id) = 0;
  virtual void QueueRequest(std::unique_ptr<PacketRequestBase> request) = 0;
};

}  // namespace Application::Lua::Script::Client::Group
