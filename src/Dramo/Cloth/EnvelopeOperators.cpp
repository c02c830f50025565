#include "src/Dramo/Cloth/EnvelopeOperators.h"

#include <algorithm>
#include <cmath>

#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/JointAccess.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

using namespace Collision;
using ClothMath::RotateRow;
using ClothMath::RowOf;
using ClothMath::TransformPoint;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kShortSegment = 1e-6f;
constexpr float kOrthonormalTolerance = 0.001f;
constexpr float kSingularInverse = 1e10f;
constexpr int kMaxTwistChildren = 4;

Matrix WithoutTranslation(Matrix m) {
  ClothMath::SetRow(m, 3, {0.0f, 0.0f, 0.0f, 1.0f});
  return m;
}

Matrix Transpose3(const Matrix& m) {
  Matrix t = ClothMath::Identity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
  return t;
}

Vector Translation(const Matrix& m) {
  return Point(RowOf(m, 3));
}

// The twist frame around a rest direction.
void TwistAxes(const Vector& rest, Vector& t, Vector& a) {
  const Vector up = std::fabs(rest.y) >= 0.99f ? Make(0, 0, 1) : Make(0, 1, 0);
  t = Normalize3(Cross(rest, up));
  a = Normalize3(Cross(rest, t));
}

bool IsOrthonormal(const Matrix& world) {
  Matrix inverse;
  if (!ClothMath::InverseAffine(inverse, world)) return false;
  float largestDifference = 0.0f, largest = 0.0f;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      largestDifference = std::max(largestDifference, std::fabs(inverse.m[r][c] - world.m[c][r]));
      largest = std::max(largest, std::fabs(world.m[r][c]));
    }
  }
  return largestDifference < kOrthonormalTolerance * largest;
}

// The twist of the bone about its rest direction that best keeps the side
// joints at their bound angles; the sums decide between the two half-turns.
Matrix TwistRotation(const Vector& rest, const Vector& twistT, const Vector& twistA, const Matrix& r,
                     const float* angles, const Vector* offsets, int count) {
  const Vector t = RotateRow(twistT, r), a = RotateRow(twistA, r);
  float sumE = 0.0f, sumD = 0.0f, sumE2 = 0.0f, sumD2 = 0.0f;
  for (int k = 0; k < count; ++k) {
    const float e = WrapAngle(std::atan2(Dot3(a, offsets[k]), Dot3(t, offsets[k])) - angles[k]);
    const float d = WrapAngle(e - kPi);
    sumE += e;
    sumD += d;
    sumE2 += e * e;
    sumD2 += d * d;
  }
  const float c = (sumD2 - sumE2 >= 0.0f) ? sumE / static_cast<float>(count)
                                          : WrapAngle(sumD / static_cast<float>(count) + kPi);
  return ClothMath::AxisRotation(rest, c);
}

Vector SafeNormalize(const Vector& v) {
  return LengthSq3(v) > 0.0f ? Normalize3(v) : Direction(v);
}

// The bone's new local rotation l and translation t, blended with the
// animated pose when asked, written only when finite (no NaN reaches the
// skeleton). Answers the rotation written.
Matrix WriteBone(JointProxy& skeleton, std::int32_t bone, Matrix l, Vector t, float weight, bool blend,
                 bool positionMode) {
  if (blend) {
    const Matrix g = Joints::GetLocalMatrix(skeleton, bone);
    if (!positionMode) {
      const Vector gt = Translation(g);
      t = Point(Add(gt, Scale(Sub(t, gt), weight)));
    }
    l = BlendRotation(g, l, weight);
  }
  if (ClothMath::IsFinite(RowOf(l, 0)) && ClothMath::IsFinite(RowOf(l, 1)) &&
      ClothMath::IsFinite(RowOf(l, 2)) && ClothMath::IsFinite(t)) {
    Joints::SetLocalMatrix(skeleton, bone, l, t);
  }
  return l;
}

}  // namespace

float WrapAngle(float x) {
  const float shifted = x >= 0.0f ? x + kPi : x - kPi;
  return x - std::trunc(shifted * kInverseTwoPi) * kTwoPi;
}

