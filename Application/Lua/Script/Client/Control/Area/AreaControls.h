#pragma once

// The script actors that stand for the zone the player is in
// ("AreaBaseClass") and for a private area inside it
// ("PrivateAreaBaseClass"): they report the current map id, the zone's name
// and the private area's type. Their names are not given by scripts: each
// area takes them from the client's area registry when it is activated.

#include <cstdint>

#include "Application/Lua/Script/Client/Control/ActorBase.h"

namespace Application::Lua::Script::Client::Control {

class AreaBase : public ActorBase {
 public:
  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new AreaBase; }
  // Activation: registered with the area registry, which hands the names.
  void OnRegistered(Engine engine, const IndividualIndex& index) override;
  ReleaseStatus OnRelease(Engine) override { return ReleaseStatus::kKeepPending; }
  // Leaves the registry, then releases through the engine.
  void Release(Engine engine) override;

  const Text& GetZoneName() const { return zoneName_; }
  void SetZoneName(const Text& name) { zoneName_ = name; }

  // "_getRegion": the map layout element's current map id (0 without one).
  void GetRegion(const Parameters& p) const;
  void GetZoneNameMethod(const Parameters& p) const;

 private:
  Text zoneName_;
};

class PrivateAreaBase : public AreaBase {
 public:
  static constexpr std::int32_t kNoAreaType = -1;

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new PrivateAreaBase; }
  void OnRegistered(Engine engine, const IndividualIndex& index) override;

  const Text& GetAreaTypeName() const { return areaTypeName_; }
  std::int32_t GetAreaTypeNumber() const { return areaTypeNumber_; }

  // "_getAreaType": the type's name, then its number plus one (0 for none).
  void GetAreaType(const Parameters& p) const;

 private:
  Text areaTypeName_;
  std::int32_t areaTypeNumber_ = kNoAreaType;
};

}  // namespace Application::Lua::Script::Client::Control
