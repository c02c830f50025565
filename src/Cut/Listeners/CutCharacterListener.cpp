#include "src/Cut/Listeners/CutCharacterListener.h"

#include <cstring>

#include "src/Cut/Listeners/CutTransform.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
constexpr std::int32_t kDefaultCurve = 1;
constexpr Math::Vector kZeroPoint{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Math::Vector kUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

bool IsEmpty(const char* text) {
  return text == nullptr || text[0] == '\0';
}
float Seconds(std::int32_t ticks) {
  return static_cast<float>(ticks / CutCharacterListener::kTicksPerSecond);
}
// a + b in double precision, kept as a float.
float Sum(float a, float b) {
  return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}
}  // namespace

CutCharacterListener::CutCharacterListener(ICharacterServices* services) : services_(services) {
  mcc_ = new (kCategory) MccListener();
}

CutCharacterListener::~CutCharacterListener() {
  delete mcc_;
}

bool CutCharacterListener::RegisterMccListener(IClip*, IScheduleActor* actor) {
  if (actor == nullptr) return false;
  const bool loaded = actor->LoadResources();
  SceneObject* object = ObjectOf(actor);
  Fw::SceneObject::Controllers::ScheduleController* schedule =
      object != nullptr ? object->GetScheduleController() : nullptr;
  if (schedule != nullptr && mcc_ != nullptr) schedule->AddMotionListener(mcc_);
  return loaded;
}

SceneObject* CutCharacterListener::ObjectOf(IScheduleActor* actor) const {
  return actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
}

IPhysicsInstance* CutCharacterListener::PhysicsOf(IScheduleActor* actor, SceneObject** object) const {
  SceneObject* scene = ObjectOf(actor);
  if (object != nullptr) *object = scene;
  return scene != nullptr && services_ != nullptr ? services_->GetPhysicsInstance(scene) : nullptr;
}

std::int32_t CutCharacterListener::EntryOf(IScheduleActor* actor, const char* name,
                                           IPhysicsInstance** physics) const {
  SceneObject* object = nullptr;
  *physics = PhysicsOf(actor, &object);
  if (*physics == nullptr || IsEmpty(name)) return -1;
  return services_->FindPhysicsEntry(object, name);
}

ResourceNode* CutCharacterListener::FindActorResource(IClip*, IScheduleActor* actor,
                                                      Scheduler::ResourceReference* reference,
                                                      const std::uint8_t* name, const std::uint32_t* type) {
  if (name == nullptr || type == nullptr) return nullptr;
  Dw::SceneGraph::Resource::ResourceUid id;
  std::memcpy(id.bytes, name, sizeof(id.bytes));
  if (SceneObject* object = ObjectOf(actor)) {
    if (ResourceNode* node = object->Find(*type, id)) return node;
  }
  if (reference != nullptr && reference->GetReferenceResource() != nullptr)
    return reference->GetReferenceResource()->Find(*type, id);
  return nullptr;
}

bool CutCharacterListener::BindProxyActor(IClip* clip, IScheduleActor* actor) {
  Scheduler::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
  return scheduler != nullptr && scheduler->BindProxy(actor);
}

bool CutCharacterListener::AddBoundProxyActor(IClip* clip, IScheduleActor* actor) {
  Scheduler::Scheduler* scheduler = clip != nullptr ? clip->GetScheduler() : nullptr;
  if (scheduler == nullptr || actor == nullptr) return false;
  scheduler->AddBoundProxy(actor);
  return true;
}

bool CutCharacterListener::IsObjectShown(IClip*, IScheduleActor* actor) {
  SceneObject* object = ObjectOf(actor);
  return object != nullptr && services_ != nullptr && services_->IsShown(object);
}

bool CutCharacterListener::ShowObject(IClip*, IScheduleActor* actor, bool show) {
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr) return false;
  services_->Show(object, show);
  return true;
}

Math::Vector* CutCharacterListener::GetTranslation(Math::Vector* out, IClip*, IScheduleActor* actor) {
  Math::Vector t = kZeroPoint, r = kZeroPoint, s = kUnitScale;
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr || !services_->GetTransform(object, t, r, s)) t = kZeroPoint;
  *out = t;
  return out;
}

Math::Vector* CutCharacterListener::GetRotation(Math::Vector* out, IClip*, IScheduleActor* actor) {
  Math::Vector t = kZeroPoint, r = kZeroPoint, s = kUnitScale;
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr || !services_->GetTransform(object, t, r, s)) r = kZeroPoint;
  *out = r;
  return out;
}

