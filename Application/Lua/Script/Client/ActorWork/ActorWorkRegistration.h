#pragma once

// Where actors' work synchronisers live: each is owned by a sync work
// operator made for its actor, which reports the actor's sync variables to
// it; destroying the operator destroys the synchroniser.

#include <map>
#include <memory>

#include "Application/Lua/Script/Client/ActorWork/ActorWorkSync.h"
#include "Component/source/Lua/Work/Memory/Operator.h"

namespace Application::Lua::Script::Client::ActorWork {

using WorkOperator = Component::Lua::GameEngine::Work::Memory::Operator;

// The sync work operators made for actors, until the actor's control takes
// its own.
class ActorWorkOperatorTable {
 public:
  // A second operator for an index replaces (and destroys) the first.
  void Put(IndividualIndex actor, std::unique_ptr<WorkOperator> op);
  // The control takes the operator over; none when the index has none.
  std::unique_ptr<WorkOperator> Take(IndividualIndex actor);
  WorkOperator* Find(IndividualIndex actor) const;
  void Remove(IndividualIndex actor) { operators_.erase(actor); }
  std::size_t GetCount() const { return operators_.size(); }

 private:
  std::map<IndividualIndex, std::unique_ptr<WorkOperator>> operators_;
};

// Makes the sync work operator that owns the synchroniser and files it for
// the actor; answers the synchroniser.
ActorWorkSync* RegisterActorSync(ActorWorkOperatorTable& table, IndividualIndex actor,
                                 std::unique_ptr<ActorWorkSync> sync);

// The registry's maker: large (mode 1) for the local player, none for
// indexes with both top bits set.
class ActorWorkSyncFactory final : public WorkSync::ActorWorkSyncMaker {
 public:
  ActorWorkSyncFactory(ActorWorkOperatorTable& table, ActorWorkRequestSender sender, WorkUpdateQueue* pending)
      : table_(table), sender_(std::move(sender)), pending_(pending) {}
  WorkSync::ActorWorkSyncInterface* Make(Component::Lua::GameEngine::LuaGameEngine engine,
                                         IndividualIndex actor, std::uint8_t mode) override;

 private:
  ActorWorkOperatorTable& table_;
  ActorWorkRequestSender sender_;
  WorkUpdateQueue* pending_;
};

}  // namespace Application::Lua::Script::Client::ActorWork
