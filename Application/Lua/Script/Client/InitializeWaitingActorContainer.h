#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Core/ActorInitializationQueue.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Main/Element/LuaActorImplInterface.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ParameterType.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client {

class ControlCatalog;
class CoreWork;
class NullActorImpl;

// Ties a waiting actor to its element: while it exists and is active, the
// element's pending actor shows initialisation requested with the actor's
// index. Completing it hands the element a bound actor for the control.
class InitializationBinding {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Control = Component::Lua::GameEngine::LuaControlBase;

  // `holder` may be null (a control bound by id, whose element is found
  // again on completion).
  InitializationBinding(Main::Element::ActorImplHolder* holder, NullActorImpl* owner, IndividualIndex index);
  InitializationBinding(const InitializationBinding&) = delete;
  InitializationBinding& operator=(const InitializationBinding&) = delete;
  ~InitializationBinding();

  // The element's pending actor is replaced by one bound to the control.
  void Complete(Control* control);
  // Another binding of the same pending actor completed (the pending actor
  // is gone with it): this one names no element and no owner any more.
  void Detach() {
    holder_ = nullptr;
    owner_ = nullptr;
    active_ = false;
  }
  const NullActorImpl* GetOwner() const { return owner_; }
  IndividualIndex GetIndex() const { return index_; }

 private:
  Main::Element::ActorImplHolder* holder_;
  NullActorImpl* owner_;
  IndividualIndex index_;
  bool active_ = true;
};

// Creates the controls of newly announced actors one after another in a
// fixed start-up order (debug, world master, local player, command
// debuggers, an area, the desktop widget, then anything), and binds each to
// its element once its control is active and the order has reached its end.
class InitializeWaitingActorContainer final
    : public ActorInitializationQueue,
      public Component::Lua::GameEngine::ExecuteScriptListenerInterface {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Control = Component::Lua::GameEngine::LuaControlBase;
  using Text = Yorb::Misc::Utf8String;
  using KickValues = Component::Lua::GameEngine::FunctionKickValueList;

  static constexpr IndividualIndex kDesktopWidget = 0xC0000024u;
  static constexpr IndividualIndex kWorldReadyIndex = 0x5FF80001u;
  static constexpr std::int32_t kLastStage = 10;

  struct WaitingEntry {
    IndividualIndex index = Component::Lua::GameEngine::kInvalidIndividualIndex;
    Text instanceName;
    Text className;
    Text modulePath;
    KickValues values{{}, {}};
    std::unique_ptr<InitializationBinding> binding;
    std::unique_ptr<ActorInitializeParameter> settings;
    bool startFlag = false;
  };
  struct StartedPair {
    Control* control = nullptr;
    std::unique_ptr<InitializationBinding> binding;
  };

  InitializeWaitingActorContainer(Engine engine, bool devFlag, const ControlCatalog& catalog);
  ~InitializeWaitingActorContainer() override;

  // Set once the core record exists (the local player is asked through it).
  void SetCoreWork(CoreWork* core) { core_ = core; }

  void Add(IndividualIndex index, const Text& instanceName, const Text& className, const Text& modulePath,
           KickValues values, std::unique_ptr<InitializationBinding> binding,
           std::unique_ptr<ActorInitializeParameter> settings, bool startFlag);
  void AddControl(Control* control, std::unique_ptr<InitializationBinding> binding);
  void Update();
  void CancelAll();

  // ActorInitializationQueue.
  bool IsWorldReady() const override;
  void Hold() override { holdFlag_ = true; }
  void Cancel(const LuaActorImplInterface* owner) override;
  // Applies a work-memory sync to the control the queue made for that
  // pending actor; dropped when there is none.
  void PassSyncMemory(const LuaActorImplInterface* owner, std::span<const std::uint8_t> payload);

  // ExecuteScriptListenerInterface: the current entry's module ran or was dropped.
  void Execute(const Text& moduleName) override;
  void OnLoadFailed(const Text& moduleName) override;

  std::int32_t GetStage() const { return stage_; }
  IndividualIndex GetCurrentIndex() const { return currentIndex_; }
  bool IsHolding() const { return holdFlag_; }
  std::size_t GetWaitingCount() const { return waiting_.size(); }
  std::size_t GetStartedCount() const { return started_.size(); }

 private:
  bool CanStart(WaitingEntry* entry);
  bool PassesStage(const WaitingEntry* entry, std::int32_t& next);
  void CreateAndStart(IndividualIndex index, const Text& instanceName, const Text& className,
                      const KickValues& values, std::unique_ptr<InitializationBinding> binding,
                      std::unique_ptr<ActorInitializeParameter> settings, bool startFlag);
  bool IsLocalPlayer(IndividualIndex index) const;
  void RemoveWaiting(WaitingEntry* entry);
  // Detaches every other binding of the owner before one completes.
  void DetachOtherBindings(const NullActorImpl* owner, const InitializationBinding* completing);

  Engine engine_;
  const ControlCatalog& catalog_;
  CoreWork* core_ = nullptr;
  std::list<WaitingEntry> waiting_;
  std::list<StartedPair> started_;
  WaitingEntry* current_ = nullptr;
  WaitingEntry idleEntry_;
  std::int32_t stage_ = 0;
  IndividualIndex currentIndex_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  bool holdFlag_ = false;
  bool devFlag_;
};

}  // namespace Application::Lua::Script::Client
