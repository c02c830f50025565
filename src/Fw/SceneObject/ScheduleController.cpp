#include "src/Fw/SceneObject/ScheduleController.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Kernel/Debug.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/CutSchedulerSeam.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

namespace ISO = Common::ISceneObject;

namespace {

constexpr const char* kGuardCaption = "ERROR";
constexpr const char* kGuardText =
    "モーションコンテナへの残念なアクセスを検出しました。\n"
    "お手数ですがクライアントの開発者にお知らせください。\n"
    "処理を継続しますか？ Ｙ／Ｎ";

// The schedule system the framework's scheduler manager starts and stops.
struct ScheduleSystem {
  ISchedulerFactory* factory = nullptr;
  IClipListenerHolder* holder = nullptr;
  SchedulerParameter parameter;
  bool initialized = false;
};

ScheduleSystem& System() {
  static ScheduleSystem system;
  return system;
}

template <class List, class Item>
bool AddUnique(List& list, Item* item) {
  if (std::find(list.begin(), list.end(), item) != list.end()) return false;
  list.push_back(item);
  return true;
}

template <class List, class Item>
bool RemoveFirst(List& list, Item* item) {
  if (item == nullptr) return false;
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

float SchedulerParameter::GetFrameRate() const {
  const float rate = timeSource != nullptr ? timeSource->GetFrameRate() : kDefaultFrameRate;
  return rate > 0.0f ? rate : kDefaultFrameRate;
}

void SetSchedulerFactory(ISchedulerFactory* factory) {
  System().factory = factory;
}
ISchedulerFactory* GetSchedulerFactory() {
  return System().factory;
}
IClipListenerHolder* GetClipListenerHolder() {
  return System().holder;
}

void SetClipListenerHolder(IClipListenerHolder* holder) {
  if (System().holder != holder) delete System().holder;
  System().holder = holder;
}

bool InitializeScheduleSystem(const IFrameRateSource* timeSource, std::int32_t preview) {
  System().parameter = SchedulerParameter{timeSource, preview};
  System().initialized = true;
  return true;
}

void ShutdownScheduleSystem() {
  System().factory = nullptr;
  SetClipListenerHolder(nullptr);
  System().parameter = SchedulerParameter{};
  System().initialized = false;
}

const SchedulerParameter* GetSchedulerParameter() {
  return System().initialized ? &System().parameter : nullptr;
}

ScheduleController::ScheduleController(Actor* owner) : owner_(owner) {
  objects_.reserve(kObjectCapacity);
  objectListeners_.reserve(kListenerCapacity);
  motionListeners_.reserve(kListenerCapacity);
  actionListeners_.reserve(kListenerCapacity);
  Framework::BindFrameTask<&ScheduleController::Update>(
      task_, this, Framework::FrameTaskPriority::UPDATE_SCHEDULE_CONTROLLER);
  task_.Link();
}

ScheduleController::~ScheduleController() {
  task_.Unlink();
  DestroyAllScheduleObjects();
  owner_ = nullptr;
}

void ScheduleController::RelinkTask(std::int32_t d) {
  task_.Relink(Framework::FrameTaskPriority::UPDATE_SCHEDULE_CONTROLLER + d);
}

ISO::IMotionController* ScheduleController::GetMotionController() const {
  ModelObject* model = owner_ != nullptr ? owner_->GetModelObject() : nullptr;
  return model != nullptr ? model->GetMotionController() : nullptr;
}

void ScheduleController::Guard() const {
  if (!busy_) return;
  const int answer = Platform::MessageBoxA(nullptr, kGuardText, kGuardCaption,
                                           Platform::MB_YESNO | Platform::MB_ICONWARNING);
  if (answer == Platform::IDNO) std::abort();
}

ISO::IScheduleObject* ScheduleController::CreateScheduleObject(ResourceNode* node) {
  if (node == nullptr) return nullptr;
  switch (node->GetType()) {
    case kMotionCurveType:
      return CreateMccObject(node);
    case kActionCurveType:
      return CreateAccObject(node);
    default:
      return nullptr;
  }
}

ISO::IScheduleObject* ScheduleController::CreateAccObject(ResourceNode* node) {
  ISchedulerFactory* factory = GetSchedulerFactory();
  if (factory == nullptr || node == nullptr) return nullptr;
  auto* object = new (kCategory) AccObject();
  if (object == nullptr) return nullptr;
  IScheduler* scheduler = factory->CreateActionScheduler(node, owner_);
  if (scheduler == nullptr) {
    delete object;
    return nullptr;
  }
  object->Bind(this, scheduler);
  Guard();
  objects_.push_back(object);
  hasObjects_ = true;
  return object;
}

ISO::IScheduleObject* ScheduleController::CreateMccObject(ResourceNode* node) {
  if (GetMotionController() == nullptr) return nullptr;
  ISchedulerFactory* factory = GetSchedulerFactory();
  if (factory == nullptr || node == nullptr) return nullptr;
  auto* object = new (kCategory) MccObject();
  if (object == nullptr) return nullptr;
  IScheduler* scheduler = factory->CreateMotionScheduler(node, owner_);
  if (scheduler == nullptr || !object->Bind(this, scheduler)) {
    delete object;  // the object owns the scheduler once bound
    return nullptr;
  }
  Guard();
  objects_.push_back(object);
  hasObjects_ = true;
  return object;
}

void ScheduleController::Unbind(ISO::IScheduleObject* object) {
  if (auto* base = dynamic_cast<ScheduleObjectBase*>(object)) base->Unbind();
}

void ScheduleController::DestroyScheduleObject(ISO::IScheduleObject* object) {
  Guard();
  auto it = std::find(objects_.begin(), objects_.end(), object);
  if (it == objects_.end()) return;
  objects_.erase(it);
  Unbind(object);
  delete object;
  hasObjects_ = !objects_.empty();
}

void ScheduleController::DestroyAllScheduleObjects() {
  Guard();
  std::vector<ISO::IScheduleObject*> objects;
  objects.swap(objects_);
  for (ISO::IScheduleObject* object : objects) {
    Unbind(object);
    delete object;
  }
  hasObjects_ = false;
}

void ScheduleController::Walk(Common::FrameTicks ticks, bool advance) {
  if (ticks.IsZero() || !enabled_) return;
  busy_ = true;
  const SchedulerParameter* parameter = GetSchedulerParameter();
  const float fps = parameter != nullptr ? parameter->GetFrameRate() : SchedulerParameter::kDefaultFrameRate;
  const auto ticksPerFrame = static_cast<std::int64_t>(static_cast<float>(Common::kTicksPerSecond) / fps);
  const float frames =
      static_cast<float>(ticks.GetTicks()) / static_cast<float>(std::max<std::int64_t>(ticksPerFrame, 1));
  for (ISO::IScheduleObject* object : objects_) {
    if (object->GetState() != ISO::IScheduleObject::kPlaying) continue;
    if (advance) {
      object->Advance(frames);
    } else {
      object->CheckEnd(frames);
    }
  }
  busy_ = false;
}

void ScheduleController::Update(Common::FrameTicks ticks) {
  if (!hasObjects_) return;
  Guard();
  Walk(ticks, true);
}

void ScheduleController::CheckObjectEnds(Common::FrameTicks ticks) {
  Guard();
  Walk(ticks, false);
}

std::int32_t ScheduleController::GetScheduleObjectCount() {
  Guard();
  return static_cast<std::int32_t>(objects_.size());
}

ISO::IScheduleObject* ScheduleController::GetScheduleObject(std::int32_t index) {
  Guard();
  if (index < 0 || static_cast<std::size_t>(index) >= objects_.size()) return nullptr;
  return objects_[static_cast<std::size_t>(index)];
}

void ScheduleController::SetAllStates(std::uint32_t state) {
  Guard();
  for (ISO::IScheduleObject* object : objects_) object->SetState(state);
}

bool ScheduleController::FindClips(IClipCollector* collector, IClipSource* cutScene, const char* className) {
  if (collector == nullptr || cutScene == nullptr || className == nullptr) return false;
  std::vector<ResourceNode*> path;
  FindClipsIn(collector, *cutScene, className, path);
  return collector->Rewind();
}

void ScheduleController::FindClipsIn(IClipCollector* collector, IClipSource& source, const char* className,
                                     std::vector<ResourceNode*>& path) {
  collector->Gather(source, className);
  ISchedulerFactory* factory = GetSchedulerFactory();
  if (factory == nullptr || owner_ == nullptr) return;
  for (const bool action : {true, false}) {
    std::vector<ClipResourceRef> references;
    source.GetClipResources(action ? kActionClipClass : kMotionClipClass, references);
    for (const ClipResourceRef& reference : references) {
      ResourceNode* node = owner_->Find(reference.type, reference.id);
      // A schedule that (through others) references itself would recurse
      // without end: each schedule is searched once per chain.
      if (node == nullptr || std::find(path.begin(), path.end(), node) != path.end()) continue;
      IScheduler* scheduler = action ? factory->CreateActionScheduler(node, owner_)
                                     : factory->CreateMotionScheduler(node, owner_);
      if (scheduler == nullptr) continue;
      path.push_back(node);
      FindClipsIn(collector, *scheduler, className, path);
      path.pop_back();
      delete scheduler;
    }
  }
}

bool ScheduleController::AddMotionListener(ISO::IMccListener* listener) {
  return AddUnique(motionListeners_, listener);
}
bool ScheduleController::AddActionListener(ISO::IScheduleListener* listener) {
  return AddUnique(actionListeners_, listener);
}
bool ScheduleController::AddObjectListener(ISO::IScheduleListener* listener) {
  return AddUnique(objectListeners_, listener);
}
bool ScheduleController::RemoveMotionListener(ISO::IMccListener* listener) {
  return RemoveFirst(motionListeners_, listener);
}
bool ScheduleController::RemoveActionListener(ISO::IScheduleListener* listener) {
  return RemoveFirst(actionListeners_, listener);
}
bool ScheduleController::RemoveObjectListener(ISO::IScheduleListener* listener) {
  return RemoveFirst(objectListeners_, listener);
}

template <class Call>
void ScheduleController::NotifyAll(ISO::IScheduleObject* object, bool toMotionListeners, Call call) {
  if (object == nullptr) return;
  // Copies: a listener may add or remove listeners while it is told.
  if (object->GetKind() == ISO::IScheduleObject::kAction) {
    const auto listeners = actionListeners_;
    for (ISO::IScheduleListener* l : listeners)
      if (l != nullptr) call(l);
  } else if (toMotionListeners) {
    const auto listeners = motionListeners_;
    for (ISO::IMccListener* l : listeners)
      if (l != nullptr) call(l);
  }
  const auto listeners = objectListeners_;
  for (ISO::IScheduleListener* l : listeners)
    if (l != nullptr) call(l);
}

void ScheduleController::NotifyStart(ISO::IScheduleObject* object) {
  NotifyAll(object, true, [object](auto* l) { l->OnStart(object); });
}

void ScheduleController::NotifyEnd(ISO::IScheduleObject* object, std::int32_t value) {
  NotifyAll(object, true, [object, value](auto* l) { l->OnEnd(object, value); });
}

void ScheduleController::NotifyEvent(ISO::IScheduleObject* object, std::int32_t value) {
  NotifyAll(object, true, [object, value](auto* l) { l->OnEvent(object, value); });
}

void ScheduleController::NotifyClipsRunning(ISO::IScheduleObject* object) {
  NotifyAll(object, false, [object](auto* l) {
    if constexpr (requires { l->OnClipsRunning(object); }) l->OnClipsRunning(object);
  });
}

void ScheduleController::NotifyClipsStopped(ISO::IScheduleObject* object) {
  NotifyAll(object, false, [object](auto* l) {
    if constexpr (requires { l->OnClipsStopped(object); }) l->OnClipsStopped(object);
  });
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
