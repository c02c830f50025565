#include "src/Dw/SceneGraph/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "src/Dw/ResourceLoader/IHierarchyData.h"
#include "src/Dw/SceneGraph/SkeletonArena.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

namespace {

using Math::Matrix;
using Math::Quaternion;
using Math::Vector;

const Vector kIdentityQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
const Vector kOnes{1.0f, 1.0f, 1.0f, 1.0f};

void* Take(std::size_t size, bool allowArena, bool* inArena) {
  if (size == 0) return nullptr;
  if (allowArena) return AllocateSkeletonMemory(size, Skeleton::kCategory, inArena);
  *inArena = false;
  return Memory::AllocateFromGlobalSpace(size, Memory::AllocationTag{16, Skeleton::kCategory});
}

std::uint32_t KindOf(const char* kind) {
  using K = Detail::Joint::Kind;
  if (kind == nullptr) return K::kOther;
  if (std::strcmp(kind, "JointRootNode") == 0) return K::kJointRoot;
  if (std::strcmp(kind, "JointEffectorNode") == 0) return K::kJointEffector;
  if (std::strcmp(kind, "NullNode") == 0) return K::kNullNode;
  if (std::strcmp(kind, "MODEL") == 0) return K::kModel;
  if (std::strcmp(kind, "LightNode") == 0) return K::kLight;
  return K::kOther;
}

// Rotation about X first, then Y, then Z, as a quaternion.
Vector EulerToQuaternion(float rx, float ry, float rz) {
  const float sx = std::sin(rx * 0.5f), cx = std::cos(rx * 0.5f);
  const float sy = std::sin(ry * 0.5f), cy = std::cos(ry * 0.5f);
  const float sz = std::sin(rz * 0.5f), cz = std::cos(rz * 0.5f);
  return Vector{cz * cy * sx - sz * sy * cx, cz * sy * cx + sz * cy * sx, sz * cy * cx - cz * sy * sx,
                cz * cy * cx + sz * sy * sx};
}

void InitMatrixBlock(JointMatrixBlock& block) {
  block.world.SetIdentity();
  block.skinning.SetIdentity();
  block.accumulatedScale = kOnes;
  block.worldRotation = kIdentityQuaternion;
}

void InitTransformBlock(JointTransformBlock& block, std::int16_t parent) {
  std::memset(static_cast<void*>(&block), 0, sizeof block);
  block.storedLocal.SetIdentity();
  block.inverseBind.SetIdentity();
  block.translation = block.initialTranslation = Vector{0.0f, 0.0f, 0.0f, 1.0f};
  block.rotation = block.initialRotation = kIdentityQuaternion;
  block.scale = block.initialScale = kOnes;
  block.orientation = kIdentityQuaternion;
  block.parent = parent;
}

}  // namespace

Skeleton::Skeleton() {
  base_.SetIdentity();
}

std::uint16_t Skeleton::HashName(const char* name) {
  std::uint32_t h = 0;
  if (name == nullptr) return 0;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    const std::uint32_t t = h ^ c;
    h = t ^ (t << 7);
  }
  return static_cast<std::uint16_t>(h >> 16);
}

Detail::Joint* Skeleton::GetJoint(int index) const {
  return index >= 0 && index < jointCount_ ? &joints_[index] : nullptr;
}

JointTransformBlock* Skeleton::GetTransformBlock(int index) const {
  if (transforms_ == nullptr || index < -1 || index >= static_cast<int>(GetBlockCapacity())) return nullptr;
  return transforms_ + index;
}

JointMatrixBlock* Skeleton::GetMatrixBlock(int index) const {
  if (matrices_ == nullptr || index < -1 || index >= static_cast<int>(GetBlockCapacity())) return nullptr;
  return matrices_ + index;
}