Vector NlerpQuaternion(const Vector& q0, const Vector& q1, float t) {
  // q and -q are the same rotation: blend towards the one on q0's side, so
  // t = 1 reaches q1's rotation whatever its sign.
  const Vector target = Dot4(q0, q1) >= 0.0f ? q1 : Scale(q1, -1.0f);
  Vector q = Add(q0, Scale(Sub(target, q0), t));
  const float len = std::sqrt(Dot4(q, q));
  return len > 0.0f ? Scale(q, 1.0f / len) : Make(0, 0, 0, 1);
}

Matrix BlendRotation(const Matrix& m0, const Matrix& m1, float t) {
  auto unit = [](const Matrix& m) {
    Matrix u = ClothMath::Identity();
    for (int r = 0; r < 3; ++r) ClothMath::SetRow(u, r, Normalize3(RowOf(m, r)));
    return u;
  };
  const Vector q = NlerpQuaternion(Joints::QuaternionOf(unit(m0)), Joints::QuaternionOf(unit(m1)), t);
  return Joints::RotationOf(q);
}

Vector ClampLinkDirection(const LinkRecord& record, const Matrix& frame, const Vector& o,
                          const Vector& target) {
  const Vector delta = Direction(Sub(target, o));
  const float g = Length3(delta);
  if (g <= kShortSegment) return target;
  const Vector x = RotateRow(record.axisX, frame), y = RotateRow(record.axisY, frame),
               z = RotateRow(record.axisZ, frame);
  const float h = record.limits.y, l = record.limits.z;
  const Vector u = Scale(delta, 1.0f / g);
  float C = Dot3(y, u);
  const float fz = Dot3(z, u);
  float G = Dot3(u, x);
  const float c = 1.0f - C * C >= 0.0f ? std::sqrt(1.0f - C * C) : 0.0f;
  const float s = 1.0f - fz * fz >= 0.0f ? std::sqrt(std::sqrt(1.0f - fz * fz)) : 0.0f;
  const float I = G >= 0.0f ? s : -s;
  bool limited = false;
  if (h > (G >= 0.0f ? c : -c)) {
    if (G < 0.0f && h >= 0.0f) G = 1.0f;
    C = std::copysign(std::sqrt(std::max(0.0f, 1.0f - h * h)), C);
    limited = true;
  }
  float a;
  if (l > I) {
    if (G < 0.0f && l >= 0.0f) G = 1.0f;
    a = std::copysign(std::sqrt(std::max(0.0f, 1.0f - l * l)), fz);
  } else {
    if (!limited) return target;
    a = fz;
  }
  // A limit pair the axes cannot meet leaves no room for the first axis.
  float J = std::sqrt(std::max(0.0f, 1.0f - C * C - a * a));
  if (G < 0.0f) J = -J;
  const Vector dir = Add(Add(Scale(x, J), Scale(y, C)), Scale(z, a));
  return Point(Add(o, Scale(dir, g)));
}

// --- chain ---

namespace {

Vector AnimatedPosition(JointProxy& skeleton, std::int32_t bone, const ParticleState& joint,
                        bool hasReference) {
  const Matrix w = Joints::GetWorldMatrix(skeleton, bone);
  return hasReference ? TransformPoint(joint.reference, w) : Translation(w);
}

}  // namespace

