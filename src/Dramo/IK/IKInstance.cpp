#include "src/Dramo/IK/IKInstance.h"

#include <cstring>
#include <new>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/IK/ConstraintDirectionIKObject.h"
#include "src/Dramo/IK/FixationIKObjects.h"
#include "src/Dramo/IK/IKInstanceFactory.h"
#include "src/Dramo/IK/LookAtIKObject.h"

namespace YORB::Ulka::Engine::Dramo::Controller::IK {

namespace {

using IKDynamics::ConstraintDirectionIKObject;
using IKDynamics::FootFixationIKObject;
using IKDynamics::JointFixationIKObject;
using IKDynamics::LookAtIKObject;
using IKDynamics::IKRecord::NameAt;
using IKDynamics::IKRecord::ReadFloat;
using IKDynamics::IKRecord::ReadInt;
using IKDynamics::IKRecord::TableEntry;

constexpr std::size_t kObjectTableField = 24;
constexpr std::size_t kObjectCountField = 28;
constexpr std::size_t kEntryNameField = 4;
constexpr std::size_t kObjectKindField = 8;
constexpr std::size_t kLookAtLimitsField = 68;
constexpr std::size_t kLookAtJointTableField = 12;
constexpr std::size_t kLookAtJointCountField = 16;
constexpr std::size_t kJointItemNameField = 12;
constexpr std::size_t kBlockAlignment = 16;
// Offsets of a look-at joint item's eight default vectors, in the order of
// the joint-limit values (right-up, right, right-down, left-up, left,
// left-down, up, down).
constexpr std::size_t kJointItemDefaults[8] = {52, 64, 76, 16, 28, 40, 88, 100};

enum RecordKind : std::uint8_t {
  kRecordLookAt = 2,
  kRecordConstraintDirection = 4,
  kRecordFootFixation = 7,
  kRecordJointFixation = 8,
};

std::uint8_t g_debugSwitches = 1;
std::uint32_t g_debugKindMask = 0x1FF;

std::size_t Rounded(std::size_t n) {
  return (n + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
}

// Whether a record kind is skipped without a message.
bool SilentlySkipped(std::uint8_t kind) {
  return kind == 1 || kind == 6 || kind == 9 || kind == 10 || kind == 11;
}

std::int32_t ObjectCount(const std::uint8_t* record) {
  if (record == nullptr) return 0;
  const std::int32_t n = ReadInt(record + kObjectCountField);
  return n > 0 ? n : 0;
}

const std::uint8_t* ObjectRecord(const std::uint8_t* record, std::int32_t i) {
  return TableEntry(record + kObjectTableField, i);
}

bool NamesEqual(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

struct KindCounts {
  std::size_t lookAt = 0, direction = 0, foot = 0, joint = 0;
  std::size_t Bytes() const {
    return lookAt * Rounded(sizeof(LookAtIKObject)) +
           direction * Rounded(sizeof(ConstraintDirectionIKObject)) +
           foot * Rounded(sizeof(FootFixationIKObject)) + joint * Rounded(sizeof(JointFixationIKObject));
  }
};

KindCounts CountKinds(const std::uint8_t* record) {
  KindCounts counts;
  for (std::int32_t i = 0; i < ObjectCount(record); ++i) {
    const std::uint8_t* object = ObjectRecord(record, i);
    if (object == nullptr) continue;
    switch (object[kObjectKindField]) {
      case kRecordLookAt:
        ++counts.lookAt;
        break;
      case kRecordConstraintDirection:
        ++counts.direction;
        break;
      case kRecordFootFixation:
        ++counts.foot;
        break;
      case kRecordJointFixation:
        ++counts.joint;
        break;
      default:
        break;
    }
  }
  return counts;
}

// Places a default-constructed object of the kind at cursor.
template <typename Kind>
Kind* Place(std::byte*& cursor) {
  Kind* object = ::new (static_cast<void*>(cursor)) Kind();
  cursor += Rounded(sizeof(Kind));
  return object;
}

}  // namespace

void SetIKDebugSwitches(std::uint8_t switches) {
  g_debugSwitches = switches;
}
std::uint8_t GetIKDebugSwitches() {
  return g_debugSwitches;
}
void SetIKDebugKindMask(std::uint32_t mask) {
  g_debugKindMask = mask;
}
std::uint32_t GetIKDebugKindMask() {
  return g_debugKindMask;
}

IKInstance::IKInstance(PhysicsInstance* owner, JointProxy* joints, IKDynamics::IIKRaycast* raycaster,
                       const void* record, CompactionMemory* memory)
    : Misc::IKSubInstance(Misc::kIkInstance, owner),
      jointProxy_(joints),
      raycaster_(raycaster),
      recordMemory_(memory),
      objects_(joints) {
  if (record != nullptr && memory != nullptr)
    recordRef_ = memory->ToOffset(reinterpret_cast<std::uintptr_t>(record));
  (void)raycaster_;  // kept for the kinds that probe the ground
  Build(Record());
}

IKInstance::~IKInstance() {
  FadeOut(0.0f, Misc::kCurveLinear);
  ClearObjects();
  Base::Memory::PhysicsDelete(objectBlock_);
  objectBlock_ = nullptr;
}

const std::uint8_t* IKInstance::Record() const {
  if (recordRef_ == 0 || recordMemory_ == nullptr) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(recordMemory_->ToAddress(recordRef_));
}

void IKInstance::ClearObjects() {
  for (std::size_t i = 0; i < placed_.Size(); ++i) placed_[i]->~IKObject();
  placed_.Release();
  objects_.Release();
  byRecord_.Release();
}

void IKInstance::Build(const std::uint8_t* record) {
  FadeOut(0.0f, Misc::kCurveLinear);
  ClearObjects();
  const KindCounts counts = CountKinds(record);
  const std::size_t bytes = counts.Bytes();
  // The block is checked against what this build needs: a record that now
  // needs more gets a new block instead of writing past the old one.
  if (bytes > objectBlockSize_ || objectBlock_ == nullptr) {
    Base::Memory::PhysicsDelete(objectBlock_);
    objectBlock_ = bytes > 0 ? Base::Memory::PhysicsNew(bytes) : nullptr;
    objectBlockSize_ = objectBlock_ != nullptr ? bytes : 0;
  }
  if (record == nullptr || (bytes > 0 && objectBlock_ == nullptr)) return;

  const std::int32_t count = ObjectCount(record);
  objects_.Reserve(static_cast<std::size_t>(count));
  placed_.Reserve(counts.lookAt + counts.direction + counts.foot + counts.joint);
  byRecord_.Resize(static_cast<std::size_t>(count), nullptr);
  std::byte* cursor = static_cast<std::byte*>(objectBlock_);
  const char* entryName = NameAt(record + kEntryNameField);
  const IKDynamics::IKSetupRecord base{nullptr, GetOwner() != nullptr ? GetOwner()->GetSkeletonScale() : 1.0f,
                                       jointProxy_};
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* object = ObjectRecord(record, i);
    if (object == nullptr) continue;  // an empty slot builds nothing
    const std::uint8_t kind = object[kObjectKindField];
    IKDynamics::IKSetupRecord setup = base;
    setup.record = object;
    IKObject* built = nullptr;
    bool ok = false;
    const char* failure = nullptr;
    switch (kind) {
      case kRecordLookAt: {
        auto* o = Place<LookAtIKObject>(cursor);
        built = o, ok = o->Setup(&setup), failure = "LookAtIKObject初期化に失敗";
        break;
      }
      case kRecordConstraintDirection: {
        auto* o = Place<ConstraintDirectionIKObject>(cursor);
        built = o, ok = o->Setup(&setup), failure = "ConstraintDirectionIKObject初期化に失敗";
        break;
      }
      case kRecordFootFixation: {
        auto* o = Place<FootFixationIKObject>(cursor);
        built = o, ok = o->Setup(&setup), failure = "FootFixationIKObject初期化に失敗";
        break;
      }
      case kRecordJointFixation: {
        auto* o = Place<JointFixationIKObject>(cursor);
        built = o, ok = o->Setup(&setup), failure = "JointFixationIKObject初期化に失敗";
        break;
      }
      default:
        if (!SilentlySkipped(kind)) {
          const char* name = NameAt(object);
          Base::Misc::ReportMessage("物理Resource(%s)中のIKObject(%s)はサポートされていません。\n",
                                    entryName != nullptr ? entryName : "", name != nullptr ? name : "");
        }
        continue;
    }
    placed_.PushBack(built);
    if (ok) {
      objects_.Add(built);
      byRecord_[static_cast<std::size_t>(i)] = built;
    } else {
      Base::Misc::ReportMessage("%s\n", failure);
    }
  }
}

void IKInstance::FadeIn(float time, std::int32_t curve) {
  const bool restart = !(running_ && (GetState() & kFadedIn) != 0);
  Misc::BaseInstance::FadeIn(time, curve);
  if (!restart) return;
  for (std::size_t i = 0; i < objects_.Size(); ++i) objects_[i]->Restart();
  running_ = true;
}

void IKInstance::FadeOut(float time, std::int32_t curve) {
  Misc::BaseInstance::FadeOut(time, curve);
  for (std::size_t i = 0; i < objects_.Size(); ++i)
    if (objects_[i]->GetType() == IKDynamics::kLookAtIK) objects_[i]->Release();
  if (GetCurve() != Misc::kCurveNone) return;
  for (std::size_t i = 0; i < objects_.Size(); ++i)
    if (objects_[i]->GetType() != IKDynamics::kLookAtIK) objects_[i]->Release();
  running_ = false;
}

void IKInstance::Resume() {
  for (std::size_t i = 0; i < objects_.Size(); ++i) objects_[i]->Resume();
}

void IKInstance::Pause() {
  for (std::size_t i = 0; i < objects_.Size(); ++i) objects_[i]->Pause();
}

void IKInstance::Advance(float /*seconds*/) {
  // The rebuild fades out; whether the entry was faded in is taken before,
  // so that a rebuild (a skeleton-scale change, a cut's reset) keeps it on.
  const bool fadedIn = (GetState() & kFadedIn) != 0;
  // The user references go back by record position, for every object.
  Base::BaseArray<void*> references;
  references.Resize(byRecord_.Size(), nullptr);
  for (std::size_t i = 0; i < byRecord_.Size(); ++i)
    if (byRecord_[i] != nullptr) references[i] = byRecord_[i]->GetUserReference();
  Build(Record());
  for (std::size_t i = 0; i < byRecord_.Size() && i < references.Size(); ++i)
    if (byRecord_[i] != nullptr) byRecord_[i]->SetUserReference(references[i]);
  if (fadedIn) {
    FadeIn(0.0f, Misc::kCurveLinear);
  } else {
    FadeOut(0.0f, Misc::kCurveLinear);
  }
  Misc::BaseInstance::Advance(0.0f);
}

void IKInstance::Step(float dt) {
  if (systemFlags_ != nullptr && (*systemFlags_ & kIKStepOff) != 0) return;
  Misc::BaseInstance::Step(dt);
  const float weight = GetWeight();
  for (std::size_t i = 0; i < objects_.Size(); ++i) objects_[i]->SetInstanceWeight(weight);
  if (running_) {
    if (GetCurve() == Misc::kCurveNone && (GetState() & kFadedIn) == 0) {
      for (std::size_t i = 0; i < objects_.Size(); ++i)
        if (objects_[i]->GetType() != IKDynamics::kLookAtIK) objects_[i]->Release();
      running_ = false;
    }
    const float timeScale = GetOwner() != nullptr ? GetOwner()->GetTimeScale() : 1.0f;
    for (std::size_t i = 0; i < objects_.Size(); ++i) objects_[i]->SetTimeScale(timeScale);
  }
  if (jointProxy_ == nullptr) return;
  for (std::size_t i = 0; i < objects_.Size(); ++i) {
    IKObject* o = objects_[i];
    o->Tick();
    o->Update(dt);
    o->Apply();
  }
}

std::int32_t IKInstance::CollectJointIndices(std::int16_t* out) {
  const std::uint8_t* record = Record();
  if (record == nullptr) return 0;
  std::int32_t n = 0;
  const auto put = [&](const std::uint8_t* field) {
    const std::int32_t j = IKDynamics::IKRecord::JointAt(jointProxy_, field);
    if (out != nullptr) out[n] = static_cast<std::int16_t>(j);
    ++n;
  };
  const auto items = [&](const std::uint8_t* object, std::size_t tableField, std::size_t countField,
                         std::initializer_list<std::size_t> fields) {
    const std::int32_t count = ReadInt(object + countField);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::uint8_t* item = TableEntry(object + tableField, k);
      if (item == nullptr) continue;
      for (std::size_t f : fields) put(item + f);
    }
  };
  for (std::int32_t i = 0; i < ObjectCount(record); ++i) {
    const std::uint8_t* o = ObjectRecord(record, i);
    if (o == nullptr) continue;
    switch (o[kObjectKindField]) {
      case 1:
      case 7:
        put(o + 12), put(o + 16), put(o + 20);
        break;
      case 2:
        put(o + 20), put(o + 112), items(o, 12, 16, {12});
        break;
      case 4:
        put(o + 20), put(o + 24), items(o, 12, 16, {12});
        break;
      case 6:
        put(o + 12), put(o + 16), put(o + 20), put(o + 24);
        break;
      case 8:
        put(o + 12), put(o + 12);
        break;
      case 9:
        put(o + 16), put(o + 12);
        break;
      case 10:
        put(o + 12), items(o, 24, 28, {20, 16, 12});
        break;
      case 11:
        put(o + 12), items(o, 20, 24, {20, 16, 12});
        break;
      default:
        break;
    }
  }
  return n;
}

void IKInstance::DrawDebug() {
  IDebugRenderable* renderer = GetPhysicsDebugRenderer();
  if (renderer == nullptr) return;
  renderer->SetDepthTest((g_debugSwitches & 1u) == 0);
  renderer->SetLit((g_debugSwitches & 2u) != 0);
  for (std::size_t i = 0; i < objects_.Size(); ++i)
    if ((g_debugKindMask >> objects_[i]->GetType()) & 1u) objects_[i]->DebugDraw();
}

IKObject* IKInstance::GetObjectOfRecord(std::int32_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= byRecord_.Size()) return nullptr;
  return byRecord_[static_cast<std::size_t>(i)];
}

