#include "src/Dw/Renderer/Drawing/MatrixCollector.h"

#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Core/FixedPool.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/SceneGraph/Skeleton.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
using SceneGraph::JointMatrixBlock;

constexpr std::uint32_t kNameOffsetBytes = 2;

}  // namespace

void SetSkinningEnabled(bool enabled) {
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  if (cache == nullptr) return;
  const float value[4] = {enabled ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  cache->SetVertexShaderConstantF(VertexRegister::kSkinning, value, 1);
  const D3D::BOOL flag = enabled ? 1 : 0;
  cache->SetVertexShaderConstantB(VertexBool::kSkinning, &flag, 1);
}

const char* GetBoneName(const Mesh& mesh, std::size_t bone) {
  if (bone >= mesh.envelopes.size()) return nullptr;
  const Mesh::Record& r = mesh.envelopes[bone];
  if (r.data == nullptr || r.size < kNameOffsetBytes) return nullptr;
  const std::uint32_t at = LoadBigEndian16(r.data);
  if (at >= r.size || std::memchr(r.data + at, 0, r.size - at) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(r.data + at);
}

MatrixCollector::~MatrixCollector() {
  FreeArrays();
}

void MatrixCollector::FreeArrays() {
  if (ownsArrays_) {
    DwFree(boneBlocks_);
    DwFree(boneJoints_);
  }
  boneBlocks_ = nullptr;
  boneJoints_ = nullptr;
}

void MatrixCollector::Initialize(const Mesh& mesh, const SceneGraph::Skeleton* skeleton) {
  FreeArrays();
  root_ = nullptr;
  boneCount_ = 0;
  skeleton_ = nullptr;
  ownsArrays_ = true;
  const std::size_t n = mesh.envelopes.size();
  if (n == 0) return;
  void* blocks = FixedPool::Allocate(n * sizeof(*boneBlocks_));
  void* joints = blocks != nullptr ? FixedPool::Allocate(n * sizeof(*boneJoints_)) : nullptr;
  if (blocks != nullptr && joints != nullptr) {
    ownsArrays_ = false;
  } else {
    blocks = DwAllocate(n * sizeof(*boneBlocks_), nullptr);
    joints = DwAllocate(n * sizeof(*boneJoints_), nullptr);
    if (blocks == nullptr || joints == nullptr) {
      DwFree(blocks);
      DwFree(joints);
      return;
    }
  }
  boneBlocks_ = static_cast<const JointMatrixBlock**>(blocks);
  boneJoints_ = static_cast<std::int16_t*>(joints);
  boneCount_ = static_cast<std::int32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    boneBlocks_[i] = nullptr;
    boneJoints_[i] = -1;
  }
  skeleton_ = skeleton;
  if (skeleton == nullptr) return;
  if (skeleton->GetJointCount() > 0) root_ = skeleton->GetMatrixBlock(0);
  for (std::size_t i = 0; i < n; ++i) {
    const char* name = GetBoneName(mesh, i);
    if (name == nullptr) continue;
    const int joint = skeleton->FindJoint(name);
    if (joint < 0) continue;
    boneBlocks_[i] = skeleton->GetMatrixBlock(joint);
    boneJoints_[i] = static_cast<std::int16_t>(joint);
  }
}

bool MatrixCollector::Upload() const {
  if (!FitsPalette()) return false;
  SetSkinningEnabled(true);
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  if (cache == nullptr) return true;
  for (std::int32_t i = 0; i < boneCount_; ++i) {
    if (boneBlocks_[i] == nullptr) continue;
    cache->SetVertexShaderConstantF(
        VertexRegister::kBonePalette + VertexRegister::kRegistersPerBone * static_cast<std::uint32_t>(i),
        &boneBlocks_[i]->skinning.m[0][0], VertexRegister::kRegistersPerBone);
  }
  return true;
}

std::int16_t MatrixCollector::GetBoneJoint(std::int32_t bone) const {
  return bone >= 0 && bone < boneCount_ ? boneJoints_[bone] : std::int16_t{-1};
}

const SceneGraph::JointMatrixBlock* MatrixCollector::GetBoneBlock(std::int32_t bone) const {
  return bone >= 0 && bone < boneCount_ ? boneBlocks_[bone] : nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
