#pragma once

#include <cstdint>
#include <vector>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IMotionController;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

class IClipListenerHolder;
class IFrameRateSource;
class ISchedulerFactory;
class IScheduler;

// The schedule system's shared parameter: the time source, its frame rate and
// the preview value.
struct SchedulerParameter {
  static constexpr float kDefaultFrameRate = 29.97003f;
  const IFrameRateSource* timeSource = nullptr;
  std::int32_t preview = 0;
  float GetFrameRate() const;
};

// Process-wide schedule system objects. The scheduler factory stands for the
// cut system's actor factory, clip class factory and action/motion scheduler
// factories; the cut module installs it.
void SetSchedulerFactory(ISchedulerFactory* factory);  // not owned
ISchedulerFactory* GetSchedulerFactory();
IClipListenerHolder* GetClipListenerHolder();
// Deletes the previous holder when it differs.
void SetClipListenerHolder(IClipListenerHolder* holder);
bool InitializeScheduleSystem(const IFrameRateSource* timeSource, std::int32_t preview);
// Forgets the parameter and the factory and deletes the clip listener holder.
void ShutdownScheduleSystem();
const SchedulerParameter* GetSchedulerParameter();

// An actor's owner of its motion-curve and action-curve schedule objects:
// creates them from resource nodes, advances the playing ones every frame
// from its own task and passes their events on to its listeners.
class ScheduleController : public Common::ISceneObject::IScheduleController, public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Fw.SceneObject";
  static constexpr std::uint32_t kMotionCurveType = 0x006D6362;  // 'mcb'
  static constexpr std::uint32_t kActionCurveType = 0x00616362;  // 'acb'
  static constexpr const char* kActionClipClass = "ActionClip";
  static constexpr const char* kMotionClipClass = "MotionClip";
  static constexpr std::size_t kObjectCapacity = 32;
  static constexpr std::size_t kListenerCapacity = 4;

  explicit ScheduleController(Actor* owner);
  ~ScheduleController() override;
  ScheduleController(const ScheduleController&) = delete;
  ScheduleController& operator=(const ScheduleController&) = delete;

  Common::ISceneObject::IScheduleObject* CreateScheduleObject(ResourceNode* node) override;
  Common::ISceneObject::IScheduleObject* CreateAccObject(ResourceNode* node) override;
  Common::ISceneObject::IScheduleObject* CreateMccObject(ResourceNode* node) override;
  void DestroyScheduleObject(Common::ISceneObject::IScheduleObject* object) override;
  void DestroyAllScheduleObjects() override;
  void Update(Common::FrameTicks ticks) override;
  void CheckObjectEnds(Common::FrameTicks ticks) override;
  std::int32_t GetScheduleObjectCount() override;
  Common::ISceneObject::IScheduleObject* GetScheduleObject(std::int32_t index) override;
  void SetAllStates(std::uint32_t state) override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool FindClips(IClipCollector* collector, IClipSource* cutScene, const char* className) override;
  bool AddMotionListener(Common::ISceneObject::IMccListener* listener) override;
  bool AddActionListener(Common::ISceneObject::IScheduleListener* listener) override;
  bool AddObjectListener(Common::ISceneObject::IScheduleListener* listener) override;
  bool RemoveMotionListener(Common::ISceneObject::IMccListener* listener) override;
  bool RemoveActionListener(Common::ISceneObject::IScheduleListener* listener) override;
  bool RemoveObjectListener(Common::ISceneObject::IScheduleListener* listener) override;
  void NotifyStart(Common::ISceneObject::IScheduleObject* object) override;
  void NotifyEnd(Common::ISceneObject::IScheduleObject* object, std::int32_t value) override;
  void NotifyClipsRunning(Common::ISceneObject::IScheduleObject* object) override;
  void NotifyClipsStopped(Common::ISceneObject::IScheduleObject* object) override;
  void NotifyEvent(Common::ISceneObject::IScheduleObject* object, std::int32_t value) override;

  // Moves the update task to priority 158 + d.
  void RelinkTask(std::int32_t d);
  Actor* GetOwner() const { return owner_; }
  // The owner's motion controller, null without a model or one.
  Common::ISceneObject::IMotionController* GetMotionController() const;
  bool HasObjects() const { return hasObjects_; }
  bool IsEnabled() const { return enabled_; }
  const Common::FrameTask& GetTask() const { return task_; }

 private:
  // Reports a call made from inside a walk over the objects; the user may go
  // on (answer Yes) or stop the program (No).
  void Guard() const;
  void Walk(Common::FrameTicks ticks, bool advance);
  void Unbind(Common::ISceneObject::IScheduleObject* object);
  void FindClipsIn(IClipCollector* collector, IClipSource& source, const char* className,
                   std::vector<ResourceNode*>& path);
  template <class Call>
  void NotifyAll(Common::ISceneObject::IScheduleObject* object, bool toMotionListeners, Call call);

  bool busy_ = false;
  bool enabled_ = true;
  Actor* owner_;
  std::vector<Common::ISceneObject::IScheduleObject*> objects_;
  std::vector<Common::ISceneObject::IScheduleListener*> objectListeners_;
  std::vector<Common::ISceneObject::IMccListener*> motionListeners_;
  std::vector<Common::ISceneObject::IScheduleListener*> actionListeners_;
  bool hasObjects_ = false;
  Common::FrameTask task_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