template <typename Kind>
Kind* IKInstance::LookAt(std::int32_t object) const {
  IKObject* o = GetObjectOfRecord(object);
  return (o != nullptr && o->GetType() == IKDynamics::kLookAtIK) ? static_cast<Kind*>(o) : nullptr;
}

std::int32_t IKInstance::FindIKObject(const char* name) const {
  const std::uint8_t* record = Record();
  for (std::int32_t i = 0; i < ObjectCount(record); ++i)
    if (const std::uint8_t* o = ObjectRecord(record, i); o != nullptr && NamesEqual(NameAt(o), name))
      return i;
  return -1;
}

std::int32_t IKInstance::FindLookAtJoint(const char* name) const {
  const std::uint8_t* record = Record();
  for (std::int32_t i = 0; i < ObjectCount(record); ++i) {
    const std::uint8_t* o = ObjectRecord(record, i);
    if (o == nullptr || o[kObjectKindField] != kRecordLookAt) continue;
    const std::int32_t count = ReadInt(o + kLookAtJointCountField);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::uint8_t* item = TableEntry(o + kLookAtJointTableField, k);
      if (item != nullptr && NamesEqual(NameAt(item + kJointItemNameField), name)) return k;
    }
  }
  return -1;
}

void IKInstance::SetLookAtLimits(std::int32_t object, const Math::Vector* degrees) {
  LookAtIKObject* lookAt = LookAt<LookAtIKObject>(object);
  if (lookAt == nullptr || degrees == nullptr) return;
  using IKDynamics::kDegToRad;
  lookAt->SetLimits(degrees->x * kDegToRad, degrees->y * kDegToRad, degrees->z * kDegToRad,
                    degrees->w * kDegToRad);
}

