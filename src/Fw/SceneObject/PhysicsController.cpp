#include "src/Fw/SceneObject/PhysicsController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

namespace {

constexpr std::uint32_t kPositionBytes = 3 * sizeof(float);
constexpr std::uint32_t kPackedBytes = 3;

PhysicsResourceNode* AsPhysics(ResourceNode* node) {
  return node != nullptr && Dw::SceneGraph::IsKindOf(node, PhysicsResourceNode::kType)
             ? static_cast<PhysicsResourceNode*>(node)
             : nullptr;
}

// A field of `bytes` bytes at `offset` inside a vertex of the stream; false
// when the stream has none or it would reach past the vertex.
bool HasField(const VertexStreamView& view, std::int32_t offset, std::uint32_t bytes) {
  return offset >= 0 && static_cast<std::uint32_t>(offset) <= view.stride &&
         bytes <= view.stride - static_cast<std::uint32_t>(offset);
}

float Unpack(std::uint8_t b) {
  return (static_cast<float>(b) - PhysicsController::MeshProxy::kNormalBias) /
         PhysicsController::MeshProxy::kNormalScale;
}

std::uint8_t Pack(float v) {
  const float q = std::nearbyint(PhysicsController::MeshProxy::kNormalScale * v) +
                  PhysicsController::MeshProxy::kNormalBias;
  return static_cast<std::uint8_t>(std::clamp(q, 0.0f, 255.0f));
}

// The locked streams of one mesh, unlocked when it goes.
class LockedMesh {
 public:
  LockedMesh(IPhysicsModel* model, std::int32_t mesh, bool write) : model_(model), mesh_(mesh) {
    count_ = std::clamp(model->GetStreamCount(mesh), 0, PhysicsController::MeshProxy::kMaxStreams);
    for (std::int32_t s = 0; s < count_; ++s)
      locked_[s] = model->LockStream(mesh, s, write, views_[s]) && views_[s].base != nullptr;
  }
  ~LockedMesh() {
    for (std::int32_t s = 0; s < count_; ++s)
      if (locked_[s]) model_->UnlockStream(mesh_, s);
  }
  LockedMesh(const LockedMesh&) = delete;
  LockedMesh& operator=(const LockedMesh&) = delete;

  // The vertex's bytes; null for a stream or vertex index the mesh does not
  // have (the indices come from physics data files).
  std::uint8_t* Vertex(std::int32_t stream, std::int32_t vertex, const VertexStreamView** view) const {
    if (stream < 0 || stream >= count_ || !locked_[stream]) return nullptr;
    const VertexStreamView& v = views_[stream];
    if (vertex < 0 || static_cast<std::uint32_t>(vertex) >= v.vertexCount) return nullptr;
    *view = &v;
    return v.base + static_cast<std::size_t>(vertex) * v.stride;
  }

 private:
  IPhysicsModel* model_;
  std::int32_t mesh_;
  std::int32_t count_ = 0;
  VertexStreamView views_[PhysicsController::MeshProxy::kMaxStreams];
  bool locked_[PhysicsController::MeshProxy::kMaxStreams] = {};
};

Math::Vector ReadPacked(const std::uint8_t* vertex, const VertexStreamView& view, std::int32_t offset,
                        const Math::Vector& absent) {
  if (!HasField(view, offset, kPackedBytes)) return absent;
  const std::uint8_t* p = vertex + offset;
  return Math::Vector{Unpack(p[0]), Unpack(p[1]), Unpack(p[2]), 0.0f};
}

void WritePacked(std::uint8_t* vertex, const VertexStreamView& view, std::int32_t offset,
                 const Math::Vector& v) {
  if (!HasField(view, offset, kPackedBytes)) return;
  std::uint8_t* p = vertex + offset;
  p[0] = Pack(v.x);
  p[1] = Pack(v.y);
  p[2] = Pack(v.z);
}

}  // namespace

// ---------------------------------------------------------------- joints

