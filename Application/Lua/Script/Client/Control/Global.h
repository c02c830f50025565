#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/LuaThread.h"

namespace Application::Lua::Script::Client::Control {

// The control behind the script class "Global" (the process-wide instance
// "global"): scripts define their own classes, find actors by name, create
// actors and wait until they are ready, test which class an actor belongs
// to, and reach the static actors. It keeps no script state apart from the
// creations that script threads wait for.
class Global final : public ActorBase,
                     public Component::Lua::GameEngine::LuaGlobalTentativeControlBase,
                     public Component::Lua::GameEngine::LuaThreadEndListenerInterface {
 public:
  // "_isInstanceOf"'s fixed names ("CharaBaseClass", "PlayerBaseClass",
  // "NpcBaseClass", "AreaBaseClass", "DirectorBaseClass", "DesktopWidget")
  // test the control object's own class. Those classes are built above this
  // library, so their tests come from the program wiring; a fixed name
  // without a test answers false.
  using KindTest = std::function<bool(Component::Lua::GameEngine::LuaControlBase*)>;
  using KindTests = std::map<Text, KindTest>;

  // Who waits: the index of the control that owns the calling thread and
  // the thread's id, ordered by the index as an unsigned number, then the id.
  struct ThreadKey {
    IndividualIndex owner;
    std::uint16_t threadId;
    bool operator<(const ThreadKey& other) const {
      return owner != other.owner ? owner < other.owner : threadId < other.threadId;
    }
  };

  // The fixed index of the desktop widget control: once it is initialised,
  // "_createActor" waits for the new actor's initialisation, not only for it
  // to be active.
  static constexpr IndividualIndex kDesktopWidgetIndex = 0xC0000024u;

  class OnInitResumeChecker;

  Global() = default;
  explicit Global(std::shared_ptr<const KindTests> kindTests) : kindTests_(std::move(kindTests)) {}
  ~Global() override = default;

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new Global(kindTests_); }

  // A thread that waited on a creation ended early: its half-made actor's
  // element goes.
  void OnRunTerminated(Engine engine, Component::Lua::GameEngine::LuaControlBase* owner,
                       const IndividualIndex& index, const std::uint16_t& threadId) override;
  void OnRunAborted(Engine engine, Component::Lua::GameEngine::LuaControlBase* owner,
                    const IndividualIndex& index, const std::uint16_t& threadId) override;

  // The creations threads wait for.
  const std::map<ThreadKey, IndividualIndex>& GetPendingInitializations() const {
    return pendingInitializations_;
  }
  // The first entry, in key order, that waits for the index goes.
  void DropPendingInitialization(IndividualIndex index);
  // Initialised (when asked to wait for the initialisation) or active.
  static bool IsActorReady(Engine engine, Component::Lua::GameEngine::LuaControlBase* control,
                           bool waitForInitialization);

  // Glue of the script methods.
  void DefineClass(const Parameters& p);
  void DefineBaseClass(const Parameters& p);
  void CreateActorMethod(const Parameters& p);
  void CanCreateActorByName(const Parameters& p);
  void GetActorByName(const Parameters& p);
  void IsInstanceOf(const Parameters& p);
  void IsExistActor(const Parameters& p);
  void GetStaticActor(const Parameters& p);
  void IsExistStaticActor(const Parameters& p);

 private:
  void Abandon(Engine engine, const IndividualIndex& owner, std::uint16_t threadId);
  Component::Lua::GameEngine::LuaControlBase* FindActiveInstance(Engine engine, const Text& name) const;

  std::shared_ptr<const KindTests> kindTests_;
  std::map<ThreadKey, IndividualIndex> pendingInitializations_;
};

// Waits until the actor of an index is ready; ends the waiting thread when
// the actor vanished. Hands the actor over as the result of "_createActor".
class Global::OnInitResumeChecker final : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  OnInitResumeChecker(Global* owner, Component::Lua::GameEngine::IndividualIndex actor,
                      bool waitForInitialization)
      : owner_(owner), actor_(actor), waitForInitialization_(waitForInitialization) {}

  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;
  void PushResults(Component::Lua::GameEngine::LuaGameEngine engine,
                   Component::Lua::GameEngine::LuaThreadRef thread,
                   Component::Lua::GameEngine::ReturnValueList& results) override;

 private:
  Global* owner_;
  Component::Lua::GameEngine::IndividualIndex actor_;
  bool waitForInitialization_;
};

}  // namespace Application::Lua::Script::Client::Control
