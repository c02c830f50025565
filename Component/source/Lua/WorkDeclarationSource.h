#pragma once

#include <cstdint>
#include <string>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/StringPool.h"

struct lua_State;

namespace Component::Lua::GameEngine {

class ControlInstance;
class WorkOperatorInterface;

// What the engine asks of the work layer (a layer above it, which installs
// itself here): the declarations of each class level when it composes a
// control's work-definition script, the work object behind a work key, and
// the per-update tick of the work timers.
class WorkDeclarationSource : public LgeBase {
 public:
  virtual ~WorkDeclarationSource() = default;
  // For the control's class level of that name: appends the declaration
  // text (run on the first load only) and the text that follows it, both
  // written against the script variable `actor`. False when the level has
  // no work information.
  virtual bool AppendClassWork(IndividualIndex index, const InternedString& className, const char* actor,
                               std::string& declarations, std::string& following) = 0;
  // True when the control has no work yet: no work handle, or a holder
  // without declarations.
  virtual bool IsFirstLoad(IndividualIndex index) = 0;

  // The answer to a key a live control's class chain does not hold.
  enum class WorkKeyAnswer : std::uint8_t {
    NotWork,      // not a work key: the engine reports an unknown member
    Pushed,       // the work object's script value is on the stack
    NoSuchClass,  // a work key naming no class of the control's chain
  };
  // The control's table is at stack index self, the key is a string. On
  // Pushed the value is also stored raw in the table under the key, so
  // later reads do not come here again. Raises no Lua error.
  virtual WorkKeyAnswer ResolveWorkKey(lua_State* L, int self, ControlInstance& record, const char* key) {
    (void)L;
    (void)self;
    (void)record;
    (void)key;
    return WorkKeyAnswer::NotWork;
  }
  // Pushes the script value of the control's work object of that class;
  // false (nothing pushed) when it has none.
  virtual bool PushWorkObject(lua_State* L, IndividualIndex index, const InternedString& className) {
    (void)L;
    (void)index;
    (void)className;
    return false;
  }
  // Once per engine update: fires the due work timers.
  virtual void Tick() {}
  // The control of the index was finalised: its work holder and timers go.
  virtual void DropWork(IndividualIndex index) { (void)index; }
  // The control of the index works in memory its creator keeps (not owned):
  // the control's work is laid out in that operator, which outlives it.
  virtual void AdoptWorkOperator(IndividualIndex index, WorkOperatorInterface* op) {
    (void)index;
    (void)op;
  }
};

}  // namespace Component::Lua::GameEngine