Math::Vector* CutCharacterListener::GetScale(Math::Vector* out, IClip*, IScheduleActor* actor) {
  Math::Vector t = kZeroPoint, r = kZeroPoint, s = kUnitScale;
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr || !services_->GetTransform(object, t, r, s)) s = kUnitScale;
  *out = s;
  return out;
}

bool CutCharacterListener::SetTranslation(IClip*, IScheduleActor* actor, const Math::Vector& translation,
                                          bool) {
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr) return false;
  services_->SetTranslation(object, translation);
  return true;
}

bool CutCharacterListener::SetRotation(IClip*, IScheduleActor* actor, const Math::Vector& rotation) {
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr) return false;
  services_->SetRotation(object, rotation);
  return true;
}

bool CutCharacterListener::SetScale(IClip*, IScheduleActor* actor, const Math::Vector& scale) {
  SceneObject* object = ObjectOf(actor);
  if (object == nullptr || services_ == nullptr) return false;
  services_->SetScale(object, scale);
  return true;
}

void CutCharacterListener::ComposeTransform(IClip*, IScheduleActor*, const Math::Vector& baseRotation,
                                            const Math::Vector& basePosition, const Math::Vector& scale,
                                            Math::Vector& rotation, Math::Vector& translation) {
  ComposeCutTransform(baseRotation, basePosition, scale, rotation, translation);
}

void CutCharacterListener::FadeInPhysicsEntry(IClip*, IScheduleActor* actor, const char* entry,
                                              std::int32_t ticks) {
  IPhysicsInstance* physics = nullptr;
  const std::int32_t index = EntryOf(actor, entry, &physics);
  if (index >= 0) physics->FadeIn(index, Seconds(ticks), kDefaultCurve);
}

void CutCharacterListener::FadeOutPhysicsEntry(IClip*, IScheduleActor* actor, const char* entry,
                                               std::int32_t ticks) {
  IPhysicsInstance* physics = nullptr;
  const std::int32_t index = EntryOf(actor, entry, &physics);
  if (index >= 0) physics->FadeOut(index, Seconds(ticks), kDefaultCurve);
}

void CutCharacterListener::FadePhysicsEntry(IClip*, IScheduleActor* actor, const char* entry, std::uint8_t on,
                                            std::int32_t ticks, std::int32_t curve, std::int32_t) {
  IPhysicsInstance* physics = nullptr;
  const std::int32_t index = EntryOf(actor, entry, &physics);
  if (index < 0) return;
  if (curve == 0) curve = kDefaultCurve;
  if (on == 1) {
    physics->FadeIn(index, Seconds(ticks), curve);
  } else {
    physics->FadeOut(index, Seconds(ticks), curve);
  }
}

void CutCharacterListener::FadePhysicsEntries(IClip*, IScheduleActor* actor, const char* prefix,
                                              std::uint8_t on, std::int32_t ticks, std::int32_t curve,
                                              std::int32_t) {
  IPhysicsInstance* physics = PhysicsOf(actor);
  if (physics == nullptr) return;
  if (curve == 0) curve = kDefaultCurve;
  const std::size_t length = IsEmpty(prefix) ? 0 : std::strlen(prefix);
  for (std::int32_t i = 0; i < physics->GetEntryCount(); ++i) {
    const char* name = physics->GetEntryName(i);
    if (length > 0 && (name == nullptr || std::strncmp(name, prefix, length) != 0)) continue;
    if (on == 1) {
      physics->FadeIn(i, Seconds(ticks), curve);
    } else {
      physics->FadeOut(i, Seconds(ticks), curve);
    }
  }
}

void CutCharacterListener::BlendPhysicsEntry(IClip*, IScheduleActor* actor, const char* entry,
                                             std::uint8_t on, std::int32_t ticks, std::int32_t curve,
                                             std::int32_t) {
  IPhysicsInstance* physics = nullptr;
  const std::int32_t index = EntryOf(actor, entry, &physics);
  if (index < 0) return;
  if (curve == 0) curve = kDefaultCurve;
  if (on == 1) {
    physics->BlendIn(index, Seconds(ticks), curve);
  } else {
    physics->BlendOut(index, Seconds(ticks), curve);
  }
}

