#pragma once

#include <deque>
#include <map>
#include <utility>

#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/StringPool.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

class LuaGameEngineImpl;

// One static control: the script that defines its class, and the class name
// (the path's last segment).
struct StaticControlDefinition {
  Yorb::Misc::Utf8String scriptPath;
  InternedString className;
};

// The static control definitions the client registers, and the loads of
// their class scripts in progress, answered strictly in request order: the
// n-th notice of the loader belongs to the n-th pending request.
class GlobalTentativeInformationContainer : public ExecuteScriptListenerInterface {
 public:
  explicit GlobalTentativeInformationContainer(LuaGameEngineImpl* engine) : engine_(engine) {}
  ~GlobalTentativeInformationContainer() override = default;

  // The loader's notices for the oldest pending request.
  void Execute(const Yorb::Misc::Utf8String& moduleName) override;
  void OnLoadFailed(const Yorb::Misc::Utf8String& moduleName) override;

  void AddDefinition(IndividualIndex index, const Yorb::Misc::Utf8String& path);
  const Yorb::Misc::Utf8String& GetScriptPath(IndividualIndex index) const;
  InternedString GetClassName(IndividualIndex index) const;
  // The lowest index whose definition has the class name; the invalid index
  // when none has.
  IndividualIndex FindIndexByClassName(const Yorb::Misc::Utf8String& name) const;
  bool HasDefinition(IndividualIndex index) const { return definitions_.count(index) != 0; }
  void AddPending(IndividualIndex index, const Yorb::Misc::Utf8String& path);
  bool IsPending(IndividualIndex index) const;
  std::size_t GetPendingCount() const { return pending_.size(); }
  std::size_t GetDefinitionCount() const { return definitions_.size(); }

 private:
  LuaGameEngineImpl* engine_;
  // Ordered by index, so a walk over them answers the same every run.
  std::map<IndividualIndex, StaticControlDefinition> definitions_;
  std::deque<std::pair<IndividualIndex, Yorb::Misc::Utf8String>> pending_;
};

}  // namespace Component::Lua::GameEngine
