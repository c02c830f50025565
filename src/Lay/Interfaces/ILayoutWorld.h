#pragma once

// The one container of all loaded layouts, its listeners and its global time.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutInstanceObject;
class ILayoutManager;
class ILayoutWorld;

// The three configuration words the layout system's Initialize hands over.
struct LayoutWorldConfig {
  Fw::SceneObject::IWorld* engineWorld = nullptr;
  void* engineWorldObject = nullptr;  // what the engine world's second query answers
  std::intptr_t startValue = 0;
};

class ILayoutWorldGlobalTime {
 public:
  virtual ~ILayoutWorldGlobalTime() = default;
  virtual Engine::Common::FrameTicks GetTime() const = 0;
  virtual void Advance(Engine::Common::FrameTicks step) = 0;
};

// The instances whose motions follow the global time (placed BG models with
// a drawable), kept by an object the owner installs in the world.
class ILayoutWorldGlobalTimeList {
 public:
  virtual ~ILayoutWorldGlobalTimeList() = default;
  virtual void Add(ILayoutInstanceObject* instance) = 0;
  virtual void Remove(ILayoutInstanceObject* instance) = 0;
};

class ILayoutWorldListener {
 public:
  virtual ~ILayoutWorldListener() = default;
  virtual void OnPreUpdate(Engine::Common::FrameTicks /*step*/) {}
  virtual void OnPostUpdate(Engine::Common::FrameTicks /*step*/) {}
  virtual void OnDraw() {}
  virtual void OnPostDraw() {}
  virtual void OnDestroyLayoutManager(ILayoutWorld* /*world*/, ILayoutManager* /*manager*/) {}
  virtual void OnFinalizeWorld(ILayoutWorld* /*world*/) {}
};

// An outside object the world only stores and notifies.
class ILayoutWorldHook {
 public:
  virtual ~ILayoutWorldHook() = default;
  virtual void Notify1(std::uint32_t value) = 0;
  virtual void Notify2(std::uint32_t value) = 0;
};

class ILayoutScreenEnvObjectAuthoringListener {
 public:
  virtual ~ILayoutScreenEnvObjectAuthoringListener() = default;
  virtual void OnAuthoring(std::uint32_t value) = 0;
};

class ILayoutWorld {
 public:
  virtual ~ILayoutWorld() = default;
  virtual bool Initialize(const LayoutWorldConfig* config) = 0;
  virtual void Finalize() = 0;
  virtual void Update(Engine::Common::FrameTicks step) = 0;
  virtual void PostUpdate() = 0;
  virtual void Draw() = 0;
  virtual void PostDraw() = 0;
  virtual void ApplyToInstanceProperties(std::uint32_t value) = 0;
  virtual Engine::Common::FrameTicks GetGlobalTime() const = 0;
  virtual void SetGlobalTimeSource(ILayoutWorldGlobalTime* source, bool owned) = 0;
  // Forwarded to the installed global-time list; ignored without one.
  virtual void AddGlobalTimeInstance(ILayoutInstanceObject* instance) = 0;
  virtual void RemoveGlobalTimeInstance(ILayoutInstanceObject* instance) = 0;
  // Not owned; null removes it.
  virtual void SetGlobalTimeList(ILayoutWorldGlobalTimeList* list) = 0;
  virtual ILayoutManager* CreateLayoutManager() = 0;
  virtual bool DestroyLayoutManager(ILayoutManager* manager) = 0;
  virtual void DestroyAllLayoutManagers() = 0;
  virtual ILayoutManager* GetLayoutManager(std::int32_t index) const = 0;
  virtual std::int32_t IndexOfLayoutManager(const ILayoutManager* manager) const = 0;
  virtual std::int32_t GetLayoutManagerCount() const = 0;
  virtual ILayoutManager* FindLayoutManagerById(std::uint32_t id) const = 0;
  virtual ILayoutManager* FindLayoutManagerAt(const Math::Vector& position) const = 0;
  virtual void GetLayoutIds(std::uint32_t* out, std::uint32_t capacity) const = 0;
  virtual bool AddWorldListener(ILayoutWorldListener* listener) = 0;
  virtual bool RemoveWorldListener(ILayoutWorldListener* listener) = 0;
  virtual void ClearWorldListeners() = 0;
  virtual Fw::SceneObject::IWorld* GetEngineWorld() const = 0;
  virtual void* GetEngineWorldObject() const = 0;
  virtual std::intptr_t GetStartValue() const = 0;
  virtual void SetWorldHook(ILayoutWorldHook* hook) = 0;
  virtual ILayoutWorldHook* ClearWorldHook(ILayoutWorldHook* hook) = 0;
  virtual void NotifyWorldHook1(std::uint32_t value) = 0;
  virtual void NotifyWorldHook2(std::uint32_t value) = 0;
  virtual bool AddAuthoringListener(ILayoutScreenEnvObjectAuthoringListener* listener) = 0;
  virtual bool RemoveAuthoringListener(ILayoutScreenEnvObjectAuthoringListener* listener) = 0;
  virtual void ClearAuthoringListeners() = 0;
  virtual void NotifyAuthoringListeners(std::uint32_t value) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