bool Skeleton::Allocate(std::uint32_t count, std::size_t textBytes, bool allowArena) {
  const std::uint32_t blocks = ((count + 3u) & ~3u) + 1u;
  bool inArena = false;
  auto* transforms =
      static_cast<JointTransformBlock*>(Take(sizeof(JointTransformBlock) * blocks, allowArena, &inArena));
  auto* matrices =
      static_cast<JointMatrixBlock*>(Take(sizeof(JointMatrixBlock) * blocks, allowArena, &inArena));
  auto* joints = static_cast<Detail::Joint*>(Take(sizeof(Detail::Joint) * count, allowArena, &inArena));
  auto* index = static_cast<NameIndexEntry*>(Take(sizeof(NameIndexEntry) * count, allowArena, &inArena));
  auto* text = static_cast<char*>(Take(textBytes, allowArena, &inArena));
  const bool ok = transforms != nullptr && matrices != nullptr && (count == 0 || (joints && index)) &&
                  (textBytes == 0 || text != nullptr);
  if (!ok) {
    if (!inArena) {
      Memory::FreeEngineBlock(transforms);
      Memory::FreeEngineBlock(matrices);
      Memory::FreeEngineBlock(joints);
      Memory::FreeEngineBlock(index);
      Memory::FreeEngineBlock(text);
    }
    return false;
  }
  inArena_ = inArena;
  transforms_ = transforms + 1;
  matrices_ = matrices + 1;
  joints_ = joints;
  nameIndex_ = index;
  text_ = text;
  jointCount_ = static_cast<std::uint16_t>(count);
  if (!inArena) flags_ |= kFlagOwnsMemory;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    const int i = static_cast<int>(b) - 1;
    // Spare blocks past the last joint are their own parents.
    InitTransformBlock(transforms_[i], static_cast<std::int16_t>(i < static_cast<int>(count) ? -1 : i));
    InitMatrixBlock(matrices_[i]);
  }
  return true;
}

bool Skeleton::Build(std::size_t sourceCount, ResourceLoader::IHierarchyData* const* sources) {
  return BuildInto(sourceCount, sources, true);
}

bool Skeleton::BuildFrom(std::size_t sourceCount, ResourceLoader::IHierarchyData* const* sources) {
  return BuildInto(sourceCount, sources, false);
}

bool Skeleton::BuildInto(std::size_t sourceCount, ResourceLoader::IHierarchyData* const* sources,
                         bool allowArena) {
  Destroy();
  flags_ &= static_cast<std::uint8_t>(~(kFlagAccumulatedScale | kFlagBuilt));
  if (sourceCount != 0 && sources == nullptr) return false;
  std::uint64_t count = 0;
  std::size_t textBytes = 0;
  for (std::size_t s = 0; s < sourceCount; ++s) {
    ResourceLoader::IHierarchyData* source = sources[s];
    if (source == nullptr) return false;
    const std::uint32_t records = source->GetRecordCount();
    count += records;
    for (std::uint32_t r = 0; r < records; ++r) {
      if (!source->Select(static_cast<std::int32_t>(r))) continue;
      textBytes += std::strlen(source->GetName()) + std::strlen(source->GetParentName()) + 2;
    }
  }
  if (count > kMaxJoints) return false;
  if (!Allocate(static_cast<std::uint32_t>(count), textBytes, allowArena)) return false;

  char* text = text_;
  char* const textEnd = text_ + textBytes;
  const auto copyText = [&](const char* from) -> const char* {
    const std::size_t length = std::strlen(from);
    if (text == nullptr || static_cast<std::size_t>(textEnd - text) < length + 1) return "";
    char* at = text;
    std::memcpy(at, from, length + 1);
    text += length + 1;
    return at;
  };

  int j = 0;
  for (std::size_t s = 0; s < sourceCount; ++s) {
    ResourceLoader::IHierarchyData* source = sources[s];
    const int base = j;
    const std::uint32_t records = source->GetRecordCount();
    for (std::uint32_t r = 0; r < records; ++r, ++j) {
      JointTransformBlock& block = transforms_[j];
      if (!source->Select(static_cast<std::int32_t>(r))) {
        new (&joints_[j]) Detail::Joint("", nullptr, &block, &matrices_[j], 0);
        nameIndex_[j] = NameIndexEntry{HashName(""), static_cast<std::uint16_t>(j)};
        continue;
      }
      if (source->IsAccumulatedScale()) flags_ |= kFlagAccumulatedScale;
      std::int32_t parent = source->GetParentIndex();
      if (parent >= -1) parent += base;
      // A parent outside the table would read foreign blocks: such a joint is a root.
      if (parent < -1 || parent >= static_cast<std::int32_t>(count)) parent = -1;
      block.parent = static_cast<std::int16_t>(parent);
      const std::uint32_t word = (source->GetSecondValue() << Detail::Joint::kSecondValueShift) |
                                 (KindOf(source->GetKind()) << Detail::Joint::kKindShift) |
                                 (source->GetUserValue() & Detail::Joint::kUserValueMask);
      const char* name = copyText(source->GetName());
      const char* parentName = source->GetParentName();
      const char* parentCopy = parentName[0] != '\0' ? copyText(parentName) : nullptr;
      new (&joints_[j]) Detail::Joint(name, parentCopy, &block, &matrices_[j], word);
      block.translation =
          Vector{source->GetTranslateX(), source->GetTranslateY(), source->GetTranslateZ(), 1.0f};
      block.scale = Vector{source->GetScaleX(), source->GetScaleY(), source->GetScaleZ(), 1.0f};
      if (source->IsQuaternion() && source->GetQuaternion() != nullptr) {
        float q[4];
        std::memcpy(q, source->GetQuaternion(), sizeof q);
        block.rotation = Vector{q[0], q[1], q[2], q[3]};
      } else {
        block.rotation = EulerToQuaternion(source->GetRotateX(), source->GetRotateY(), source->GetRotateZ());
      }
      block.initialTranslation = block.translation;
      block.initialRotation = block.rotation;
      block.initialScale = block.scale;
      nameIndex_[j] = NameIndexEntry{HashName(name), static_cast<std::uint16_t>(j)};
    }
  }

  for (int i = 0; i < jointCount_; ++i) ResetJoint(transforms_[i]);
  if (jointCount_ > 0 && transforms_[0].parent < 0) UpdateAll();
  for (int i = 0; i < jointCount_; ++i) {
    Matrix skinning;
    matrices_[i].world.InverseAffine(transforms_[i].inverseBind);
    matrices_[i].world.Multiply(skinning, transforms_[i].inverseBind);
    skinning.Transpose(matrices_[i].skinning);
  }
  std::sort(nameIndex_, nameIndex_ + jointCount_,
            [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.hash < b.hash; });
  flags_ |= kFlagBuilt;
  return true;
}

