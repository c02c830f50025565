#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Fw/Base/CutSchedulerSeam.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipListenerHolderContainer;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

class CurveScheduler;

// The cut system's schedulers for the actors' schedule controllers: builds
// an action-curve ('acb') or motion-curve ('mcb') schedule from its node with
// the cut module's sub-schedule factories, over the actor kinds and clip
// classes of its own two factories (filled by the installer), the clip
// listener holders it is given and a scheduler parameter of the world. The
// schedule looks its resources up through the owning actor. Also the
// schedule system's frame rate: the cut frame rate the schedules step by.
//
// The factory keeps track of the schedules it made: when it goes (or is
// retired) before them, their running clips end while the listeners the
// clips tell still exist, and they run no clip afterwards.
class CurveSchedulerFactory final : public Fw::SceneObject::Controllers::ISchedulerFactory,
                                    public Fw::SceneObject::Controllers::IFrameRateSource,
                                    public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Plugins";

  // `holders` is borrowed (may be null: clips then reach no listener).
  CurveSchedulerFactory(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter,
                        Scheduler::ClipListenerHolderContainer* holders);
  ~CurveSchedulerFactory() override;
  CurveSchedulerFactory(const CurveSchedulerFactory&) = delete;
  CurveSchedulerFactory& operator=(const CurveSchedulerFactory&) = delete;

  // Null for a node that is not loaded action-curve data (or motion-curve
  // data), for data that does not build, and without memory.
  Fw::SceneObject::Controllers::IScheduler* CreateActionScheduler(
      Dw::SceneGraph::Resource::ResourceNode* node, Fw::SceneObject::Actor* owner) override;
  Fw::SceneObject::Controllers::IScheduler* CreateMotionScheduler(
      Dw::SceneGraph::Resource::ResourceNode* node, Fw::SceneObject::Actor* owner) override;
  float GetFrameRate() const override;

  Scheduler::ActorFactory& GetActorFactory() { return actors_; }
  Scheduler::ClipFactory& GetClipFactory() { return clips_; }
  Scheduler::SchedulerParameter& GetSchedulerParameter() { return parameter_; }
  // Ends the running clips of every schedule made and not yet deleted; they
  // run none afterwards. Before the listener holders go.
  void Retire();
  std::size_t GetLiveCount() const { return live_.size(); }
  // A schedule it made is being deleted.
  void Forget(CurveScheduler* scheduler);

 private:
  template <class Factory>
  Fw::SceneObject::Controllers::IScheduler* Create(Dw::SceneGraph::Resource::ResourceNode* node,
                                                   Fw::SceneObject::Actor* owner, std::uint32_t type);

  Scheduler::SchedulerParameter parameter_;
  Scheduler::ActorFactory actors_;
  Scheduler::ClipFactory clips_;
  Scheduler::ClipListenerHolderContainer* holders_;
  std::vector<CurveScheduler*> live_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
