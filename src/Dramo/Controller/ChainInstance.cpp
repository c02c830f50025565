#include "src/Dramo/Controller/ChainInstance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/EnvelopeOperators.h"
#include "src/Dramo/Cloth/ForceField.h"
#include "src/Dramo/Cloth/Forces.h"
#include "src/Dramo/Controller/ClothCollisionReader.h"
#include "src/Dramo/Controller/DrfRecordAccess.h"
#include "src/Dramo/Controller/PhysicsSystem.h"

namespace YORB::Ulka::Engine::Dramo::Controller::Misc {

namespace {

using namespace ClothDynamics;
using Records::Count;
using Records::F32;
using Records::I16;
using Records::U16;
using Records::U8;

constexpr const char* kNoJointProxy =
    "\x83\x60\x83\x46\x83\x43\x83\x93\x82\xf0\x8f\x89\x8a\xfa\x89\xbb\x82\xb5\x82\xe6\x82\xa4\x82\xc6\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x82\xaa\x81\x41JointProxy\x82\xaa\x90\xdd\x92\xe8\x82\xb3\x82\xea\x82\xc4\x82"
    "\xa2"
    "\x82\xdc\x82\xb9\x82\xf1\x81\x42\n";
constexpr const char* kUnknownConstraint = "ChainInstance: Unknown constraint type(%d) found";

// The chain entry record.
constexpr std::size_t kChains = 24, kChainCount = 28, kForces = 32, kForceCount = 36, kConstraints = 40,
                      kConstraintCount = 44, kInterval = 48;
// A chain record.
constexpr std::size_t kChainRecordSize = 68;
constexpr std::size_t kJointItems = 8, kJointCount = 12, kChainShapes = 16, kChainShapeCount = 20,
                      kGravityScale = 24, kSpring = 28, kDamping = 32, kMaxStretch = 36, kHorizontal = 44,
                      kFlag0 = 48, kFlag1 = 49, kIterations = 50, kFlags23 = 51, kMaxSpeed = 52, kParams = 56,
                      kParamCount = 60, kEnvelope = 64;
// A joint item.
constexpr std::size_t kJointItemSize = 36;
constexpr std::size_t kJointName = 0, kJointShapes = 4, kJointShapeCount = 8, kJointForces = 12,
                      kJointForceCount = 16, kJointRadius = 20, kJointForceFactor = 24, kJointInfluence = 28,
                      kJointFlags = 32;
// A per-joint parameter item.
constexpr std::size_t kParamSize = 32;
constexpr std::size_t kParamPoint = 0, kParamBits = 12, kParamParent = 16, kParamLength = 20,
                      kParamFrame = 24;
// An envelope item.
constexpr std::size_t kEnvelopeItemSize = 52;
// A capsule chain record.
constexpr std::size_t kCapsuleChains = 52, kCapsuleChainCount = 56;
constexpr std::size_t kCapsuleRecordSize = 112;
constexpr std::size_t kCapJoints = 8, kCapJointCount = 12, kCapSegments = 16, kCapSegmentCount = 20,
                      kCapTransformCount = 24, kCapShapes = 28, kCapShapeCount = 32, kCapSpring = 36,
                      kCapDamping = 40, kCapMaxStretch = 44, kCapHorizontal = 48, kCapGravity = 52,
                      kCapFlag0 = 56, kCapFlag1 = 57, kCapIterations = 58, kCapFlags24 = 59,
                      kCapMaxSpeed = 60, kCapExtra = 64, kCapPairs = 68, kCapPairWords = 72,
                      kCapEnvelope = 76, kCapEnvelopeCount = 80;
// A capsule joint item: the chain joint's fields, a target point and the
// offset of its transform record (where the image check and the writer put it).
constexpr std::size_t kCapJointSize = 64;
constexpr std::size_t kCapTarget = 36, kCapHasTarget = 48, kCapFrame = 52;
// A segment item.
constexpr std::size_t kSegmentSize = 36;
constexpr std::size_t kSegFirst = 0, kSegSecond = 4, kSegRadius = 8, kSegFlags = 12, kSegExtra = 16,
                      kSegBits = 20, kSegLength = 24;
// A constraint record.
constexpr std::size_t kConstraintKind = 8, kConstraintObject = 12, kConstraintParticle = 14,
                      kConstraintName = 16, kConstraintOffset = 20, kSpringObjectB = 16,
                      kSpringParticleB = 18, kSpringRest = 20, kSpringStiffness = 24, kNailLength = 32,
                      kNailValue = 36;
enum RecordConstraint : std::uint16_t { kRecordNone = 0, kRecordPin = 1, kRecordSpring = 2, kRecordNail = 3 };
// The force record's bone name (the only joint a force names).
constexpr std::size_t kForceName = 8;
constexpr float kFramesPerSecond = 30.0f;
constexpr float kSubStepThreshold = 1.1f;
constexpr float kRoundUp = 0.95f;

std::atomic<bool>& FixedRateSwitch() {
  static std::atomic<bool> on{true};
  return on;
}

Matrix QuaternionRotation(float x, float y, float z, float w) {
  Matrix m = ClothMath::Identity();
  ClothMath::SetRow(m, 0, {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0.0f});
  ClothMath::SetRow(m, 1, {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0.0f});
  ClothMath::SetRow(m, 2, {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0.0f});
  return m;
}

Vector Cross3(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

const std::uint8_t* ChainRecord(const std::uint8_t* entry, std::int32_t i) {
  const std::uint8_t* chains = Records::At(entry, kChains);
  return chains == nullptr ? nullptr : chains + kChainRecordSize * static_cast<std::size_t>(i);
}

const std::uint8_t* CapsuleRecord(const std::uint8_t* entry, std::int32_t i) {
  const std::uint8_t* chains = Records::At(entry, kCapsuleChains);
  return chains == nullptr ? nullptr : chains + kCapsuleRecordSize * static_cast<std::size_t>(i);
}

const std::uint8_t* CapsuleJointItem(const std::uint8_t* chain, std::int32_t i) {
  const std::uint8_t* items = Records::At(chain, kCapJoints);
  return items == nullptr ? nullptr : items + kCapJointSize * static_cast<std::size_t>(i);
}

const std::uint8_t* JointItem(const std::uint8_t* chain, std::int32_t i) {
  const std::uint8_t* items = Records::At(chain, kJointItems);
  return items == nullptr ? nullptr : items + kJointItemSize * static_cast<std::size_t>(i);
}

// Names the image check vouches for: shapes of the known types and forces of
// the known kinds (records of other kinds are kept as opaque bytes).
const char* ShapeBone(const std::uint8_t* shape) {
  const std::uint32_t type = Records::U32(shape, 0);
  return type >= Data::kDrfShapeSphere && type <= Data::kDrfShapeThreePointPlane ? Records::Name(shape, 8)
                                                                                 : nullptr;
}
const char* ForceBone(const std::uint8_t* force) {
  const std::uint8_t kind = U8(force, 12);
  return kind >= 1 && kind <= 3 ? Records::Name(force, kForceName) : nullptr;
}

void AddJoint(JointProxy* joints, const char* name, std::int16_t* out, std::int32_t& n) {
  if (out != nullptr) out[n] = static_cast<std::int16_t>(FindBone(joints, name));
  ++n;
}

}  // namespace

namespace {

std::atomic<std::uint8_t>& ChainDebugSwitches() {
  static std::atomic<std::uint8_t> switches{1};
  return switches;
}

std::atomic<std::uint32_t>& ChainDebugKindMask(ChainDebugThing thing) {
  static std::atomic<std::uint32_t> masks[kChainDebugThings] = {~0u, ~0u, ~0u, ~0u};
  return masks[thing >= 0 && thing < kChainDebugThings ? thing : 0];
}

bool Drawn(ChainDebugThing thing, std::int64_t kind) {
  return kind >= 0 && kind < 32 && ((GetChainDebugKindMask(thing) >> kind) & 1u) != 0;
}

}  // namespace

void SetChainDebugSwitches(std::uint8_t switches) {
  ChainDebugSwitches().store(switches);
}
std::uint8_t GetChainDebugSwitches() {
  return ChainDebugSwitches().load();
}
void SetChainDebugKindMask(ChainDebugThing thing, std::uint32_t mask) {
  if (thing >= 0 && thing < kChainDebugThings) ChainDebugKindMask(thing).store(mask);
}
std::uint32_t GetChainDebugKindMask(ChainDebugThing thing) {
  return thing >= 0 && thing < kChainDebugThings ? ChainDebugKindMask(thing).load() : 0u;
}

void ChainInstance::SetFixedRate(bool on) {
  FixedRateSwitch().store(on);
}
bool ChainInstance::GetFixedRate() {
  return FixedRateSwitch().load();
}

ChainInstance::ChainInstance(PhysicsInstance* owner) : BaseInstance(kChainInstance, owner) {}

ChainInstance::~ChainInstance() {
  Release();
  Base::Memory::PhysicsDelete(objectBlock);
  objectBlock = nullptr;
}

const std::uint8_t* ChainInstance::ResolveRecord() const {
  if (recordMemory == nullptr || recordRef == 0) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(recordMemory->ToAddress(recordRef));
}

void ChainInstance::FadeIn(float time, std::int32_t curve) {
  BaseInstance::FadeIn(time, curve);
  running_ = true;
}

void ChainInstance::FadeOut(float time, std::int32_t curve) {
  BaseInstance::FadeOut(time, curve);
  if (GetCurve() == kCurveNone) running_ = false;
}

void ChainInstance::BlendIn(float time, std::int32_t curve) {
  BaseInstance::BlendIn(time, curve);
  blended_ = true;
}

void ChainInstance::BlendOut(float time, std::int32_t curve) {
  BaseInstance::BlendOut(time, curve);
  if (GetCurve() == kCurveNone) blended_ = false;
}

void ChainInstance::Release() {
  BaseInstance::FadeOut(0.0f, kCurveLinear);
  running_ = false;
  group_.Clear();
  envelopeOperators.Release();
  chainObjects.Release();
}

void ChainInstance::Advance(float seconds) {
  // The rebuild fades out; whether the entry was on decides how it comes back.
  const bool wasOn = (GetState() & kFadedIn) != 0;
  const std::uint8_t* record = ResolveRecord();
  if (record != nullptr) Initialize(record, recordBytes_, recordMemory, jointProxy);
  if (wasOn) {
    FadeIn(0.0f, kCurveLinear);
  } else {
    FadeOut(0.0f, kCurveLinear);
  }
  BaseInstance::Advance(seconds);
}

IForce* ChainInstance::MakeForce(const std::uint8_t* forceRecord) {
  const std::uint8_t* record = ResolveRecord();
  if (forceRecord == nullptr || record == nullptr) return nullptr;
  const std::uint8_t* end = record + recordBytes_;
  if (forceRecord >= end) return nullptr;
  return CreateForce(reinterpret_cast<const std::byte*>(forceRecord),
                     static_cast<std::size_t>(end - forceRecord), jointProxy);
}

void ChainInstance::AttachToEveryChain(IForce* force) {
  for (std::size_t i = 0; i < chainObjects.Size(); ++i) chainObjects[i]->AddForce(force, kAllJoints);
}

ChainObject* ChainInstance::GetChain(std::size_t i) const {
  IObject* object = GetObject(i);
  return object != nullptr && object->GetKind() == kChainObject ? static_cast<ChainObject*>(object) : nullptr;
}

CapsuleChainObject* ChainInstance::GetCapsuleChain(std::size_t i) const {
  IObject* object = GetObject(i);
  return object != nullptr && object->GetKind() == kCapsuleChainObject
             ? static_cast<CapsuleChainObject*>(object)
             : nullptr;
}

void ChainInstance::AddShapes(IObject* object, const std::uint8_t* record, std::size_t table,
                              std::size_t count, std::int32_t joint, float s) {
  for (std::int32_t k = 0; k < Count(record, count); ++k) {
    ICollision* shape = CreateClothCollisionFromDrfShape(jointProxy, Records::TableAt(record, table, k), s);
    if (shape == nullptr) continue;
    if (!group_.AddCollision(shape)) {
      delete shape;
      continue;
    }
    object->AddCollision(shape, joint);
  }
}

void ChainInstance::AddJointForces(IObject* object, const std::uint8_t* item, std::int32_t joint) {
  for (std::int32_t k = 0; k < Count(item, kJointForceCount); ++k) {
    IForce* force = MakeForce(Records::TableAt(item, kJointForces, k));
    if (force == nullptr) continue;
    if (!group_.AddForce(force)) {
      delete force;
      continue;
    }
    object->AddForce(force, joint);
  }
}

// The envelope item i (52 bytes: joint, then the axes and limits).
LinkRecord ChainInstance::EnvelopeLink(const std::uint8_t* items, std::int32_t i) {
  const std::uint8_t* e = items + kEnvelopeItemSize * static_cast<std::size_t>(i);
  LinkRecord link{};
  link.joint = U16(e, 0);
  link.axisX = Records::Vec3(e, 4, 0.0f);
  link.axisY = Records::Vec3(e, 16, 0.0f);
  link.axisZ = Cross3(link.axisX, link.axisY);
  link.limits = Records::Vec3(e, 28, 0.0f);
  link.extra = Records::Vec3(e, 40, 0.0f);
  return link;
}

// The group owns the operator; the object only uses it.
void ChainInstance::AttachOperator(IObject* object, IOperator* op) {
  if (op == nullptr) return;
  if (group_.AddOperator(op)) {
    object->SetOperator(op);
    envelopeOperators.PushBack(op);
  } else {
    delete op;
  }
}

bool ChainInstance::BuildCapsuleChain(const std::uint8_t* c, float s) {
  const std::int32_t joints = Count(c, kCapJointCount);
  const std::int32_t segments = Count(c, kCapSegmentCount);
  const std::int32_t transforms = std::min(Count(c, kCapTransformCount), segments);
  const std::int32_t pairs = Count(c, kCapPairWords) / 2;
  const std::uint8_t* envelopeItems = Records::At(c, kCapEnvelope);
  const std::int32_t envelopeCount = envelopeItems != nullptr ? Count(c, kCapEnvelopeCount) : 0;
  auto* object = new CapsuleChainObject(joints, segments, transforms, pairs, envelopeCount);
  if (object == nullptr) return false;
  if (!object->HasData() || !group_.AddObject(object)) {
    delete object;
    return false;
  }
  object->SetIterationCount(U8(c, kCapIterations));
  object->SetSpringStiffness(F32(c, kCapSpring));
  object->SetDamping(F32(c, kCapDamping));
  object->SetMaxStretch(F32(c, kCapMaxStretch));
  object->SetHorizontalFactor(F32(c, kCapHorizontal));
  object->SetGravityScale(F32(c, kCapGravity));
  object->SetMaxSpeed(F32(c, kCapMaxSpeed));
  object->SetSpringLinkStiffness(F32(c, kCapExtra));
  object->SetLengthLimit(U8(c, kCapFlag0) != 0);
  object->SetCapsuleSprings(U8(c, kCapFlag1) != 0);
  object->SetOptionFlag((U8(c, kCapFlags24) & 1u) != 0);
  object->SetNoLimitVelocity((U8(c, kCapFlags24) & 2u) != 0);

  const std::uint8_t* segmentItems = Records::At(c, kCapSegments);
  for (std::int32_t i = 0; i < segments && segmentItems != nullptr; ++i) {
    const std::uint8_t* g = segmentItems + kSegmentSize * static_cast<std::size_t>(i);
    const std::int32_t first = Records::I32(g, kSegFirst);
    object->SetCapsule(i, first, Records::I32(g, kSegSecond), F32(g, kSegRadius) * s,
                       Records::U32(g, kSegFlags));
    object->SetCapsuleExtraLength(i, F32(g, kSegExtra) * s);
    const std::uint8_t bits = U8(g, kSegBits);
    object->SetCapsuleNoLimit(i, (bits & 1u) != 0);
    object->SetCapsuleSide(i, (bits & 2u) != 0);
    if ((bits & 4u) != 0 && F32(g, kSegLength) > 0.0f)
      object->SetCapsuleRestLength(i, F32(g, kSegLength) * s);
    // Root capsules take the transform of the joint their first index names.
    if (i < transforms && first >= 0 && first < joints) {
      if (const std::uint8_t* frame = Records::At(CapsuleJointItem(c, first), kCapFrame)) {
        object->SetBindRecord(i,
                              QuaternionRotation(F32(frame, 0), F32(frame, 4), F32(frame, 8), F32(frame, 12)),
                              Records::Vec3(frame, 16, 0.0f));
      }
    }
  }
  const std::uint8_t* pairItems = Records::At(c, kCapPairs);
  for (std::int32_t i = 0; i < pairs && pairItems != nullptr; ++i)
    object->SetSpringLink(i, I16(pairItems, 4 * static_cast<std::size_t>(i)),
                          I16(pairItems, 4 * static_cast<std::size_t>(i) + 2));

  std::vector<const char*> names(static_cast<std::size_t>(joints), nullptr);
  for (std::int32_t i = 0; i < joints; ++i) {
    const std::uint8_t* item = CapsuleJointItem(c, i);
    names[static_cast<std::size_t>(i)] = Records::Name(item, kJointName);
    object->SetForceFactor(i, F32(item, kJointForceFactor));
    object->SetInfluence(i, F32(item, kJointInfluence));
    object->SetJointCollisionFlags(i, Records::U32(item, kJointFlags));
    object->SetJointRadius(i, F32(item, kJointRadius) * s);
    if (U8(item, kCapHasTarget) != 0) object->SetJointReference(i, Records::Vec3(item, kCapTarget, 1.0f));
    AddShapes(object, item, kJointShapes, kJointShapeCount, i, s);
    AddJointForces(object, item, i);
  }
  AttachOperator(object,
                 new CapsuleChainEnvelopeOperator(object, names.data(), joints, jointProxy, true, true));
  AddShapes(object, c, kCapShapes, kCapShapeCount, kAllJoints, s);
  for (std::int32_t i = 0; i < envelopeCount; ++i) object->SetLinkRecord(i, EnvelopeLink(envelopeItems, i));
  return chainObjects.PushBack(object);
}

bool ChainInstance::BuildChain(const std::uint8_t* c, float s) {
  const std::int32_t joints = Count(c, kJointCount);
  const std::uint8_t* envelope = Records::At(c, kEnvelope);
  const std::uint8_t* envelopeItems = envelope != nullptr ? Records::At(envelope, 0) : nullptr;
  const std::int32_t envelopeCount = envelopeItems != nullptr ? Count(envelope, 4) : 0;
  auto* chain = new ChainObject(joints, envelopeCount);
  if (chain == nullptr) return false;
  if (!chain->HasData() || !group_.AddObject(chain)) {
    delete chain;
    return false;
  }
  chain->SetIterationCount(U8(c, kIterations));
  chain->SetGravityScale(F32(c, kGravityScale));
  chain->SetSpringStiffness(F32(c, kSpring));
  chain->SetDamping(F32(c, kDamping));
  chain->SetMaxStretch(F32(c, kMaxStretch));
  chain->SetHorizontalFactor(F32(c, kHorizontal));
  chain->SetMaxSpeed(F32(c, kMaxSpeed));
  chain->SetStretchLimit(U8(c, kFlag0) != 0);
  chain->SetParentSpring(U8(c, kFlag1) != 0);
  chain->SetOptionFlag((U8(c, kFlags23) & 1u) != 0);
  chain->SetNoStretchVelocity((U8(c, kFlags23) & 2u) != 0);

  std::vector<const char*> names(static_cast<std::size_t>(joints), nullptr);
  const std::int32_t params = Count(c, kParamCount);
  const std::uint8_t* paramItems = Records::At(c, kParams);
  for (std::int32_t i = 0; i < joints; ++i) {
    const std::uint8_t* item = JointItem(c, i);
    names[static_cast<std::size_t>(i)] = Records::Name(item, kJointName);
    chain->SetForceFactor(i, F32(item, kJointForceFactor));
    chain->SetInfluence(i, F32(item, kJointInfluence));
    chain->SetJointCollisionFlags(i, Records::U32(item, kJointFlags));
    chain->SetJointRadius(i, F32(item, kJointRadius) * s);
    if (i < params && paramItems != nullptr) {
      const std::uint8_t* p = paramItems + kParamSize * static_cast<std::size_t>(i);
      const std::uint8_t bits = U8(p, kParamBits);
      if ((bits & 1u) != 0) chain->SetJointReference(i, Records::Vec3(p, kParamPoint, 1.0f));
      if ((bits & 2u) != 0) chain->SetJointBranch(i, true);
      if ((bits & 4u) != 0 && F32(p, kParamLength) > 0.0f)
        chain->SetJointRestLength(i, F32(p, kParamLength) * s);
      if (const std::uint8_t* frame = Records::At(p, kParamFrame)) {
        chain->SetBindRecord(i,
                             QuaternionRotation(F32(frame, 0), F32(frame, 4), F32(frame, 8), F32(frame, 12)),
                             Records::Vec3(frame, 16, 0.0f));
      }
      chain->SetJointParent(i, I16(p, kParamParent));
    } else {
      chain->SetJointParent(i, static_cast<std::int16_t>(i - 1));
    }
    AddShapes(chain, item, kJointShapes, kJointShapeCount, i, s);
    AddJointForces(chain, item, i);
  }

  AttachOperator(chain, new ChainEnvelopeOperator(chain, names.data(), joints, jointProxy, true, true));

  AddShapes(chain, c, kChainShapes, kChainShapeCount, kAllJoints, s);

  for (std::int32_t i = 0; i < envelopeCount; ++i) chain->SetLinkRecord(i, EnvelopeLink(envelopeItems, i));
  return chainObjects.PushBack(chain);
}

void ChainInstance::BuildConstraints(const std::uint8_t* record) {
  const std::int32_t n = Count(record, kConstraintCount);
  const std::int32_t chains = static_cast<std::int32_t>(chainObjects.Size());
  // A record names chain objects and particles by index; one outside what
  // was built would bind a constraint to nothing (or to another entry's
  // memory), so it is refused here with a message and skipped.
  auto valid = [&](const std::uint8_t* r, std::size_t objectAt, std::size_t particleAt) {
    const std::int32_t object = U16(r, objectAt);
    if (object >= chains) return false;
    return U16(r, particleAt) < chainObjects[static_cast<std::size_t>(object)]->GetJointCount();
  };
  auto usable = [&](const std::uint8_t* r) {
    if (r == nullptr) return false;
    switch (U16(r, kConstraintKind)) {
      case kRecordPin:
      case kRecordNail:
        return valid(r, kConstraintObject, kConstraintParticle);
      case kRecordSpring:
        return valid(r, kConstraintObject, kConstraintParticle) && valid(r, kSpringObjectB, kSpringParticleB);
      default:
        return false;
    }
  };
  // First pass: count per kind; second: report unknown kinds and tell the
  // objects how many constraints will name them.
  std::int32_t pins = 0, nails = 0, springs = 0;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::uint8_t* r = Records::TableAt(record, kConstraints, k);
    if (r == nullptr) continue;
    const std::uint16_t kind = U16(r, kConstraintKind);
    if (kind > kRecordNail) {
      Base::Misc::ReportMessage(kUnknownConstraint, kind);
      continue;
    }
    if (kind == kRecordNone) continue;
    if (!usable(r)) {
      Base::Misc::ReportMessage("ChainInstance: constraint %d names a chain or joint that was not built\n",
                                k);
      continue;
    }
    if (kind == kRecordPin) ++pins;
    if (kind == kRecordNail) ++nails;
    if (kind == kRecordSpring) ++springs;
    if (kind != kRecordSpring) chainObjects[U16(r, kConstraintObject)]->CountConstraint();
  }
  ConstContainer* containers[3] = {nullptr, nullptr, nullptr};  // pins, nails, springs
  const std::int32_t counts[3] = {pins, nails, springs};
  for (int c = 0; c < 3; ++c) {
    if (counts[c] == 0) continue;
    containers[c] = new ConstContainer;
    if (containers[c] != nullptr && !group_.AddConstraintContainer(containers[c])) {
      delete containers[c];
      containers[c] = nullptr;
    }
  }
  for (std::size_t i = 0; i < chainObjects.Size(); ++i) chainObjects[i]->ReserveConstraints();

