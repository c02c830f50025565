#pragma once

#include <deque>

#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Common {

// A script call's value list lent for one call and given back emptied, so
// that calls reuse its heap blocks instead of making two each. A list may
// stay lent past a later one (a script that waits inside a nested call
// keeps its native frames), so each list has its own mark instead of a
// depth. Lists are kept per thread and lent on the thread that made them.
class LentValueList {
 public:
  LentValueList();
  ~LentValueList();
  LentValueList(const LentValueList&) = delete;
  LentValueList& operator=(const LentValueList&) = delete;

  // A call list (a kick list is one as well), empty when lent.
  Component::Lua::GameEngine::FunctionKickValueList& Get() { return *list_; }

 private:
  struct Entry;
  static std::deque<Entry>& Pool();

  Entry* entry_;
  Component::Lua::GameEngine::FunctionKickValueList* list_;
};

}  // namespace Application::Lua::Script::Common
