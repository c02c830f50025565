#pragma once

#include <string>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

// What the engine asks of the work layer (a layer above it) when it composes
// a control's work-definition script: the declarations of each class level.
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
};

}  // namespace Component::Lua::GameEngine
