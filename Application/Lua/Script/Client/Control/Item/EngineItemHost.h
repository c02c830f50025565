#pragma once

// The item model's script calls over the script engine: the item callbacks
// run on a temporary item control released after the call, the character
// callbacks on the character's control, class scripts load through the
// engine and load failures go to the script error log.

#include <functional>
#include <string>

#include "Application/Lua/Script/Client/Item/ItemServices.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client::Control {

class EngineItemHost final : public Item::ItemScriptHost {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using ScriptLoader = std::function<void(const std::string& path,
                                          Component::Lua::GameEngine::ExecuteScriptListenerInterface*)>;

  // Without a loader, class scripts load through `LoadScriptAsync`.
  explicit EngineItemHost(Engine engine, ScriptLoader loader = {})
      : engine_(engine), loader_(std::move(loader)) {}

  void CallItem(const Item::Item& item, std::string_view function) override;
  void CallTradingItem(Item::IndividualIndex control, std::int64_t slotNumber) override;
  void CallPackageUpdate(Item::IndividualIndex control, std::int64_t packageNumber,
                         const std::vector<std::int64_t>& slotNumbers) override;
  bool HasControl(Item::IndividualIndex index) const override;
  void ExecuteScript(const std::string& path,
                     Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener) override;
  void Report(std::string_view text) override;

 private:
  Engine engine_;
  ScriptLoader loader_;
};

}  // namespace Application::Lua::Script::Client::Control