PhysicsController::JointProxy::JointProxy(IPhysicsModel* model, ModelObject* object)
    : UlkaJointObjectProxy<IPhysicsSkeleton>(model != nullptr ? model->GetSkeleton() : nullptr),
      model_(model),
      object_(object) {}

void PhysicsController::JointProxy::GetWorldMatrix(Math::Matrix& out, std::int32_t index) {
  if (index < 0) {
    if (object_ != nullptr) {
      out = object_->GetWorldMatrix();
    } else {
      out.SetIdentity();
    }
    return;
  }
  UlkaJointObjectProxy<IPhysicsSkeleton>::GetWorldMatrix(out, index);
}

void PhysicsController::JointProxy::GetBounds(BoundingBox& out) const {
  if (model_ != nullptr && model_->GetBounds(out)) return;
  out.min = Math::Vector{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
  out.max = Math::Vector{-FLT_MAX, -FLT_MAX, -FLT_MAX, -1.0f};
}

void PhysicsController::JointProxy::SetBounds(const BoundingBox& box) {
  if (model_ != nullptr) model_->SetBounds(box);
}

// ---------------------------------------------------------------- meshes

std::int32_t PhysicsController::MeshProxy::FindMesh(const char* name) const {
  if (model_ == nullptr || name == nullptr) return -1;
  for (std::int32_t i = 0; i < model_->GetMeshCount(); ++i) {
    const char* mesh = model_->GetMeshName(i);
    if (mesh != nullptr && std::strcmp(mesh, name) == 0) return i;
  }
  return -1;
}

void PhysicsController::MeshProxy::SetMeshDeformable(bool enable, std::int32_t mesh) {
  if (model_ != nullptr && mesh < model_->GetMeshCount()) model_->SetMeshDeformable(enable, mesh);
}

bool PhysicsController::MeshProxy::ReadVertices(Math::Vector* positions, Math::Vector* normals,
                                                Math::Vector* tangents, std::int32_t mesh,
                                                const std::int32_t* streamIndices,
                                                const std::int32_t* vertexIndices, std::int32_t count) {
  if (model_ == nullptr || mesh < 0 || mesh >= model_->GetMeshCount() || count <= 0 ||
      streamIndices == nullptr || vertexIndices == nullptr)
    return false;
  LockedMesh locked(model_, mesh, false);
  for (std::int32_t i = 0; i < count; ++i) {
    const VertexStreamView* view = nullptr;
    const std::uint8_t* vertex = locked.Vertex(streamIndices[i], vertexIndices[i], &view);
    if (vertex == nullptr) continue;
    if (positions != nullptr) {
      Math::Vector p{0.0f, 0.0f, 0.0f, 1.0f};
      if (HasField(*view, view->positionOffset, kPositionBytes)) {
        std::memcpy(&p.x, vertex + view->positionOffset, kPositionBytes);
        p.w = 1.0f;
      }
      positions[i] = p;
    }
    if (normals != nullptr)
      normals[i] = ReadPacked(vertex, *view, view->normalOffset, Math::Vector{1.0f, 0.0f, 0.0f, 0.0f});
    if (tangents != nullptr)
      tangents[i] = ReadPacked(vertex, *view, view->tangentOffset, Math::Vector{0.0f, 0.0f, 1.0f, 0.0f});
  }
  return true;
}

bool PhysicsController::MeshProxy::WriteVertices(const Math::Vector* positions, const Math::Vector* normals,
                                                 const Math::Vector* tangents, std::int32_t mesh,
                                                 const std::int32_t* streamIndices,
                                                 const std::int32_t* vertexIndices, std::int32_t count,
                                                 std::int32_t passes) {
  if (model_ == nullptr || mesh < 0 || mesh >= model_->GetMeshCount() || count <= 0 ||
      streamIndices == nullptr || vertexIndices == nullptr)
    return false;
  LockedMesh locked(model_, mesh, true);
  for (std::int32_t pass = 0; pass < passes; ++pass) {
    for (std::int32_t i = 0; i < count; ++i) {
      const std::size_t k =
          static_cast<std::size_t>(pass) * static_cast<std::size_t>(count) + static_cast<std::size_t>(i);
      const VertexStreamView* view = nullptr;
      std::uint8_t* vertex = locked.Vertex(streamIndices[k], vertexIndices[k], &view);
      if (vertex == nullptr) continue;
      if (positions != nullptr && HasField(*view, view->positionOffset, kPositionBytes))
        std::memcpy(vertex + view->positionOffset, &positions[i].x, kPositionBytes);
      if (pass != 0) continue;
      if (normals != nullptr) WritePacked(vertex, *view, view->normalOffset, normals[i]);
      if (tangents != nullptr) WritePacked(vertex, *view, view->tangentOffset, tangents[i]);
    }
  }
  return true;
}

// ---------------------------------------------------------------- controller

PhysicsController::PhysicsController(ModelObject* model, IPhysicsModel* physicsModel,
                                     std::unique_ptr<IPhysicsInstance> instance)
    : model_(model), physicsModel_(physicsModel), instance_(std::move(instance)) {
  if (instance_) instance_->SetOwner(this);
}

PhysicsController::~PhysicsController() {
  Release();
  instance_.reset();
}

bool PhysicsController::HasPhysicsData(ResourceNode* node) {
  return node != nullptr && node->FindByType(PhysicsResourceNode::kTypeCode, true) != nullptr;
}

std::size_t PhysicsController::MeasureTree(ResourceNode* node) const {
  std::size_t total = 0;
  if (PhysicsResourceNode* physics = AsPhysics(node)) {
    std::vector<std::uint32_t> kinds;
    if (instance_->GetEntryKinds(physics->GetData(), physics->GetSize(), kinds))
      for (std::uint32_t kind : kinds) total += SetupArena::Round(instance_->GetEntryWorkSize(kind));
  }
  for (auto* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    total += MeasureTree(static_cast<ResourceNode*>(child));
  return total;
}

std::size_t PhysicsController::MeasureArena(ResourceNode* node) const {
  // The proxies are measured by their own size: they hold pointers, so a
  // size fixed for 32-bit builds would be too small here.
  std::size_t total = 0;
  if (joints_ == nullptr) total += SetupArena::Round(sizeof(JointProxy));
  if (meshes_ == nullptr) total += SetupArena::Round(sizeof(MeshProxy));
  if (node != nullptr && instance_) total += MeasureTree(node);
  return total;
}

void PhysicsController::MakeProxies(SetupArena& arena) {
  if (joints_ == nullptr) {
    void* place = arena.IsServing() ? arena.Allocate(sizeof(JointProxy)) : nullptr;
    if (place != nullptr) {
      joints_ = new (place) JointProxy(physicsModel_, model_);
      joints_->MarkArenaPlaced();
    } else {
      joints_ = new (kArenaCategory) JointProxy(physicsModel_, model_);
    }
    if (joints_ != nullptr) instance_->SetJointProxy(joints_);
  }
  if (meshes_ == nullptr) {
    void* place = arena.IsServing() ? arena.Allocate(sizeof(MeshProxy)) : nullptr;
    if (place != nullptr) {
      meshes_ = new (place) MeshProxy(physicsModel_);
      meshes_->MarkArenaPlaced();
    } else {
      meshes_ = new (kArenaCategory) MeshProxy(physicsModel_);
    }
    if (meshes_ != nullptr) instance_->SetMeshProxy(meshes_);
  }
}

void PhysicsController::SetupTree(ResourceNode* node, SetupArena& arena) {
  MakeProxies(arena);
  if (PhysicsResourceNode* physics = AsPhysics(node)) {
    instance_->AddEntries(physics->GetData(), physics->GetSize(), static_cast<ICompactionMemory*>(physics),
                          arena);
  }
  for (auto* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    SetupTree(static_cast<ResourceNode*>(child), arena);
}

bool PhysicsController::Setup(ResourceNode* node, SetupArena* arena) {
  if (!instance_ || node == nullptr) return false;
  if (arena != nullptr) {
    SetupTree(node, *arena);
    return true;
  }
  const std::size_t total = MeasureArena(node);
  SetupArena own;
  if (total > 0) {
    void* block = Memory::AllocateFromCurrentSpace(
        total, Memory::AllocationTag{static_cast<std::uint32_t>(SetupArena::kAlignment), kArenaCategory});
    if (block == nullptr) return false;
    if (arenaBlock_ != nullptr) {
      // A second setup keeps the first block alive: its proxies live there.
      // The new block only serves this setup's entries, so both are kept.
      extraBlocks_.push_back(block);
    } else {
      arenaBlock_ = block;
    }
    arenaSize_ += total;
    own = SetupArena(block, total);
  }
  SetupTree(node, own);
  return true;
}

void PhysicsController::FreeArena() {
  if (arenaBlock_ != nullptr) Memory::FreeEngineBlock(arenaBlock_);
  arenaBlock_ = nullptr;
  for (void* block : extraBlocks_) Memory::FreeEngineBlock(block);
  extraBlocks_.clear();
  arenaSize_ = 0;
}

void PhysicsController::Release() {
  if (instance_) {
    // Entries the world steps itself must leave its list before they go, or
    // the world would step freed entries.
    if (worldEntries_ != nullptr) {
      for (std::int32_t i = instance_->GetEntryCount() - 1; i >= 0; --i)
        if (instance_->GetEntryKind(i) == IPhysicsInstance::kWorldEntry)
          worldEntries_->RemoveEntry(instance_.get(), i);
    }
    instance_->ReleaseEntries();
    instance_->SetJointProxy(nullptr);
    instance_->SetMeshProxy(nullptr);
  }
  if (joints_ != nullptr) {
    if (joints_->IsArenaPlaced()) {
      joints_->~JointProxy();
    } else {
      delete joints_;
    }
    joints_ = nullptr;
  }
  if (meshes_ != nullptr) {
    if (meshes_->IsArenaPlaced()) {
      meshes_->~MeshProxy();
    } else {
      delete meshes_;
    }
    meshes_ = nullptr;
  }
  FreeArena();
}

std::int32_t PhysicsController::FindEntry(const char* name) const {
  return instance_ && name != nullptr ? instance_->FindEntry(name) : -1;
}

std::int32_t PhysicsController::GetEntryCount() const {
  return instance_ ? instance_->GetEntryCount() : 0;
}

const char* PhysicsController::GetEntryName(std::int32_t index) const {
  return instance_ && index >= 0 && index < GetEntryCount() ? instance_->GetEntryName(index) : nullptr;
}

void PhysicsController::FadeInEntry(std::int32_t index, std::int64_t ticks) {
  if (instance_ && index >= 0 && index < GetEntryCount())
    instance_->FadeIn(index, Common::FrameTicks(ticks).GetSecondsFloat(), IPhysicsInstance::kLinearCurve);
}

void PhysicsController::FadeOutEntry(std::int32_t index, std::int64_t ticks) {
  if (instance_ && index >= 0 && index < GetEntryCount())
    instance_->FadeOut(index, Common::FrameTicks(ticks).GetSecondsFloat(), IPhysicsInstance::kLinearCurve);
}

void PhysicsController::SetChainParameter(float value) {
  if (instance_) instance_->SetChainParameter(value);
}

Actor* PhysicsController::GetModelActor() const {
  return model_ != nullptr ? model_->GetActor() : nullptr;
}

void PhysicsController::SetInstanceScale(float s) {
  if (instance_) instance_->SetScale(s);
}

float PhysicsController::GetInstanceScale() const {
  return instance_ ? instance_->GetScale() : 1.0f;
}

void PhysicsController::SetInstanceUserWords(std::uint32_t a, std::uint32_t b) {
  if (instance_) instance_->SetUserWords(a, b);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