ChainEnvelopeOperator::ChainEnvelopeOperator(ChainObject* chain, const char* const* jointNames,
                                             std::int32_t nameCount, JointProxy* skeleton, bool positionMode,
                                             bool snap)
    : skeleton_(skeleton), positionMode_(positionMode) {
  if (chain == nullptr || skeleton_ == nullptr || jointNames == nullptr) return;
  JointProxy& sk = *skeleton_;
  const std::int32_t count = std::min(nameCount, chain->GetJointCount());
  Vector q = Make(0, 0, 0, 0);
  std::int32_t b = -1;
  for (std::int32_t i = 0; i < count; ++i) {
    ChainJoint& joint = *chain->Joint(i);
    BindRecord& record = *chain->Bind(i);
    const std::int32_t bone = sk.FindJoint(jointNames[i]);
    const std::int32_t m = joint.parent;
    if (m == i - 1) {
      // b stays the previous joint's bone
    } else if (m < 0) {
      b = -1;
    } else if (m < i) {
      b = chain->Bind(m)->bone;
    } else {
      b = sk.FindJoint(jointNames[m < count ? m : i]);
    }
    record.bone = bone;
    record.parentBone = Joints::GetParentJoint(sk, bone);
    if (bone == -1) {
      record.bindRotation = ClothMath::Identity();
      record.restDirection = Make(1, 0, 0, 0);
      record.reserved = 0.0f;
      record.simpleLink = 0;
      b = -1;
      continue;
    }
    Vector c = AnimatedPosition(sk, bone, joint, (joint.flags & kJointHasReference) != 0);
    if (snap) c = chain->SetJointPosition(i, c);
    if (i > 0 && !(chain->Bind(i - 1)->flags & kBindSupplied)) {
      Matrix inverse;
      ClothMath::InverseAffine(inverse, Joints::GetWorldMatrix(sk, Joints::GetParentJoint(sk, b)));
      chain->Bind(i - 1)->restDirection = SafeNormalize(RotateRow(Sub(c, q), inverse));
    }
    if (!(record.flags & kBindSupplied))
      record.bindRotation = WithoutTranslation(Joints::GetLocalMatrix(sk, bone));
    record.simpleLink = (m == i - 1 && b == record.parentBone && b >= 0 && !(joint.flags & kJointBranch) &&
                         IsOrthonormal(Joints::GetWorldMatrix(sk, bone)))
                            ? 1
                            : 0;
    record.childCount = 0;
    for (std::int32_t j = i + 1; j < chain->GetJointCount() && record.childCount < kMaxTwistChildren; ++j) {
      const ChainJoint& child = *chain->Joint(j);
      if ((child.flags & kJointBranch) && child.parent == i)
        record.children[record.childCount++] = static_cast<std::int16_t>(j);
    }
    b = bone;
    q = c;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    BindRecord& record = *chain->Bind(i);
    if (record.childCount == 0) continue;
    TwistAxes(record.restDirection, record.twistT, record.twistA);
    Matrix inverse;
    ClothMath::InverseAffine(inverse, Joints::GetWorldMatrix(sk, Joints::GetParentJoint(sk, record.bone)));
    for (int k = 0; k < record.childCount; ++k) {
      const Vector d =
          RotateRow(Sub(chain->Joint(record.children[k])->position, chain->Joint(i)->position), inverse);
      record.twistAngles[k] = std::atan2(Dot3(record.twistA, d), Dot3(record.twistT, d));
    }
  }
}

void ChainEnvelopeOperator::Place(ChainObject& chain, bool skipUnbound) {
  if (skeleton_ == nullptr) return;
  for (std::int32_t i = 0; i < chain.GetJointCount(); ++i) {
    const ChainJoint& joint = *chain.Joint(i);
    const std::int32_t bone = chain.Bind(i)->bone;
    if (skipUnbound && bone == -1) continue;
    chain.SetJointPosition(
        i, AnimatedPosition(*skeleton_, bone, joint, (joint.flags & kJointHasReference) != 0));
  }
}

void ChainEnvelopeOperator::Snap(IObject* object) {
  if (object != nullptr && object->GetKind() == kChainObject) Place(*static_cast<ChainObject*>(object), true);
}

void ChainEnvelopeOperator::Reset(IObject* object) {
  if (object != nullptr && object->GetKind() == kChainObject)
    Place(*static_cast<ChainObject*>(object), false);
}

