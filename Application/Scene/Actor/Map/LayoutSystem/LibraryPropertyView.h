#pragma once

// A library instance's property as the map's containers and controls see
// it: its type, whether its per-instance object is made, and for a time line
// the scheduler that plays its layout schedule.

#include <cstdint>

#include "Application/Scene/Actor/Map/LayoutPorts.h"
#include "Application/Scene/Actor/Map/MapObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// The time line's layout scheduler, looked up at each call (the property
// makes and drops it as its schedule comes and goes); nothing, state 0,
// without one.
class LibraryTimeLine final : public Instance::IMapTimeLine {
 public:
  using LibraryInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;

  explicit LibraryTimeLine(LibraryInstance& instance) : instance_(instance) {}
  // A schedule is playing on the instance's property.
  bool HasSchedule() const;

  void Stop() override;
  void Play(std::int32_t startFrame, std::int32_t endFrame) override;
  void Pause() override;
  void Resume() override;
  void SetEndFrame(std::int32_t frame) override;
  void ClearEndFrame() override;
  bool IsLoop() const override;
  void SetLoop(bool loop) override;
  // The schedule's time in whole frames of the cut scheduler.
  std::int32_t GetCurrentFrame() const override;
  float GetPlaySpeed() const override;
  void SetPlaySpeed(float speed) override;
  std::int32_t GetSchedulerState() const override;

 private:
  LibraryInstance& instance_;
};

class LibraryPropertyView final : public Layout::IMapInstanceProperty {
 public:
  using LibraryInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;

  explicit LibraryPropertyView(LibraryInstance& instance) : instance_(instance), timeLine_(instance) {}

  // -1 without a property.
  std::int32_t GetType() const override;
  bool HasTypeObject() const override;
  Instance::IMapTimeLine* GetSchedulerManipulator() const override;

 private:
  LibraryInstance& instance_;
  mutable LibraryTimeLine timeLine_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
