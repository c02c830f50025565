#pragma once

#include "Component/source/Lua/LgeBase.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// Told how a module load asked of the loader ended: Execute when the module
// is loaded (now or before), OnLoadFailed when it is not.
class ExecuteScriptListenerInterface : public LgeBase {
 public:
  virtual ~ExecuteScriptListenerInterface() = default;
  virtual void Execute(const Yorb::Misc::Utf8String& moduleName) = 0;
  virtual void OnLoadFailed(const Yorb::Misc::Utf8String& moduleName) = 0;
};

}  // namespace Component::Lua::GameEngine