void ChainEnvelopeOperator::Apply(IObject* object, bool update) {
  if (!enabled_ || weight_ == 0.0f || skeleton_ == nullptr || object == nullptr ||
      object->GetKind() != kChainObject)
    return;
  ChainObject& chain = *static_cast<ChainObject*>(object);
  JointProxy& sk = *skeleton_;
  const std::int32_t count = chain.GetJointCount();
  if (count < 2) return;  // one joint has no segment to turn its bone towards
  bool havePrevious = false;
  Matrix previousL = ClothMath::Identity(), previousParent = ClothMath::Identity();
  Vector previousO = Make(0, 0, 0, 1);
  for (std::int32_t e = 0; e + 1 < count; ++e) {
    const std::int32_t n = e + 1;
    const ChainJoint& jointN = *chain.Joint(n);
    const std::int32_t p = jointN.parent >= 0 ? jointN.parent : e;
    const ChainJoint& jointP = *chain.Joint(p);
    const BindRecord& record = *chain.Bind(p);
    const std::int32_t bone = record.bone;
    if (bone == -1 || (jointN.flags & kJointBranch)) {
      havePrevious = false;
      continue;
    }
    Vector target = Point(jointN.position);

    Matrix parentWorld, inverseParent;
    const bool simple = record.simpleLink && positionMode_ && e > 0 && havePrevious;
    if (simple) {
      parentWorld = ClothMath::MultiplyRotation(previousL, previousParent);
      ClothMath::SetRow(parentWorld, 3, previousO);
      inverseParent = Transpose3(parentWorld);
      const Vector it = RotateRow(previousO, inverseParent);
      ClothMath::SetRow(inverseParent, 3, {-it.x, -it.y, -it.z, 1.0f});
    } else {
      parentWorld = Joints::GetWorldMatrix(sk, record.parentBone);
      ClothMath::InverseAffine(inverseParent, parentWorld);
    }

    Vector o, t;
    const bool pPinned = (jointP.flags & kJointPinned) != 0;
    if (positionMode_ && (e > 0 || pPinned)) {
      const Vector localT = Translation(Joints::GetLocalMatrix(sk, bone));
      const std::int32_t pParent = jointP.parent;
      const std::int32_t pParentBone = pParent >= 0 ? chain.Bind(pParent)->bone : record.parentBone;
      if (jointP.flags & kJointHasReference) {
        o = TransformPoint(jointP.reference, Joints::GetWorldMatrix(sk, bone));
        t = localT;
      } else if (e > 0 && record.parentBone == pParentBone) {
        t = localT;
        o = simple ? TransformPoint(t, parentWorld) : Translation(Joints::GetWorldMatrix(sk, bone));
      } else if (e > 0) {
        o = Translation(Joints::GetWorldMatrix(sk, bone));
        t = TransformPoint(o, inverseParent);
      } else {
        t = localT;
        o = TransformPoint(t, parentWorld);
      }
    } else if (positionMode_) {
      o = Point(chain.Joint(0)->position);
      t = TransformPoint(o, inverseParent);
    } else {
      o = Point(chain.Joint(e)->position);
      t = TransformPoint(o, inverseParent);
    }

    if (jointP.flags & kJointHasLink) {
      if (const LinkRecord* link = chain.Link(jointP.linkIndex)) {
        target = ClampLinkDirection(*link, parentWorld, o, target);
        chain.SetJointPositionRaw(n, target);
      }
    }

    const Vector d = SafeNormalize(RotateRow(Sub(target, o), inverseParent));
    Matrix r;
    RotationBetween(&r, &record.restDirection, &d);
    if (record.childCount > 0) {
      Vector offsets[kMaxTwistChildren];
      const int children = std::min<int>(record.childCount, kMaxTwistChildren);
      for (int k = 0; k < children; ++k)
        offsets[k] = RotateRow(Sub(chain.Joint(record.children[k])->position, o), inverseParent);
      r = ClothMath::MultiplyRotation(TwistRotation(record.restDirection, record.twistT, record.twistA, r,
                                                    record.twistAngles, offsets, children),
                                      r);
    }
    const Matrix l = WriteBone(sk, bone, ClothMath::MultiplyRotation(record.bindRotation, r), t, weight_,
                               weight_ != 1.0f, positionMode_);
    previousL = l;
    previousParent = parentWorld;
    previousO = o;
    havePrevious = true;
  }
  if (update) Joints::UpdateSubtree(sk, chain.Bind(0)->bone);
}

// --- capsule chain ---

