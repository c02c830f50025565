#pragma once

// A map time line as the application's layout clips steer it: the time-line
// instance property made by the application's creators answers the clips'
// look-up with its layout scheduler manipulator, seen through the clips'
// interface (a block started is a play from that time, the next block the
// end time).

#include <cstdint>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class ILaySchedulerManipulator;
}

namespace Application::Scene::Actor::Map::Layout::Kinds {

class TalmereTimeLineInstanceObjectProperty;

// Forwards to the property's current scheduler manipulator (nothing, state
// 0, without one).
class TimeLineClipSchedule : public Application::Scene::Cut::Clip::ILaySchedulerManipulator {
 public:
  explicit TimeLineClipSchedule(TalmereTimeLineInstanceObjectProperty& property) : property_(property) {}
  void StartBlock(std::int32_t block, std::int32_t nextBlock) override;
  void SetNextBlock(std::int32_t value) override;
  void ClearNextBlock() override;
  void SetLoop(bool on) override;
  std::int32_t GetState() const override;

 private:
  YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator* Target() const;
  TalmereTimeLineInstanceObjectProperty& property_;
};

class TalmereTimeLineInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::TimeLineInstanceObjectProperty,
      public Application::Scene::Cut::Clip::ITimeLineInstanceObjectProperty {
 public:
  // Null while the time line plays no layout schedule.
  Application::Scene::Cut::Clip::ILaySchedulerManipulator* GetScheduleManipulator() override;

 private:
  TimeLineClipSchedule schedule_{*this};
};

}  // namespace Application::Scene::Actor::Map::Layout::Kinds