void Skeleton::ResetJoint(JointTransformBlock& block) const {
  block.flags |= JointTransformBlock::kFlagQuaternion;
  block.useStoredMatrix = 0;
  block.translation = block.initialTranslation;
  block.rotation = block.initialRotation;
  block.scale = block.initialScale;
}

int Skeleton::FindJoint(const char* name) const {
  if (name == nullptr || jointCount_ == 0 || nameIndex_ == nullptr) return -1;
  const std::uint16_t h = HashName(name);
  std::uint32_t lo = 0, hi = jointCount_, mid = jointCount_ / 2u;
  while (nameIndex_[mid].hash != h) {
    if (hi - lo <= 1) return -1;
    if (nameIndex_[mid].hash > h) {
      hi = mid;
    } else {
      lo = mid;
    }
    mid = lo + (hi - lo) / 2;
  }
  while (mid > 0 && nameIndex_[mid - 1].hash == h) --mid;
  for (; mid < jointCount_ && nameIndex_[mid].hash == h; ++mid) {
    const int joint = nameIndex_[mid].joint;
    if (std::strcmp(joints_[joint].GetName(), name) == 0) return joint;
  }
  return -1;
}

void Skeleton::LocalMatrix(const JointTransformBlock& block, Matrix& out) const {
  if (block.useStoredMatrix != 0) {
    out = block.storedLocal;
    return;
  }
  if ((block.flags & JointTransformBlock::kFlagQuaternion) != 0) {
    Vector q;
    Quaternion::Multiply(block.orientation, q, block.rotation);
    out.SetRotationQuaternion(q);
  } else {
    out.SetRotation(Vector{block.rotation.x, block.rotation.y, block.rotation.z, 0.0f});
  }
  out.m[3][0] = block.translation.x;
  out.m[3][1] = block.translation.y;
  out.m[3][2] = block.translation.z;
  out.m[3][3] = 1.0f;
}

