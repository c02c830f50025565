#pragma once

// The one container of all loaded layouts: creates and destroys them through
// the object factory, steps them once per frame, runs the two draw passes,
// keeps the world listeners and the global layout time.

#include <vector>

#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// A signed 32-bit counter advanced by each step.
class DefaultLayoutWorldGlobalTime : public LayoutMemoryObject, public ILayoutWorldGlobalTime {
 public:
  Engine::Common::FrameTicks GetTime() const override { return Engine::Common::FrameTicks(time_); }
  void Advance(Engine::Common::FrameTicks step) override;

 private:
  std::int32_t time_ = 0;
};

class LayoutWorld : public LayoutMemoryObject, public ILayoutWorld {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.World";

  LayoutWorld();
  // Tells the listeners, destroys every manager and the owned time source.
  ~LayoutWorld() override;
  LayoutWorld(const LayoutWorld&) = delete;
  LayoutWorld& operator=(const LayoutWorld&) = delete;

  bool Initialize(const LayoutWorldConfig* config) override;
  void Finalize() override;
  void Update(Engine::Common::FrameTicks step) override;
  void PostUpdate() override;
  void Draw() override;
  void PostDraw() override;
  void ApplyToInstanceProperties(std::uint32_t value) override;
  Engine::Common::FrameTicks GetGlobalTime() const override;
  void SetGlobalTimeSource(ILayoutWorldGlobalTime* source, bool owned) override;
  void AddGlobalTimeInstance(ILayoutInstanceObject* instance) override {
    if (globalTimeList_ != nullptr && instance != nullptr) globalTimeList_->Add(instance);
  }
  void RemoveGlobalTimeInstance(ILayoutInstanceObject* instance) override {
    if (globalTimeList_ != nullptr && instance != nullptr) globalTimeList_->Remove(instance);
  }
  void SetGlobalTimeList(ILayoutWorldGlobalTimeList* list) override { globalTimeList_ = list; }
  ILayoutManager* CreateLayoutManager() override;
  bool DestroyLayoutManager(ILayoutManager* manager) override;
  void DestroyAllLayoutManagers() override;
  ILayoutManager* GetLayoutManager(std::int32_t index) const override;
  std::int32_t IndexOfLayoutManager(const ILayoutManager* manager) const override;
  std::int32_t GetLayoutManagerCount() const override { return static_cast<std::int32_t>(managers_.size()); }
  ILayoutManager* FindLayoutManagerById(std::uint32_t id) const override;
  ILayoutManager* FindLayoutManagerAt(const Math::Vector& position) const override;
  void GetLayoutIds(std::uint32_t* out, std::uint32_t capacity) const override;
  bool AddWorldListener(ILayoutWorldListener* listener) override;
  bool RemoveWorldListener(ILayoutWorldListener* listener) override;
  void ClearWorldListeners() override { listeners_.clear(); }
  Fw::SceneObject::IWorld* GetEngineWorld() const override { return config_.engineWorld; }
  void* GetEngineWorldObject() const override { return config_.engineWorldObject; }
  std::intptr_t GetStartValue() const override { return config_.startValue; }
  void SetWorldHook(ILayoutWorldHook* hook) override { hook_ = hook; }
  ILayoutWorldHook* ClearWorldHook(ILayoutWorldHook* hook) override;
  void NotifyWorldHook1(std::uint32_t value) override;
  void NotifyWorldHook2(std::uint32_t value) override;
  bool AddAuthoringListener(ILayoutScreenEnvObjectAuthoringListener* listener) override;
  bool RemoveAuthoringListener(ILayoutScreenEnvObjectAuthoringListener* listener) override;
  void ClearAuthoringListeners() override { authoring_.clear(); }
  void NotifyAuthoringListeners(std::uint32_t value) override;

 protected:
  bool IsDestroyingAll() const { return destroyingAll_; }
  // Appends a manager made elsewhere (the application's creation operations).
  void AdoptLayoutManager(ILayoutManager* manager) { managers_.push_back(manager); }

 private:
  void NotifyDestroyLayoutManager(ILayoutManager* manager);
  void Retire(ILayoutManager* manager);

  std::vector<ILayoutWorldListener*> listeners_;
  std::vector<ILayoutManager*> managers_;
  LayoutWorldConfig config_;
  ILayoutWorldGlobalTime* time_ = nullptr;
  bool ownsTime_ = false;
  ILayoutWorldGlobalTimeList* globalTimeList_ = nullptr;
  bool destroyingAll_ = false;
  ILayoutWorldHook* hook_ = nullptr;
  std::vector<ILayoutScreenEnvObjectAuthoringListener*> authoring_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
