#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/MethodDispatch.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client {
class ActorInitializeParameter;
class CoreWork;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Control {

class CommandEventRelationActorBase;

// The base of every script control class of the client: the control behind
// "ActorBaseClass" and, through derivation, behind every client class. A
// class registers only its own methods (the hierarchy gives scripts the
// ancestors' ones); each glue reads its arguments, works through the
// client's services (CoreWork from the engine's user data) and appends its
// results, or makes its script thread wait on a resume checker.
class ActorBase : public Component::Lua::GameEngine::LuaControlBase {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Parameters = Component::Lua::GameEngine::ExecuteParameters;
  using Context = Component::Lua::GameEngine::RegistrationContext;
  using Text = Yorb::Misc::Utf8String;

  static constexpr std::uint32_t kTextSheetBase = 0x3A20000u;
  static constexpr std::uint32_t kDaemonElementKind = 0;

  // What Release writes to its element: delete the implementation (0) or
  // keep a pending copy (1).
  enum class ReleaseStatus : std::uint8_t { kDone = 0, kKeepPending = 1 };

  ActorBase() = default;
  ~ActorBase() override = default;

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new ActorBase(); }
  void OnRegistered(Engine, const IndividualIndex&) override {}
  void OnFinalize(Engine engine, const IndividualIndex& index) override { Finalize(engine, index); }
  void OnActivated(Engine engine) override { OnStart(engine); }

  virtual bool IsInitialized() const { return initialized_; }
  void SetInitialized(bool on) { initialized_ = on; }
  virtual void Finalize(Engine engine, const IndividualIndex& index);
  // Once, when the engine first switches the control active after a
  // deferred start.
  virtual void OnStart(Engine) {}
  virtual std::uint32_t GetElementKind() const { return kDaemonElementKind; }
  virtual ReleaseStatus OnRelease(Engine) { return ReleaseStatus::kDone; }
  // The main thread reached the waiting message: the desktop lets every
  // waiting "_appendMessagePool" go on; other actors keep no such wait.
  virtual void OnMessageHandled() {}
  // "_createActor": the values after the call's first three go to the new
  // actor's "_onInit". ActorBase makes none.
  virtual Component::Lua::GameEngine::LuaControlBase* CreateActor(
      Engine engine, const Text& instanceName, const Text& className,
      Component::Lua::GameEngine::FunctionKickValueList& values, std::uint16_t threadId);
  virtual void OnDeleted(Engine, const IndividualIndex&, std::uint16_t /*threadId*/) {}
  virtual void Release(Engine engine);
  // Takes the settings gathered before the control existed; ActorBase only
  // frees them.
  virtual void ApplyPendingSettings(Engine engine, std::unique_ptr<ActorInitializeParameter> settings);
  virtual void OnShadowActorFlagChanged(Engine, bool /*previous*/) {}
  virtual std::unique_ptr<CommandEventRelationActorBase> CreateCommandEventRelation(Engine engine);

  void SetShadowActor(Engine engine, bool on);
  bool IsShadowActor() const { return shadowActor_; }
  const Text& GetTextDataName() const { return textDataName_; }
  void SetTextDataName(const Text& name) { textDataName_ = name; }

  // Glue of the script methods.
  void CallSuperClassFunction(const Parameters& p);
  void Wait(const Parameters& p);
  void RestrictYieldFunction(const Parameters& p);
  void SetLoopInterval(const Parameters& p);
  void GetCurrentAreaMaster(const Parameters& p);
  void LoadTextDataPermanently(const Parameters& p);
  void Delete(const Parameters& p);
  void GetStaticActorId(const Parameters& p);

  // The milliseconds "_wait" waits for the seconds: truncated to a signed
  // 32-bit count; a negative count waits nothing.
  static std::uint64_t WaitMilliseconds(float seconds);
  // The interval "_setLoopInterval" files for the seconds.
  static std::uint16_t LoopIntervalMilliseconds(float seconds);

 protected:
  static CoreWork* CoreOf(Engine engine);

 private:
  Text textDataName_;
  bool initialized_ = false;
  bool shadowActor_ = false;
};

}  // namespace Application::Lua::Script::Client::Control
