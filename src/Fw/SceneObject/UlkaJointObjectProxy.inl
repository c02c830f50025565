#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

template <class Skeleton>
UlkaJointObjectProxy<Skeleton>::UlkaJointObjectProxy(Skeleton* skeleton) : skeleton_(skeleton) {
  if (skeleton_ == nullptr) return;
  const std::int32_t count =
      std::min<std::int32_t>(skeleton_->GetJointCount(), std::numeric_limits<std::int16_t>::max());
  records_.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t parent = skeleton_->GetParentIndex(i);
    records_[Index(i)].parent = parent >= 0 && parent < i ? static_cast<std::int16_t>(parent) : kNone;
  }
}

template <class Skeleton>
std::int32_t UlkaJointObjectProxy<Skeleton>::FindJoint(const char* name) const {
  if (name == nullptr || skeleton_ == nullptr) return -1;
  const std::int32_t index = skeleton_->FindJoint(name);
  return Valid(index) ? index : -1;
}

template <class Skeleton>
const char* UlkaJointObjectProxy<Skeleton>::GetJointName(std::int32_t index) const {
  return Valid(index) ? skeleton_->GetJointName(index) : nullptr;
}

template <class Skeleton>
std::int32_t UlkaJointObjectProxy<Skeleton>::GetParent(std::int32_t index) const {
  return Valid(index) ? records_[Index(index)].parent : -1;
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::GetWorldMatrix(Math::Matrix& out, std::int32_t index) {
  // A negative index means the model itself: the skeleton's world transform.
  if (index < 0) {
    if (skeleton_ != nullptr) {
      out = skeleton_->GetWorldTransform();
    } else {
      out.SetIdentity();
    }
    return;
  }
  if (!Valid(index)) {
    out.SetIdentity();
    return;
  }
  if (records_[Index(index)].dirty != 0) {
    std::int32_t chain[kMaxChain];
    std::size_t n = 0;
    for (std::int32_t j = index; Valid(j) && records_[Index(j)].dirty != 0 && n < kMaxChain;
         j = records_[Index(j)].parent)
      chain[n++] = j;
    while (n > 0) {
      const std::int32_t j = chain[--n];
      skeleton_->UpdateJoint(j);
      records_[Index(j)].dirty = 0;
    }
  }
  skeleton_->GetWorldTransform().Multiply(out, skeleton_->GetCurrentMatrix(index));
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::GetWorldTransform(JointTransform& out, std::int32_t index) {
  Math::Matrix m;
  GetWorldMatrix(m, index);
  float scale[3];
  for (int r = 0; r < 3; ++r)
    scale[r] = std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
  float a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = scale[r] > 0.0f ? m.m[r][c] / scale[r] : 0.0f;
  // Rotation matrix (rows) to quaternion.
  float x, y, z, w;
  const float trace = a[0][0] + a[1][1] + a[2][2];
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    w = 0.25f * s;
    x = (a[1][2] - a[2][1]) / s;
    y = (a[2][0] - a[0][2]) / s;
    z = (a[0][1] - a[1][0]) / s;
  } else if (a[0][0] > a[1][1] && a[0][0] > a[2][2]) {
    const float s = std::sqrt(1.0f + a[0][0] - a[1][1] - a[2][2]) * 2.0f;
    w = (a[1][2] - a[2][1]) / s;
    x = 0.25f * s;
    y = (a[1][0] + a[0][1]) / s;
    z = (a[2][0] + a[0][2]) / s;
  } else if (a[1][1] > a[2][2]) {
    const float s = std::sqrt(1.0f + a[1][1] - a[0][0] - a[2][2]) * 2.0f;
    w = (a[2][0] - a[0][2]) / s;
    x = (a[1][0] + a[0][1]) / s;
    y = 0.25f * s;
    z = (a[2][1] + a[1][2]) / s;
  } else {
    const float s = std::sqrt(1.0f + a[2][2] - a[0][0] - a[1][1]) * 2.0f;
    w = (a[0][1] - a[1][0]) / s;
    x = (a[2][0] + a[0][2]) / s;
    y = (a[2][1] + a[1][2]) / s;
    z = 0.25f * s;
  }
  out.translation = Math::Vector{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  out.rotation = Math::Vector{x, y, z, w};
  out.scale = Math::Vector{scale[0], scale[1], scale[2], 0.0f};
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::GetWorldPosition(Math::Vector& out, std::int32_t index) {
  Math::Matrix m;
  GetWorldMatrix(m, index);
  out = Math::Vector{m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]};
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::GetLocalTransform(JointTransform& out, std::int32_t index) const {
  if (index < 0) index = 0;
  if (!Valid(index)) {
    out = JointTransform{};
    return;
  }
  skeleton_->GetLocalTransform(out, index);
}

template <class Skeleton>
const std::int16_t* UlkaJointObjectProxy<Skeleton>::Children(std::int32_t index) {
  JointRecord& record = records_[Index(index)];
  if (record.childStart == kNone) {
    if (childTable_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
      return nullptr;
    record.childStart = static_cast<std::int16_t>(childTable_.size());
    for (std::int32_t j = index + 1; j < GetJointCount(); ++j)
      if (records_[Index(j)].parent == index) childTable_.push_back(static_cast<std::int16_t>(j));
    childTable_.push_back(kNone);
  }
  return childTable_.data() + record.childStart;
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::MarkDirtyTree(std::int32_t index) {
  records_[Index(index)].dirty = 1;
  const std::int16_t* run = Children(index);
  if (run == nullptr) return;
  // Children come after their parent, so the walk only goes forward.
  const std::size_t start = static_cast<std::size_t>(run - childTable_.data());
  for (std::size_t k = start; childTable_[k] != kNone; ++k) {
    const std::int32_t child = childTable_[k];
    if (records_[Index(child)].dirty == 0) MarkDirtyTree(child);
  }
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::SetLocalTransform(std::int32_t index, const JointTransform& transform,
                                                       const Math::Vector& position) {
  if (!Valid(index)) return;
  skeleton_->SetLocalTransform(index, transform, position);
  if (records_[Index(index)].dirty == 0) MarkDirtyTree(index);
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::UpdateJoint(std::int32_t index) {
  if (Valid(index)) skeleton_->UpdateJoint(index);
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::UpdateJointTree(std::int32_t index) {
  if (!Valid(index)) return;
  UpdateJoint(index);
  const std::int16_t* run = Children(index);
  if (run == nullptr) return;
  const std::size_t start = static_cast<std::size_t>(run - childTable_.data());
  for (std::size_t k = start; childTable_[k] != kNone; ++k) UpdateJointTree(childTable_[k]);
}

template <class Skeleton>
void UlkaJointObjectProxy<Skeleton>::FlushDirty() {
  for (std::int32_t i = 0; i < GetJointCount(); ++i) {
    if (records_[Index(i)].dirty == 0) continue;
    skeleton_->UpdateJoint(i);
    records_[Index(i)].dirty = 0;
  }
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
