#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client {

// The area controls that are active, oldest first, and the names the next
// activated area takes (written by an actor's initialisation data).
class AreaRegistry {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using Control = Component::Lua::GameEngine::LuaControlBase;
  using Text = Yorb::Misc::Utf8String;

  // What a registered area takes from the pending values.
  struct AreaNames {
    Text zoneName;
    Text areaTypeName;
    std::int32_t areaTypeNumber = -1;
  };

  // Releases an area control (its release operation with the engine);
  // the area's release removes it from the registry.
  class AreaReleaser {
   public:
    virtual ~AreaReleaser() = default;
    virtual void ReleaseArea(Engine engine, Control* area) = 0;
  };

  // Null releases through the engine (`LuaGameEngine::ReleaseControl`) and
  // takes the area out here.
  explicit AreaRegistry(AreaReleaser* releaser = nullptr) : releaser_(releaser) {}

  // Registration of an area or a private area: answers the names the area
  // takes (a plain area only uses the zone name).
  AreaNames AddArea(Engine engine, Control* area);
  AreaNames AddPrivateArea(Engine engine, Control* area);
  void Remove(Control* area);
  bool ContainsIndex(Engine engine, Component::Lua::GameEngine::IndividualIndex index) const;
  void KeepOne(Engine engine);

  void SetPending(const Text& zoneName, const Text& areaTypeName, std::int32_t areaTypeNumber);

  const std::vector<Control*>& GetAreas() const { return areas_; }
  Control* GetCurrentAreaMaster() const { return areas_.empty() ? nullptr : areas_.front(); }
  const Text& GetPendingZoneName() const { return pendingZoneName_; }
  const Text& GetPendingAreaTypeName() const { return pendingAreaTypeName_; }
  std::int32_t GetPendingAreaTypeNumber() const { return pendingAreaTypeNumber_; }
  bool IsRegistered() const { return registered_; }
  bool IsReplacingFirst() const { return replaceFirst_; }

 private:
  AreaNames Register(Engine engine, Control* area);
  void ReleaseOldest(Engine engine);

  AreaReleaser* releaser_;
  std::vector<Control*> areas_;
  Text pendingZoneName_;
  Text pendingAreaTypeName_;
  std::int32_t pendingAreaTypeNumber_ = -1;
  bool registered_ = false;
  bool replaceFirst_ = false;
};

}  // namespace Application::Lua::Script::Client