CapsuleChainEnvelopeOperator::CapsuleChainEnvelopeOperator(CapsuleChainObject* object,
                                                           const char* const* jointNames,
                                                           std::int32_t nameCount, JointProxy* skeleton,
                                                           bool positionMode, bool snap)
    : skeleton_(skeleton), positionMode_(positionMode) {
  if (object == nullptr || skeleton_ == nullptr || jointNames == nullptr) return;
  JointProxy& sk = *skeleton_;
  const std::int32_t count = std::min(nameCount, object->GetJointCount());
  for (std::int32_t i = 0; i < count; ++i) {
    CapsuleJoint& joint = *object->Joint(i);
    joint.bone = sk.FindJoint(jointNames[i]);
    joint.parentBone = joint.bone == -1 ? -1 : Joints::GetParentJoint(sk, joint.bone);
    if (snap) {
      object->SetJointPosition(
          i, AnimatedPosition(sk, joint.bone, joint, (joint.flags & kCapsuleJointHasReference) != 0));
    }
  }
  rootCount_ = object->GetRootCapsuleCount();
  for (std::int32_t i = 0; i < rootCount_; ++i) {
    object->Bind(i)->next = -1;
    object->Bind(i)->hasPredecessor = 0;
  }
  for (std::int32_t i = 0; i < rootCount_; ++i) {
    if (object->Bind(i)->hasPredecessor) continue;
    std::int32_t last = i;
    for (std::int32_t j = i + 1; j < rootCount_; ++j) {
      if (object->CapsuleAt(j)->jointA != object->CapsuleAt(i)->jointA) continue;
      object->Bind(last)->next = j;
      object->Bind(j)->hasPredecessor = 1;
      last = j;
    }
  }
  object->ComputeCapsuleRestLengths();
  object->ComputeSpringRestLengths();
  for (std::int32_t i = 0; i < rootCount_; ++i) {
    CapsuleBindRecord& record = *object->Bind(i);
    if (record.hasPredecessor) continue;
    const Capsule& capsule = *object->CapsuleAt(i);
    const CapsuleJoint& a = *object->Joint(capsule.jointA);
    const CapsuleJoint& b = *object->Joint(capsule.jointB);
    Vector target = Direction(b.position);
    int members = 1;
    for (std::int32_t j = record.next; j >= 0; j = object->Bind(j)->next) {
      target = Add(target, Direction(object->Joint(object->CapsuleAt(j)->jointB)->position));
      ++members;
    }
    target = Point(Scale(target, 1.0f / static_cast<float>(members)));
    if (!(record.flags & kBindSupplied)) {
      Matrix inverse;
      ClothMath::InverseAffine(inverse, Joints::GetWorldMatrix(sk, Joints::GetParentJoint(sk, a.bone)));
      record.restDirection = SafeNormalize(RotateRow(Sub(target, a.position), inverse));
      record.bindRotation = WithoutTranslation(Joints::GetLocalMatrix(sk, a.bone));
    }
    TwistAxes(record.restDirection, record.twistT, record.twistA);
    // The chain of capsules sharing joint A served the rest direction only.
    record.next = -1;
    record.hasPredecessor = 0;
    record.childCount = 0;
    Matrix inverseB;
    ClothMath::InverseAffine(inverseB, Joints::GetWorldMatrix(sk, Joints::GetParentJoint(sk, b.bone)));
    for (std::int32_t c = 0; c < object->GetCapsuleCount() && record.childCount < kMaxTwistChildren; ++c) {
      const std::int32_t k = object->CapsuleOrder(c);
      if (k < rootCount_) continue;
      const Capsule& side = *object->CapsuleAt(k);
      if (!(side.flags & kCapsuleSide)) continue;
      std::int32_t other = -1;
      if (side.jointA == capsule.jointB) {
        other = side.jointB;
      } else if (side.jointB == capsule.jointB) {
        other = side.jointA;
      }
      if (other < 0) continue;
      const Vector d = RotateRow(Sub(object->Joint(other)->position, b.position), inverseB);
      record.children[record.childCount] = static_cast<std::int16_t>(other);
      record.twistAngles[record.childCount] = std::atan2(Dot3(record.twistA, d), Dot3(record.twistT, d));
      ++record.childCount;
    }
  }
}

