#pragma once

#include <memory>
#include <unordered_map>

#include "Component/source/Lua/Work/Memory/SyncWriterActor.h"
#include "Component/source/Lua/Work/WorkReferences.h"

namespace Component::Lua::GameEngine {
class ControlInstance;
class LuaGameEngineImpl;
}  // namespace Component::Lua::GameEngine

namespace Component::Lua::GameEngine::Work {

// Actor and member variables over one engine's controls: a stored global
// control is counted in its work references, a named instance's index is
// retained, tentative instances are refused; reads find the control by its
// index again and answer the engine's nil control when it is gone. It is
// also what synchronised actor variables' writers look controls up through.
class EngineReferences : public WorkReferences, public Memory::SyncActorEngine {
 public:
  explicit EngineReferences(LuaGameEngineImpl& engine);
  EngineReferences(const EngineReferences&) = delete;
  EngineReferences& operator=(const EngineReferences&) = delete;
  ~EngineReferences() override;

  bool TakeActor(const WorkHandle& handle, lua_State* L, int valueIndex, IndividualIndex stored,
                 IndividualIndex& out) override;
  void ReleaseActor(const WorkHandle& handle, IndividualIndex index, const ReferencePlace* place) override;
  void PushActor(const WorkHandle& handle, lua_State* L, IndividualIndex index) override;
  void RestoreActor(IndividualIndex index) override;
  bool MemberIdOf(IndividualIndex self, lua_State* L, int valueIndex, TentativeId& out) override;
  void PushMember(IndividualIndex self, lua_State* L, const TentativeId& id) override;
  Memory::SyncActorEngine* SyncActors() override { return this; }

  bool IsClient(IndividualIndex index) override;
  void Retain(IndividualIndex index) override;
  void ReleaseByIndex(IndividualIndex index) override;
  Memory::ActorLookup FindClientControl(IndividualIndex index) override;
  bool IsStaticControlPending(IndividualIndex index) override;
  Memory::ActorLookup GetStaticControl(IndividualIndex index) override;

 private:
  class HandleOwner;
  ControlInstance* ControlAt(lua_State* L, int valueIndex) const;
  void PushRecord(lua_State* L, ControlInstance* record);

  LuaGameEngineImpl* engine_;
  // The owners of the tentative handles member reads made, by the control
  // whose work made them (scripts may keep the handles).
  std::unordered_map<IndividualIndex, std::unique_ptr<HandleOwner>> owners_;
};

}  // namespace Component::Lua::GameEngine::Work