  const float s = GetOwner() != nullptr ? GetOwner()->GetSkeletonScale() : 1.0f;
  for (std::int32_t k = 0; k < n; ++k) {
    const std::uint8_t* r = Records::TableAt(record, kConstraints, k);
    if (r != nullptr && U16(r, kConstraintKind) > kRecordNail)
      Base::Misc::ReportMessage(kUnknownConstraint, U16(r, kConstraintKind));
    if (!usable(r)) continue;
    IObject* object = chainObjects[U16(r, kConstraintObject)];
    const std::int32_t particle = U16(r, kConstraintParticle);
    switch (U16(r, kConstraintKind)) {
      case kRecordPin: {
        if (containers[0] == nullptr) break;
        auto* pin = new PinConstraint;
        if (pin == nullptr) break;
        if (!containers[0]->Add(pin)) {
          delete pin;
          break;
        }
        pin->Attach(object, particle, nullptr);
        pin->AttachToBone(jointProxy, Records::Name(r, kConstraintName),
                          Records::Vec3(r, kConstraintOffset, 0.0f));
        break;
      }
      case kRecordNail: {
        if (containers[1] == nullptr) break;
        auto* nail = new NailConstraint;
        if (nail == nullptr) break;
        if (!containers[1]->Add(nail)) {
          delete nail;
          break;
        }
        nail->Attach(object, particle, nullptr, F32(r, kNailLength) * s, F32(r, kNailValue));
        nail->AttachToBone(jointProxy, Records::Name(r, kConstraintName),
                           Records::Vec3(r, kConstraintOffset, 0.0f));
        break;
      }
      case kRecordSpring: {
        if (containers[2] == nullptr) break;
        auto* spring = new SpringConstraint;
        if (spring == nullptr) break;
        if (!containers[2]->Add(spring)) {
          delete spring;
          break;
        }
        spring->Attach(object, particle, chainObjects[U16(r, kSpringObjectB)], U16(r, kSpringParticleB),
                       F32(r, kSpringRest) * s, F32(r, kSpringStiffness));
        break;
      }
      default:
        break;
    }
  }
}

bool ChainInstance::Initialize(const std::uint8_t* record, std::size_t recordBytes, CompactionMemory* memory,
                               JointProxy* joints) {
  if (joints == nullptr) {
    Base::Misc::ReportMessage("%s", kNoJointProxy);
    return false;
  }
  if (record == nullptr || memory == nullptr) return false;
  Release();
  jointProxy = joints;
  recordMemory = memory;
  recordRef = memory->ToOffset(reinterpret_cast<std::uintptr_t>(record));
  recordBytes_ = recordBytes;
  if (objectBlock != nullptr) {
    // The block measured before: serves the build unless this one needs
    // more, which is then measured again.
    bool built = false;
    bool refused = false;
    {
      Base::Memory::PlacementBlock block(objectBlock, objectBlockSize);
      Base::Memory::PlacementScope scope(block);
      built = Build(record, joints);
      refused = block.Refused();
    }
    if (!refused) return built;
    Release();
  }
  return BuildIntoBlock(record, joints);
}

bool ChainInstance::BuildIntoBlock(const std::uint8_t* record, JointProxy* joints) {
  // Measuring pass: the objects come from the allocator and are counted.
  Base::Memory::PlacementBlock measure;
  {
    Base::Memory::PlacementScope scope(measure);
    Build(record, joints);
  }
  Release();
  Base::Memory::PhysicsDelete(objectBlock);
  objectBlockSize = measure.Measured();
  objectBlock = objectBlockSize > 0 ? Base::Memory::PhysicsNew(objectBlockSize) : nullptr;
  if (objectBlock == nullptr) {
    // No block: the objects come from the allocator one by one.
    objectBlockSize = 0;
    return Build(record, joints);
  }
  Base::Memory::PlacementBlock block(objectBlock, objectBlockSize);
  Base::Memory::PlacementScope scope(block);
  return Build(record, joints);
}

bool ChainInstance::Build(const std::uint8_t* record, JointProxy* joints) {
  const float s = GetOwner() != nullptr ? GetOwner()->GetSkeletonScale() : 1.0f;
  fixedRate = GetFixedRate();
  SetInterval(U8(record, kInterval));
  intervalCounter = 0;

  const std::int32_t chains = Count(record, kChainCount);
  const std::int32_t capsuleChains = Count(record, kCapsuleChainCount);
  const std::int32_t entryForces = Count(record, kForceCount);
  const auto objects = static_cast<std::size_t>(chains) + static_cast<std::size_t>(capsuleChains);
  chainObjects.Reserve(objects);
  envelopeOperators.Reserve(objects);
  group_.ReserveObjects(objects);
  group_.ReserveOperators(objects);
  group_.ReserveConstraintContainers(3);
  std::int32_t collisions = 0, forces = entryForces + 1;
  for (std::int32_t i = 0; i < chains; ++i) {
    const std::uint8_t* c = ChainRecord(record, i);
    collisions += Count(c, kChainShapeCount);
    for (std::int32_t j = 0; j < Count(c, kJointCount); ++j) {
      collisions += Count(JointItem(c, j), kJointShapeCount);
      forces += Count(JointItem(c, j), kJointForceCount);
    }
  }
  for (std::int32_t i = 0; i < capsuleChains; ++i) {
    const std::uint8_t* c = CapsuleRecord(record, i);
    collisions += Count(c, kCapShapeCount);
    for (std::int32_t j = 0; j < Count(c, kCapJointCount); ++j) {
      collisions += Count(CapsuleJointItem(c, j), kJointShapeCount);
      forces += Count(CapsuleJointItem(c, j), kJointForceCount);
    }
  }
  group_.ReserveCollisions(static_cast<std::size_t>(collisions));
  group_.ReserveForces(static_cast<std::size_t>(forces));

  for (std::int32_t i = 0; i < chains; ++i) BuildChain(ChainRecord(record, i), s);
  for (std::int32_t i = 0; i < capsuleChains; ++i) BuildCapsuleChain(CapsuleRecord(record, i), s);

  for (std::int32_t k = 0; k < entryForces; ++k) {
    IForce* force = MakeForce(Records::TableAt(record, kForces, k));
    if (force == nullptr) continue;
    if (!group_.AddForce(force)) {
      delete force;
      continue;
    }
    AttachToEveryChain(force);
  }
  const PhysicsSystem* system = GetOwner() != nullptr ? GetOwner()->GetSystem() : nullptr;
  const bool noGravity = system != nullptr && (system->GetFlags() & PhysicsSystem::kNoDefaultGravity) != 0;
  if (!noGravity) {
    if (IForce* gravity = CreateDefaultGravity(joints)) {
      if (group_.AddForce(gravity)) {
        AttachToEveryChain(gravity);
      } else {
        delete gravity;
      }
    }
  }
  BuildConstraints(record);
  return chainObjects.Size() == objects;
}

void ChainInstance::ApplyForceFields() {
  if (!running_ || GetOwner() == nullptr || GetOwner()->GetSystem() == nullptr) return;
  const Base::BaseArray<ForceField*>* fields = GetOwner()->GetSystem()->GetForceFields();
  if (fields == nullptr) return;
  for (std::size_t i = 0; i < fields->Size(); ++i) {
    ForceField* field = (*fields)[i];
    if (field != nullptr && (field->flags & ForceField::kEnabled) != 0) field->ApplyTo(group_.GetObjects());
  }
}

void ChainInstance::Translate(const Math::Vector& delta) {
  for (std::size_t i = 0; i < chainObjects.Size(); ++i) chainObjects[i]->Translate(delta);
}

void ChainInstance::GroupStep(bool writeBack) {
  group_.PrepareStep();
  group_.Step(writeBack, GetWeight(), false);
  ++groupSteps_;
}

void ChainInstance::Step(float dt) {
  const PhysicsSystem* system = GetOwner() != nullptr ? GetOwner()->GetSystem() : nullptr;
  if (system != nullptr && (system->GetFlags() & PhysicsSystem::kChainsOff) != 0) return;
  BaseInstance::Step(dt);
  if (GetCurve() == kCurveNone) {
    if ((GetState() & kFadedIn) == 0) running_ = false;
    if ((GetState() & kBlendedIn) == 0) blended_ = false;
  }
  const float timeScale = GetOwner() != nullptr ? GetOwner()->GetTimeScale() : 1.0f;
  const float a = timeScale * dt * kFramesPerSecond;
  std::int32_t n = 1;
  if (running_ && intervalCounter == 0) {
    float c = a;
    if (a >= kSubStepThreshold) {
      n = static_cast<std::int32_t>(a + kRoundUp);
      c = a / static_cast<float>(n);
    }
    group_.SetTimeScale(static_cast<float>(interval_) * c);
  }
  if (running_) {
    ++intervalCounter;
    if (intervalCounter >= interval_) intervalCounter = 0;
  }
  if (fixedRate) {
    group_.SetTimeScale(std::min(a, 1.0f));
    n = 1;
  }
  if (!running_) return;
  if (IsPaused()) {
    group_.SetTimeScale(0.0f);
    GroupStep(blended_);
  } else {
    for (std::int32_t k = 0; k < n; ++k) GroupStep(blended_ && k == n - 1);
  }
  if (blended_ && jointProxy != nullptr) jointProxy->FlushDirty();
}

// A joint item's bone and the bones of its shapes and forces (chain and
// capsule-chain joint items share these fields).
void ChainInstance::AddItemJoints(const std::uint8_t* item, std::int16_t* out, std::int32_t& n) const {
  AddJoint(jointProxy, Records::Name(item, kJointName), out, n);
  for (std::int32_t k = 0; k < Count(item, kJointShapeCount); ++k) {
    if (const std::uint8_t* shape = Records::TableAt(item, kJointShapes, k))
      AddJoint(jointProxy, ShapeBone(shape), out, n);
  }
  for (std::int32_t k = 0; k < Count(item, kJointForceCount); ++k) {
    if (const std::uint8_t* force = Records::TableAt(item, kJointForces, k))
      AddJoint(jointProxy, ForceBone(force), out, n);
  }
}

std::int32_t ChainInstance::CollectJointIndices(std::int16_t* out) {
  const std::uint8_t* record = ResolveRecord();
  if (record == nullptr) return 0;
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < Count(record, kChainCount); ++i) {
    const std::uint8_t* c = ChainRecord(record, i);
    for (std::int32_t k = 0; k < Count(c, kChainShapeCount); ++k) {
      if (const std::uint8_t* shape = Records::TableAt(c, kChainShapes, k))
        AddJoint(jointProxy, ShapeBone(shape), out, n);
    }
    for (std::int32_t j = 0; j < Count(c, kJointCount); ++j) AddItemJoints(JointItem(c, j), out, n);
  }
  for (std::int32_t i = 0; i < Count(record, kCapsuleChainCount); ++i) {
    const std::uint8_t* c = CapsuleRecord(record, i);
    for (std::int32_t k = 0; k < Count(c, kCapShapeCount); ++k) {
      if (const std::uint8_t* shape = Records::TableAt(c, kCapShapes, k))
        AddJoint(jointProxy, ShapeBone(shape), out, n);
    }
    for (std::int32_t j = 0; j < Count(c, kCapJointCount); ++j) AddItemJoints(CapsuleJointItem(c, j), out, n);
  }
  for (std::int32_t k = 0; k < Count(record, kForceCount); ++k) {
    if (const std::uint8_t* force = Records::TableAt(record, kForces, k))
      AddJoint(jointProxy, ForceBone(force), out, n);
  }
  for (std::int32_t k = 0; k < Count(record, kConstraintCount); ++k) {
    const std::uint8_t* r = Records::TableAt(record, kConstraints, k);
    if (r == nullptr) continue;
    const std::uint16_t kind = U16(r, kConstraintKind);
    if (kind == kRecordPin || kind == kRecordNail)
      AddJoint(jointProxy, Records::Name(r, kConstraintName), out, n);
  }
  return n;
}

