#include "Application/Lua/Script/Client/ActorWork/ActorWorkRegistration.h"

namespace Application::Lua::Script::Client::ActorWork {

void ActorWorkOperatorTable::Put(IndividualIndex actor, std::unique_ptr<WorkOperator> op) {
  operators_[actor] = std::move(op);
}

std::unique_ptr<WorkOperator> ActorWorkOperatorTable::Take(IndividualIndex actor) {
  const auto found = operators_.find(actor);
  if (found == operators_.end()) return nullptr;
  std::unique_ptr<WorkOperator> op = std::move(found->second);
  operators_.erase(found);
  return op;
}

WorkOperator* ActorWorkOperatorTable::Find(IndividualIndex actor) const {
  const auto found = operators_.find(actor);
  return found != operators_.end() ? found->second.get() : nullptr;
}

ActorWorkSync* RegisterActorSync(ActorWorkOperatorTable& table, IndividualIndex actor,
                                 std::unique_ptr<ActorWorkSync> sync) {
  if (!sync) return nullptr;
  ActorWorkSync* raw = sync.get();
  table.Put(actor, Component::Lua::GameEngine::Work::Memory::CreateSyncWorkOperator(std::move(sync)));
  return raw;
}

WorkSync::ActorWorkSyncInterface* ActorWorkSyncFactory::Make(Component::Lua::GameEngine::LuaGameEngine,
                                                             IndividualIndex actor, std::uint8_t mode) {
  if (!WorkSync::ActorWorkSyncRegistry::HasSync(actor)) return nullptr;
  return RegisterActorSync(table_, actor,
                           std::make_unique<ActorWorkSync>(actor, mode != 0, sender_, pending_));
}

}  // namespace Application::Lua::Script::Client::ActorWork
