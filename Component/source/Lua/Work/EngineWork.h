#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/EngineReferences.h"
#include "Component/source/Lua/Work/EngineTimerTarget.h"
#include "Component/source/Lua/Work/WorkDefinitionScript.h"
#include "Component/source/Lua/Work/WorkHolderManager.h"
#include "Component/source/Lua/Work/WorkTimerSchedule.h"
#include "Component/source/Lua/WorkDeclarationSource.h"

namespace Component::Lua::GameEngine {
class LuaGameEngineImpl;
}

namespace Component::Lua::GameEngine::Work {

// The work variables of one engine: its controls' work holders, the work
// objects behind their work keys, the declarations of its work-definition
// scripts and the timer schedule its updates tick. The engine sees it only
// through WorkDeclarationSource; its script modules are the
// WorkDefinitionScript the work variables use.
class EngineWork : public WorkDeclarationSource, public WorkDefinitionScript {
 public:
  explicit EngineWork(LuaGameEngineImpl& engine);
  EngineWork(const EngineWork&) = delete;
  EngineWork& operator=(const EngineWork&) = delete;
  // Leaves the engine first, so no update reaches a half-destroyed object.
  ~EngineWork() override;

  bool AppendClassWork(IndividualIndex index, const InternedString& className, const char* actor,
                       std::string& declarations, std::string& following) override;
  bool IsFirstLoad(IndividualIndex index) override;
  WorkKeyAnswer ResolveWorkKey(lua_State* L, int self, ControlInstance& record, const char* key) override;
  bool PushWorkObject(lua_State* L, IndividualIndex index, const InternedString& className) override;
  void Tick() override;
  // Destroys the control's holder (its variables let go of the controls they
  // hold) and forgets its timers.
  void DropWork(IndividualIndex index) override;
  // A holder over the borrowed operator (a work operator only).
  void AdoptWorkOperator(IndividualIndex index, WorkOperatorInterface* op) override;

  void BuildWorkScript(IndividualIndex control, std::vector<std::uint8_t>& out) override;
  void DefineWork(IndividualIndex control, const std::vector<std::uint8_t>& script) override;

  WorkHolderManager& Holders() { return holders_; }
  WorkTimerSchedule& Timers() { return timers_; }

 private:
  // The record under the index (if any) takes the holder as its work handle.
  void HandHolderTo(IndividualIndex index, WorkHolder* holder);

  LuaGameEngineImpl* engine_;
  EngineTimerTarget target_;
  EngineReferences references_;
  WorkTimerSchedule timers_;
  WorkHolderManager holders_;
};

// Installs the engine's work variables on it; they stay installed while the
// answer lives, which must not outlive the engine.
std::unique_ptr<EngineWork> InstallEngineWork(LuaGameEngineImpl& engine);

}  // namespace Component::Lua::GameEngine::Work