void ChainInstance::DrawDebug() {
  Base::Misc::IDebugRenderable* renderer = GetDebugRenderer();
  if (renderer == nullptr) return;
  const std::uint8_t switches = GetChainDebugSwitches();
  renderer->SetDepthTest((switches & 1u) == 0);
  renderer->SetLit((switches & 2u) != 0);
  const auto& collisions = group_.GetCollisions();
  for (std::size_t i = 0; i < collisions.Size(); ++i)
    if (Drawn(kChainDebugCollisions, collisions[i]->GetCollisionKind())) collisions[i]->DebugDraw();
  for (std::size_t i = 0; i < chainObjects.Size(); ++i)
    if (Drawn(kChainDebugObjects, chainObjects[i]->GetKind())) chainObjects[i]->DebugDraw(jointProxy);
  const auto& forces = group_.GetForces();
  for (std::size_t i = 0; i < forces.Size(); ++i)
    if (Drawn(kChainDebugForces, forces[i]->GetKind())) forces[i]->DebugDraw();
  const auto& containers = group_.GetConstraintContainers();
  for (std::size_t i = 0; i < containers.Size(); ++i) {
    for (std::int32_t k = 0; k < containers[i]->GetCount(); ++k) {
      IConstraint* c = containers[i]->GetConstraint(k);
      if (c != nullptr && Drawn(kChainDebugConstraints, c->GetKind())) c->DebugDraw();
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Misc
