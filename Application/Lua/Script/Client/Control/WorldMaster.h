#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Application/Lua/Script/Client/Control/ActorBase.h"

namespace Application::Lua::Script::Client::Control {

// The control behind the script class "WorldMaster": the local player, the
// server time, the world clock, the pending cut-scene actor, debug log
// output and keeping rows of the word sheets.
class WorldMaster final : public ActorBase {
 public:
  // What the world master reaches that the client's core record does not
  // carry: the pending cut-scene actor (the cut-scene registry) and the
  // element container's word-sheet keepers. Either may be empty: no
  // pending actor, no keeper.
  struct Services {
    std::function<Component::Lua::GameEngine::LuaControlBase*(Engine)> findPendingCutScene;
    // (sheet name "xtx/<name>", row, keep (true) or release (false)).
    std::function<void(const Text& sheet, std::int32_t row, bool keep)> keepWordRow;
  };

  WorldMaster() = default;
  explicit WorldMaster(std::shared_ptr<const Services> services) : services_(std::move(services)) {}

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new WorldMaster(services_); }
  // From its creation on, the engine updates it every frame.
  void OnRegistered(Engine engine, const IndividualIndex& index) override;
  // The server clock's whole seconds (0 without a network module).
  void Update(Engine engine, const IndividualIndex& index) override;

  std::int32_t GetServerTime() const { return serverTime_; }

  // Glue of the script methods.
  void GetMyPlayer(const Parameters& p);
  void ScriptServerTime(const Parameters& p);
  void GetPendingCutSceneActor(const Parameters& p);
  void PrintLog(const Parameters& p);
  void GetBelquoraHour(const Parameters& p);
  void GetBelquoraDay(const Parameters& p);
  void GetBelquoraTime(const Parameters& p);
  void GetBelquoraMoon(const Parameters& p);
  void LoadWord(const Parameters& p);
  void UnloadWord(const Parameters& p);

 private:
  void KeepWordRow(const Parameters& p, bool keep);

  std::shared_ptr<const Services> services_;
  std::int32_t serverTime_ = 0;
};

}  // namespace Application::Lua::Script::Client::Control