void IKInstance::SetLookAtJointLimits(std::int32_t object, std::int32_t joint, const Math::Vector values[8],
                                      float blendTime) {
  LookAtIKObject* lookAt = LookAt<LookAtIKObject>(object);
  if (lookAt == nullptr || values == nullptr) return;
  using IKDynamics::kDegToRad;
  // Every one of the eight is given in degrees.
  Math::Vector r[8];
  for (int i = 0; i < 8; ++i)
    r[i] = {values[i].x * kDegToRad, values[i].y * kDegToRad, values[i].z * kDegToRad, 0.0f};
  const Math::Vector sides[4] = {r[4], r[1], r[6], r[7]};
  const Math::Vector corners[4] = {r[3], r[0], r[5], r[2]};
  lookAt->SetJointPoses(joint, sides, corners, blendTime);
}

void IKInstance::ResetLookAtLimits(std::int32_t object) {
  const std::uint8_t* record = Record();
  if (LookAt<LookAtIKObject>(object) == nullptr || record == nullptr) return;
  const std::uint8_t* o = ObjectRecord(record, object);
  const Math::Vector degrees{ReadFloat(o + kLookAtLimitsField), ReadFloat(o + kLookAtLimitsField + 4),
                             ReadFloat(o + kLookAtLimitsField + 8), ReadFloat(o + kLookAtLimitsField + 12)};
  SetLookAtLimits(object, &degrees);
}