void CutCharacterListener::PausePhysicsEntry(IClip*, IScheduleActor* actor, const char* entry,
                                             std::uint8_t pause, std::int32_t) {
  IPhysicsInstance* physics = nullptr;
  const std::int32_t index = EntryOf(actor, entry, &physics);
  if (index < 0) return;
  if (pause == 1) {
    physics->Pause(index);
  } else {
    physics->Resume(index);
  }
}

void CutCharacterListener::ResetPhysics(IClip*, IScheduleActor* actor, const char* entry,
                                        std::int32_t ticks) {
  if (IsEmpty(entry)) {
    if (IPhysicsInstance* physics = PhysicsOf(actor)) physics->ResetAll(Seconds(ticks));
    return;
  }
  IPhysicsInstance* physics = nullptr;
  const std::int32_t index = EntryOf(actor, entry, &physics);
  if (index >= 0) physics->ResetEntry(index, Seconds(ticks));
}

void CutCharacterListener::SetIKTarget(IClip*, IScheduleActor* actor, IScheduleActor* target,
                                       const IKTargetRecord& record, const Math::Matrix& transform) {
  IPhysicsInstance* physics = PhysicsOf(actor);
  if (physics == nullptr) return;
  Math::Vector position{};
  if (record.kind == 0) {
    transform.TransformPoint(position, record.position);
  } else {
    // A joint of another actor; without one there is no target.
    SceneObject* other = ObjectOf(target);
    Math::Matrix joint;
    if (other == nullptr || !services_->GetJointMatrix(other, record.targetJoint, joint)) return;
    position = {Sum(joint.m[3][0], record.position.x), Sum(joint.m[3][1], record.position.y),
                Sum(joint.m[3][2], record.position.z), 1.0f};
  }
  position.w = 1.0f;
  auto set = [&](std::int32_t entry) {
    if (physics->GetEntryKind(entry) != IPhysicsInstance::kIKEntryKind) return;
    physics->SetIKWeight(entry, record.weight);
    physics->SetIKTarget(entry, position);
  };
  if (record.chain >= 0) {
    if (record.chain < physics->GetEntryCount()) set(record.chain);
    return;
  }
  for (std::int32_t i = 0; i < physics->GetEntryCount(); ++i) set(i);
}

void CutCharacterListener::SetIKTargetLimit(IClip*, IScheduleActor* actor, const IKLimitRecord& record,
                                            std::int32_t count, const IKLimitElement* elements) {
  SceneObject* object = nullptr;
  IPhysicsInstance* physics = PhysicsOf(actor, &object);
  if (physics == nullptr || IsEmpty(record.controller) || IsEmpty(record.joint)) return;
  const std::int32_t entry = services_->FindPhysicsEntry(object, record.controller);
  if (entry < 0 || entry >= physics->GetEntryCount()) return;
  const std::int32_t jointLimit = physics->FindLimit(entry, record.joint);
  if (jointLimit < 0) return;
  const float* a = record.angles;
  const float range[4] = {Sum(a[0], a[4]), Sum(a[1], a[4]), Sum(a[3], a[5]), Sum(a[2], a[5])};
  physics->SetLimitBox(entry, jointLimit, range);
  if (elements == nullptr || count <= 0) return;
  for (std::int32_t i = 0; i < count; ++i) {
    const IKLimitElement& element = elements[i];
    if (element.name == nullptr) continue;
    const std::int32_t elementLimit = physics->FindLimit(entry, element.name);
    if (elementLimit < 0) continue;
    const Math::Vector* vectors[8];
    for (int k = 0; k < 8; ++k) vectors[k] = &element.vectors[kLimitVectorOrder[k]];
    physics->SetLimitMatrix(entry, jointLimit, elementLimit, vectors, kLimitWeight);
  }
}

std::int32_t CutCharacterListener::GetPhysicsEntryIndex(IClip*, IScheduleActor* actor, const char* entry) {
  IPhysicsInstance* physics = nullptr;
  return EntryOf(actor, entry, &physics);
}

std::int32_t CutCharacterListener::GetJointIndex(IClip*, IScheduleActor* actor, const char* joint) {
  SceneObject* object = ObjectOf(actor);
  return object != nullptr && services_ != nullptr ? services_->GetJointIndex(object, joint) : -1;
}

bool CutCharacterListener::GetJointMatrix(IClip*, IScheduleActor* actor, std::int32_t joint,
                                          Math::Matrix& out) {
  SceneObject* object = ObjectOf(actor);
  return object != nullptr && services_ != nullptr && services_->GetJointMatrix(object, joint, out);
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
