#pragma once

// The time-of-day graphs of the current map. Layout objects acquire a graph
// by effect file id or by name and attach their own effects to the actor
// they get back; the manager loads the graph list and the graphs' effect
// files, keeps every graph in step with the time of day (one graph per
// update, in creation order, plus every push from the weather manager),
// copies the graphs' values for their users each frame, and destroys graphs
// that lost their last user at the next update.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Vfx/GraphResource.h"
#include "Application/Scene/Vfx/IVfxGraphHost.h"
#include "src/Vfx/SceneObject/IVfxActor.h"

namespace Application::Scene::Vfx {

class IVfxGraphManager {
 public:
  using IEffect = YORB::Ulka::Engine::Common::ISceneObject::IEffect;
  using IVfxActor = YORB::Ulka::Engine::Common::ISceneObject::IVfxActor;

  virtual ~IVfxGraphManager() = default;
  virtual void Update() = 0;
  virtual std::int32_t FindGraphId(const char* name) const = 0;
  virtual IVfxActor* AcquireGraph(const char* name, std::uint32_t fileId, IEffect* userEffect,
                                  std::intptr_t userValue, std::uint8_t mode) = 0;
  virtual IVfxActor* AcquireGraphByName(const char* name, IEffect* effect) = 0;
  virtual bool ReleaseGraph(std::uint32_t fileId, IEffect* userEffect, std::intptr_t userValue) = 0;
  virtual bool IsListLoaded() const = 0;
};

class VfxGraphManager : public IVfxGraphManager {
 public:
  // The map's world services (file loader, resource scene graph, weather
  // clock) come through `host`, which must outlive the manager.
  explicit VfxGraphManager(IVfxGraphHost& host);
  // Destroys every graph (with the user effects still bound to them).
  ~VfxGraphManager() override;
  VfxGraphManager(const VfxGraphManager&) = delete;
  VfxGraphManager& operator=(const VfxGraphManager&) = delete;

  void Update() override;
  std::int32_t FindGraphId(const char* name) const override;
  IVfxActor* AcquireGraph(const char* name, std::uint32_t fileId, IEffect* userEffect,
                          std::intptr_t userValue, std::uint8_t mode) override;
  IVfxActor* AcquireGraphByName(const char* name, IEffect* effect) override;
  bool ReleaseGraph(std::uint32_t fileId, IEffect* userEffect, std::intptr_t userValue) override;
  bool IsListLoaded() const override { return !namesById_.empty(); }

  // Pushed by the weather manager: seconds of the day (its clock modulo
  // 86400) and its integer clock speed.
  void SetTimeOfDayAll(float secondsOfDay);
  void SetTimeScaleAll(std::int32_t clockSpeed);

  // The most recently constructed manager (null when none lives).
  static VfxGraphManager* GetVfxGraphManager();

  std::size_t GetGraphCount() const { return allGraphs_.size(); }
  GraphResource* GetGraphAt(std::size_t index) const { return allGraphs_[index]; }
  GraphResource* FindGraph(std::uint32_t key) const;
  std::size_t GetLoadingCount() const { return loading_.size(); }

 private:
  using Name = std::array<char, GraphResource::kNameSize>;

  void ReadList();
  void Destroy(GraphResource* graph);
  double SecondsOfDay() const;

  IVfxGraphHost& host_;
  IGraphFileRequest* listRequest_ = nullptr;
  // A valid list was read (an empty one too): it is not requested again.
  bool listRead_ = false;
  std::map<std::string, std::int32_t> namesById_;
  std::map<std::uint32_t, GraphResource*> graphs_;
  std::vector<GraphResource*> allGraphs_;
  std::size_t cycleCursor_ = 0;
  std::vector<GraphResource*> loading_;
  std::vector<GraphResource*> toDestroy_;
  std::vector<std::uint32_t> keysToForget_;
  std::vector<Name> graphNames_;
};

}  // namespace Application::Scene::Vfx
