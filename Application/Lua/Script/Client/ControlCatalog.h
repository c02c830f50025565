#pragma once

#include <functional>
#include <map>
#include <memory>

#include "Application/Lua/Script/Client/Command/ServerCommand.h"
#include "Application/Lua/Script/Client/Core/LuaActorImplInterface.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ParameterType.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Client {

class ActorInitializeParameter;
class InitializationBlockReader;

// The control classes behind the client's script classes, the maker of
// script actors and the maker of bound actor implementations. The client
// fills the classes it carries itself; the program wiring adds the control
// classes built above the client (characters, widgets, the world master and
// the process-wide utilities). A class without a prototype maker gets a
// stand-in control that adds no methods.
class ControlCatalog {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using Control = Component::Lua::GameEngine::LuaControlBase;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Text = Yorb::Misc::Utf8String;
  using PrototypeMaker = std::function<Control*()>;
  // Creates the instance under the index, hands it the initialisation data
  // (may be null) and starts "_onInit" on its own thread with the values.
  using ActorCreator = std::function<Control*(Engine engine, const Text& instanceName, const Text& className,
                                              IndividualIndex index,
                                              const Component::Lua::GameEngine::FunctionKickValueList& values,
                                              std::unique_ptr<ActorInitializeParameter> settings)>;
  using BoundActorMaker =
      std::function<std::unique_ptr<LuaActorImplInterface>(Engine engine, Control* control)>;

  // The client's own classes, the stand-ins and the default makers.
  ControlCatalog();

  void SetPrototype(const Text& className, PrototypeMaker maker) {
    prototypes_[className] = std::move(maker);
  }
  // A new prototype for the class: the registered maker's, else a stand-in.
  Control* MakePrototype(const Text& className) const;
  bool HasPrototype(const Text& className) const { return prototypes_.count(className) != 0; }

  void SetActorCreator(ActorCreator creator) { actorCreator_ = std::move(creator); }
  const ActorCreator& GetActorCreator() const { return actorCreator_; }
  void SetBoundActorMaker(BoundActorMaker maker) { boundActorMaker_ = std::move(maker); }
  const BoundActorMaker& GetBoundActorMaker() const { return boundActorMaker_; }
  // The bound actor for a control: the installed maker's, else the stand-in.
  std::unique_ptr<LuaActorImplInterface> MakeBoundActor(Engine engine, Control* control) const;
  // Reads the packed block of an actor's initialisation record (the network
  // parameter unpacker); without one no actor can be announced.
  void SetInitializationBlockReader(std::shared_ptr<InitializationBlockReader> reader) {
    blockReader_ = std::move(reader);
  }
  InitializationBlockReader* GetInitializationBlockReader() const { return blockReader_.get(); }
  void SetServerCommandApplier(Command::ServerCommandApplier applier) { applier_ = std::move(applier); }
  const Command::ServerCommandApplier* GetServerCommandApplier() const { return &applier_; }

 private:
  std::map<Text, PrototypeMaker> prototypes_;
  ActorCreator actorCreator_;
  BoundActorMaker boundActorMaker_;
  Command::ServerCommandApplier applier_;
  std::shared_ptr<InitializationBlockReader> blockReader_;
};

}  // namespace Application::Lua::Script::Client
