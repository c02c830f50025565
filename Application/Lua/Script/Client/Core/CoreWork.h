#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "Application/Lua/Script/Client/Command/CommandUpdaterBase.h"
#include "Application/Lua/Script/Client/Core/AreaRegistry.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"
#include "Application/Lua/Script/Client/Core/TextDataReferenceTable.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

class ActorInitializationQueue;
class CommandGroupLocks;
class ControlCatalog;
class PendingElementRemovalList;

// The client's two queues worked by its update: received work updates and
// server commands waiting for their targets.
class WorkUpdateJob {
 public:
  virtual ~WorkUpdateJob() = default;
  // True once the job is done; false leaves it at the queue's front.
  virtual bool Process(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
};
using WorkUpdateQueue = std::deque<std::unique_ptr<WorkUpdateJob>>;
using CommandQueue = std::deque<std::unique_ptr<Command::CommandUpdaterBase>>;

// The one record through which every control reaches the client's services;
// handed to the engine as user data. It owns the element-access facade and
// the small per-client registries; the queues and services belong to the
// script client and are shared here.
class CoreWork {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Control = Component::Lua::GameEngine::LuaControlBase;

  struct Services {
    ActorInitializationQueue* initializeWaitingActors = nullptr;
    WorkUpdateQueue* workUpdateQueue = nullptr;
    CommandQueue* commandQueue = nullptr;
    PendingElementRemovalList* elementRemovals = nullptr;
    // The control classes and makers the client was started with (defined
    // with the client, one folder up).
    const ControlCatalog* catalog = nullptr;
    // The player's command-group locks; none leaves them alone.
    CommandGroupLocks* locks = nullptr;
  };

  CoreWork(Engine engine, Main::Element::TalmereElementContainer& container,
           Main::Element::ScriptLinkDirectory* links, const Services& services);
  CoreWork(const CoreWork&) = delete;
  CoreWork& operator=(const CoreWork&) = delete;
  ~CoreWork();

  // The record behind an engine's user data; null when the engine holds none.
  static CoreWork* From(Engine engine);

  Engine GetEngine() const { return engine_; }
  ElementAccess& GetElementAccess() { return elementAccess_; }
  AreaRegistry& GetAreaRegistry() { return areaRegistry_; }
  TextDataReferenceTable& GetTextDataReferences() { return textData_; }
  const Services& GetServices() const { return services_; }
  ActorInitializationQueue* GetInitializeWaitingActors() const { return services_.initializeWaitingActors; }
  CommandQueue* GetCommandQueue() const { return services_.commandQueue; }
  PendingElementRemovalList* GetElementRemovals() const { return services_.elementRemovals; }
  const ControlCatalog* GetCatalog() const { return services_.catalog; }
  CommandGroupLocks* GetCommandGroupLocks() const { return services_.locks; }

  // The local player: recorded by the my-player control's activation.
  IndividualIndex GetPlayerIndex() const { return playerIndex_; }
  Control* GetPlayerControl() const { return playerControl_; }
  void SetPlayer(Control* control, IndividualIndex index);
  // Whether the index is the element container's local player.
  bool IsLocalPlayerIndex(IndividualIndex index) const;
  bool HasElement(IndividualIndex index) const { return elementAccess_.HasElement(index); }

  std::uint32_t GetAreaId() const { return areaId_; }
  void SetAreaId(std::uint32_t areaId) { areaId_ = areaId; }

 private:
  Engine engine_;
  ElementAccess elementAccess_;
  Control* playerControl_ = nullptr;
  IndividualIndex playerIndex_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::uint32_t areaId_ = 0;
  AreaRegistry areaRegistry_;
  Services services_;
  TextDataReferenceTable textData_;
};

}  // namespace Application::Lua::Script::Client