void CapsuleChainEnvelopeOperator::Reset(IObject* object) {
  if (skeleton_ == nullptr || object == nullptr || object->GetKind() != kCapsuleChainObject) return;
  auto& capsules = *static_cast<CapsuleChainObject*>(object);
  for (std::int32_t i = 0; i < capsules.GetJointCount(); ++i) {
    const CapsuleJoint& joint = *capsules.Joint(i);
    capsules.SetJointPosition(
        i, AnimatedPosition(*skeleton_, joint.bone, joint, (joint.flags & kCapsuleJointHasReference) != 0));
  }
}

void CapsuleChainEnvelopeOperator::Apply(IObject* object, bool update) {
  if (!enabled_ || weight_ == 0.0f || skeleton_ == nullptr || object == nullptr ||
      object->GetKind() != kCapsuleChainObject)
    return;
  auto& capsules = *static_cast<CapsuleChainObject*>(object);
  JointProxy& sk = *skeleton_;
  const std::int32_t roots = std::min(rootCount_, capsules.GetRootCapsuleCount());
  for (std::int32_t i = 0; i < roots; ++i) {
    const CapsuleBindRecord& record = *capsules.Bind(i);
    const Capsule& capsule = *capsules.CapsuleAt(i);
    const CapsuleJoint& a = *capsules.Joint(capsule.jointA);
    if (record.hasPredecessor || a.bone < 0) continue;
    Vector o = Point(a.position);
    Vector target = Direction(capsules.Joint(capsule.jointB)->position);
    int members = 1;
    for (std::int32_t j = record.next; j >= 0; j = capsules.Bind(j)->next) {
      target = Add(target, Direction(capsules.Joint(capsules.CapsuleAt(j)->jointB)->position));
      ++members;
    }
    target = Point(Scale(target, 1.0f / static_cast<float>(members)));

    const Matrix parentWorld = Joints::GetWorldMatrix(sk, a.parentBone);
    Matrix inverseParent;
    ClothMath::InverseAffine(inverseParent, parentWorld);
    float sum = 0.0f;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) sum += inverseParent.m[r][c] * inverseParent.m[r][c];
    if (!(sum <= kSingularInverse)) continue;

    Vector t;
    if (positionMode_ && (a.flags & (kCapsuleJointRootEnd | kCapsuleJointPinned))) {
      const Matrix w = Joints::GetWorldMatrix(sk, a.bone);
      t = TransformPoint(Translation(w), inverseParent);
      o = (a.flags & kCapsuleJointHasReference) ? TransformPoint(a.reference, w) : Translation(w);
    } else {
      t = TransformPoint(o, inverseParent);
    }
    if (capsule.flags & kCapsuleHasLink) {
      if (const LinkRecord* link = capsules.Link(capsule.linkIndex)) {
        target = ClampLinkDirection(*link, parentWorld, o, target);
        capsules.SetJointPositionRaw(capsule.jointB, target);
      }
    }
    const Vector d = SafeNormalize(RotateRow(Sub(target, o), inverseParent));
    Matrix r;
    RotationBetween(&r, &record.restDirection, &d);
    if (record.childCount > 0) {
      Vector offsets[kMaxTwistChildren];
      const int children = std::min<int>(record.childCount, kMaxTwistChildren);
      const Vector b = capsules.Joint(capsule.jointB)->position;
      for (int k = 0; k < children; ++k)
        offsets[k] = RotateRow(Sub(capsules.Joint(record.children[k])->position, b), inverseParent);
      r = ClothMath::MultiplyRotation(TwistRotation(record.restDirection, record.twistT, record.twistA, r,
                                                    record.twistAngles, offsets, children),
                                      r);
    }
    WriteBone(sk, a.bone, ClothMath::MultiplyRotation(record.bindRotation, r), t, weight_, weight_ < 1.0f,
              positionMode_);
  }
  if (update) {
    for (std::int32_t i = 0; i < capsules.GetJointCount(); ++i)
      Joints::UpdateSubtree(sk, capsules.Joint(i)->bone);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