void IKInstance::ResetLookAtJointLimits(std::int32_t object, std::int32_t joint, float blendTime) {
  const std::uint8_t* record = Record();
  if (LookAt<LookAtIKObject>(object) == nullptr || record == nullptr) return;
  const std::uint8_t* o = ObjectRecord(record, object);
  if (joint < 0 || joint >= ReadInt(o + kLookAtJointCountField)) return;
  const std::uint8_t* item = TableEntry(o + kLookAtJointTableField, joint);
  if (item == nullptr) return;
  Math::Vector values[8];
  for (int i = 0; i < 8; ++i)
    values[i] = IKDynamics::IKRecord::ReadVector3(item + kJointItemDefaults[i], 1.0f);
  SetLookAtJointLimits(object, joint, values, blendTime);
}

void IKInstance::SetTargetPosition(const Math::Vector* position) {
  if (position == nullptr) return;
  for (std::size_t i = 0; i < objects_.Size(); ++i) {
    IKObject* o = objects_[i];
    if (o->GetType() == IKDynamics::kLookAtIK) static_cast<LookAtIKObject*>(o)->target = *position;
    if (o->GetType() == IKDynamics::kConstraintDirectionIK)
      static_cast<ConstraintDirectionIKObject*>(o)->targetPosition = *position;
  }
}

