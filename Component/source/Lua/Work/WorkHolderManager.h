#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/Work/Memory/Operator.h"
#include "Component/source/Lua/Work/Memory/SharedWorkInterface.h"
#include "Component/source/Lua/Work/WorkHolder.h"

namespace Component::Lua::GameEngine {

// The engine's work holders: by the index of their control (made on demand,
// or registered with their own sync operator) and by an operator a creator
// of tentative instances handed over. Destroys every holder it keeps.
class WorkHolderManager : public Work::Memory::WorkBindingManager {
 public:
  explicit WorkHolderManager(LuaGameEngine engine) : engine_(engine) {}
  WorkHolderManager(const WorkHolderManager&) = delete;
  WorkHolderManager& operator=(const WorkHolderManager&) = delete;
  ~WorkHolderManager() override;

  WorkHolder* FindByOperator(Work::Memory::Operator* op) const;
  // A holder over the creator's operator (null when op is not a work
  // operator); the operator gets a binding that drops it on release.
  WorkHolder* CreateForOperator(WorkOperatorInterface* op, std::unique_ptr<SharedWorkInterface> binder);
  WorkHolder* GetOrCreateByIndex(IndividualIndex index);
  WorkHolder* FindByIndex(IndividualIndex index) const;
  // Keeps the holder under the index; a holder the index had is destroyed first.
  void RegisterBound(IndividualIndex index, std::unique_ptr<WorkHolder> holder);
  void DropByIndex(IndividualIndex index);

  void DropByOperator(Work::Memory::Operator* op) override;
  void Unbind(WorkHolder* holder) override;

 private:
  struct OperatorEntry {
    std::unique_ptr<WorkHolder> holder;
    Work::Memory::WorkBinding* binding = nullptr;
  };

  LuaGameEngine engine_;
  std::unordered_map<IndividualIndex, std::unique_ptr<WorkHolder>> byIndex_;
  std::map<Work::Memory::Operator*, OperatorEntry> byOperator_;
};

}  // namespace Component::Lua::GameEngine