void Skeleton::UpdateJoint(int index) {
  if (index < 0 || index >= jointCount_) return;
  JointTransformBlock& block = transforms_[index];
  JointMatrixBlock& result = matrices_[index];
  if ((block.flags & JointTransformBlock::kFlagResetPending) != 0) {
    block.translation = block.initialTranslation;
    block.rotation = block.initialRotation;
    block.scale = block.initialScale;
    block.flags |= JointTransformBlock::kFlagQuaternion;
  }
  const int parentIndex = block.parent >= -1 && block.parent < jointCount_ ? block.parent : -1;
  const JointMatrixBlock& p = matrices_[parentIndex];
  Matrix local;
  LocalMatrix(block, local);
  Vector scaled;
  block.scale.Multiply(scaled, p.accumulatedScale);
  if ((flags_ & kFlagAccumulatedScale) == 0) {
    for (int c = 0; c < 4; ++c) {
      local.m[0][c] *= block.scale.x;
      local.m[1][c] *= block.scale.y;
      local.m[2][c] *= block.scale.z;
    }
    Matrix world;
    p.world.Multiply(world, local);
    result.world = world;
    result.accumulatedScale = scaled;
  } else {
    Vector q;
    Quaternion::FromMatrix(q, local);
    Vector worldRotation;
    Quaternion::Multiply(p.worldRotation, worldRotation, q);
    Matrix world;
    world.SetRotationQuaternion(worldRotation);
    const float a[3] = {scaled.x, scaled.y, scaled.z};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) world.m[r][c] *= a[r];
    }
    Vector origin;
    p.world.TransformPoint(origin, Vector{local.m[3][0], local.m[3][1], local.m[3][2], 1.0f});
    world.m[3][0] = origin.x;
    world.m[3][1] = origin.y;
    world.m[3][2] = origin.z;
    world.m[3][3] = 1.0f;
    result.world = world;
    result.accumulatedScale = scaled;
    result.worldRotation = worldRotation;
  }
  Matrix skinning;
  result.world.Multiply(skinning, block.inverseBind);
  skinning.Transpose(result.skinning);
}

void Skeleton::UpdateAll() {
  for (int i = 0; i < jointCount_; ++i) UpdateJoint(i);
}

void Skeleton::ResetAll() {
  for (int i = 0; i < jointCount_; ++i) ResetJoint(transforms_[i]);
}

void Skeleton::ResetUnlocked() {
  for (int i = 0; i < jointCount_; ++i) {
    if ((transforms_[i].flags & JointTransformBlock::kFlagLocked) == 0) ResetJoint(transforms_[i]);
  }
}

int Skeleton::GetDepth(int index) const {
  if (index < 0 || index >= jointCount_) return 0;
  int depth = 0;
  // Bounded by the joint count, so a parent cycle in bad data cannot hang.
  for (int p = transforms_[index].parent; p >= 0 && p < jointCount_ && depth < jointCount_;
       p = transforms_[p].parent) {
    ++depth;
  }
  return depth;
}

std::vector<int> Skeleton::GetSubtree(int index) const {
  std::vector<int> out;
  if (index < 0 || index >= jointCount_) return out;
  for (int j = 0; j < jointCount_; ++j) {
    int steps = 0;
    for (int p = j; p >= 0 && p < jointCount_ && steps <= jointCount_; p = transforms_[p].parent, ++steps) {
      if (p == index) {
        out.push_back(j);
        break;
      }
    }
  }
  return out;
}

bool Skeleton::CopyFrom(const Skeleton& other) {
  if (other.jointCount_ != jointCount_ || transforms_ == nullptr || other.transforms_ == nullptr)
    return false;
  const std::uint32_t blocks = GetBlockCapacity() + 1;
  std::memcpy(static_cast<void*>(transforms_ - 1), other.transforms_ - 1,
              sizeof(JointTransformBlock) * blocks);
  std::memcpy(static_cast<void*>(matrices_ - 1), other.matrices_ - 1, sizeof(JointMatrixBlock) * blocks);
  if (jointCount_ > 0) std::memcpy(nameIndex_, other.nameIndex_, sizeof(NameIndexEntry) * jointCount_);
  for (int i = 0; i < jointCount_; ++i) {
    // Words and attribute sources come over; names and blocks stay this skeleton's own.
    joints_[i].word_ = other.joints_[i].word_;
    joints_[i].source_ = other.joints_[i].source_;
  }
  const std::uint8_t taken = kFlagAccumulatedScale | kFlagBuilt;
  flags_ = static_cast<std::uint8_t>((flags_ & ~taken) | (other.flags_ & taken));
  base_ = other.base_;
  return true;
}

void Skeleton::Destroy() {
  for (int i = 0; i < jointCount_; ++i) joints_[i].~Joint();
  if ((flags_ & kFlagOwnsMemory) != 0 && !inArena_) {
    if (transforms_ != nullptr) Memory::FreeEngineBlock(transforms_ - 1);
    if (matrices_ != nullptr) Memory::FreeEngineBlock(matrices_ - 1);
    Memory::FreeEngineBlock(joints_);
    Memory::FreeEngineBlock(nameIndex_);
    Memory::FreeEngineBlock(text_);
  }
  transforms_ = nullptr;
  matrices_ = nullptr;
  joints_ = nullptr;
  nameIndex_ = nullptr;
  text_ = nullptr;
  jointCount_ = 0;
  inArena_ = false;
  flags_ = 0;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