void IKInstance::SetTargetSpeed(float speed) {
  for (std::size_t i = 0; i < objects_.Size(); ++i) {
    IKObject* o = objects_[i];
    if (o->GetType() == IKDynamics::kLookAtIK) static_cast<LookAtIKObject*>(o)->speedScale = speed;
    if (o->GetType() == IKDynamics::kConstraintDirectionIK)
      static_cast<ConstraintDirectionIKObject*>(o)->followScale = speed;
  }
}

Misc::BaseInstance* CreateIKInstance(PhysicsInstance* owner, JointProxy* joints,
                                     IKDynamics::IIKRaycast* raycaster, const void* record,
                                     CompactionMemory* memory, PhysicsArena* arena,
                                     const std::uint32_t* systemFlags) {
  IKInstance* instance = nullptr;
  if (arena != nullptr && arena->IsServing()) {
    void* at = arena->Allocate(sizeof(IKInstance));
    if (at == nullptr) return nullptr;
    instance = ::new (at) IKInstance(owner, joints, raycaster, record, memory);
    instance->SetArenaAllocated();
  } else {
    instance = new IKInstance(owner, joints, raycaster, record, memory);
    if (instance == nullptr) return nullptr;
  }
  instance->SetSystemFlags(systemFlags);
  return instance;
}

Misc::BaseInstance* CreateIKSubInstance(PhysicsInstance& owner, const std::uint8_t* record,
                                        std::size_t /*recordBytes*/, CompactionMemory* memory,
                                        PhysicsArena* arena, IIKRaycast* raycast) {
  // The step switch lives in the world's flags word when the system is the world's.
  const auto* world = dynamic_cast<const WorldPhysics*>(owner.GetSystem());
  return CreateIKInstance(&owner, owner.GetJointProxy(), raycast, record, memory, arena,
                          world != nullptr ? world->GetFlagsWord() : nullptr);
}

void RegisterIKInstances(WorldPhysics& world) {
  world.SetIKInstanceFactory(&CreateIKSubInstance);
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller::IK
