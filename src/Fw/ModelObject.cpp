#include "src/Fw/ModelObject.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Fw/Actor.h"
#include "src/Fw/FrameTaskPriority.h"
#include "src/Fw/ModelObjectContainer.h"
#include "src/Fw/MotionController.h"
#include "src/Fw/ReferenceResource.h"
#include "src/Fw/SceneObjectInterfaces.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

using Framework::BindFrameTask;
using Framework::FrameTaskPriority;

namespace {

enum TaskIndex : std::size_t {
  kRootMoveTask,
  kSkinningWaitTask,
  kUpdateMatrixTask,
  kUpdateMatrixWaitTask,
  kPhysicsTask,
  kPhysicsWaitTask
};
constexpr std::size_t kAlwaysLinked = 4;
constexpr std::uint32_t kBlockAlignment = 16;

bool IsFinite(float value) {
  return value > -ModelObject::kMaxFinite && value < ModelObject::kMaxFinite;
}

bool IsRotationInRange(const Math::Vector& v) {
  auto in = [](float a) { return a > -ModelObject::kRotationLimit && a < ModelObject::kRotationLimit; };
  return in(v.x) && in(v.y) && in(v.z);
}

bool PhysicsStepping(IWorld* world) {
  IPhysicsScene* scene = world != nullptr ? world->GetPhysicsScene() : nullptr;
  return scene != nullptr && (scene->GetFlagWord() & IPhysicsScene::kSteppingEnabled) != 0;
}

// Finds referenced resources for the renderer: the actor's own references
// first, then the world's resource scene graph (a hit there is kept).
class RSGAdapter : public IReferenceSolver {
 public:
  RSGAdapter(IReferenceResource* references, IResourceSceneGraph* graph)
      : references_(references), graph_(graph) {}
  ResourceNode* Solve(const std::uint8_t* id, std::uint32_t type, const std::uint8_t* parentId,
                      std::uint32_t parentType) override {
    ResourceUid uid;
    std::memcpy(uid.bytes, id, ResourceUid::kSize);
    if (references_ != nullptr) {
      if (ResourceNode* found = references_->Find(type, uid); found != nullptr) return found;
    }
    if (graph_ == nullptr) return nullptr;
    ResourceUid parent;
    if (parentId != nullptr) std::memcpy(parent.bytes, parentId, ResourceUid::kSize);
    ResourceNode* found = nullptr;
    if (!parent.IsNull()) {
      ResourceNode* parentNode = graph_->FindResource(parent, parentType);
      if (parentNode != nullptr) found = graph_->FindChildResource(uid, type, parentNode);
    } else {
      found = graph_->FindResource(uid, type);
    }
    if (found != nullptr && references_ != nullptr) references_->Insert(found, 0);
    return found;
  }

 private:
  IReferenceResource* references_;
  IResourceSceneGraph* graph_;
};

}  // namespace

ModelObject::ModelObject(Actor* actor, ModelObjectContainer* container)
    : actor_(actor), container_(container) {
  world_.SetIdentity();
  if (container_ != nullptr) container_->AddModelObject(this);
  BindFrameTask<&ModelObject::RunRootMove>(tasks_[kRootMoveTask], this, FrameTaskPriority::UPDATE_ROOT_MOVE);
  BindFrameTask<&ModelObject::RunWaitSkinning>(tasks_[kSkinningWaitTask], this,
                                               FrameTaskPriority::UPDATE_MODEL_SKINNING_WAIT);
  BindFrameTask<&ModelObject::RunUpdateMatrix>(tasks_[kUpdateMatrixTask], this,
                                               FrameTaskPriority::UPDATE_MODEL_UPDATE_MATRIX);
  BindFrameTask<&ModelObject::RunWaitUpdateMatrix>(tasks_[kUpdateMatrixWaitTask], this,
                                                   FrameTaskPriority::UPDATE_MODEL_UPDATE_MATRIX_WAIT);
  BindFrameTask<&ModelObject::RunPhysicsStep>(tasks_[kPhysicsTask], this,
                                              FrameTaskPriority::UPDATE_MODEL_PHYSICS);
  BindFrameTask<&ModelObject::RunPhysicsWait>(tasks_[kPhysicsWaitTask], this,
                                              FrameTaskPriority::UPDATE_MODEL_PHYSICS_WAIT);
  physicsTasks_ = PhysicsStepping(GetWorld());
  const std::size_t linked = physicsTasks_ ? kTaskCount : kAlwaysLinked;
  for (std::size_t i = 0; i < linked; ++i) tasks_[i].Link();
}

ModelObject::~ModelObject() {
  for (Common::FrameTask& task : tasks_) task.Unlink();
  delete motion_;
  motion_ = nullptr;
  ReleaseModel();
  FreeFixedBlock();
  if (container_ != nullptr) container_->RemoveModelObject(this);
  DropNode();
}

IWorld* ModelObject::GetWorld() const {
  return container_ != nullptr ? container_->GetWorld() : nullptr;
}

void ModelObject::FreeFixedBlock() {
  Memory::FreeEngineBlock(fixedBlock_);
  fixedBlock_ = nullptr;
}

void ModelObject::DropNode() {
  if (node_ == nullptr) return;
  IModelNode* node = node_;
  node_ = nullptr;
  node->Release();
}

bool ModelObject::CreateModel(ResourceNode* const* nodes, std::int32_t count, bool composite,
                              std::uint32_t drawMask, bool showAtOnce) {
  IModelInstanceCreator* creator = container_ != nullptr ? container_->GetInstanceCreator() : nullptr;
  if (creator == nullptr) return false;
  // A model built before still lives in the previous fixed block: let it go
  // first, then the block, so that a rebuild neither leaks the old block nor
  // leaves the old node in freed memory.
  if (node_ != nullptr) ReleaseModel();
  FreeFixedBlock();

  IWorld* world = GetWorld();
  RSGAdapter solver(actor_ != nullptr ? actor_->GetReferenceResource() : nullptr,
                    world != nullptr ? world->GetResourceSceneGraph() : nullptr);
  bool built = false;
  const std::size_t partSize = creator->GetPartSize(nodes, count);
  const std::size_t workingSize = creator->GetWorkingSize(nodes, count);
  fixedBlock_ = Memory::AllocateFromCurrentSpace(partSize, {kBlockAlignment, kFixedMemoryCategory});
  void* working = Memory::AllocateFromCurrentSpace(workingSize, {kBlockAlignment, kWorkingCategory});
  if (fixedBlock_ != nullptr && working != nullptr) {
    Memory::FreeEngineBlock(working);
    working = nullptr;
    creator->SetNodeBlock(fixedBlock_, partSize);
    IModelNode* node =
        creator->Build(nodes, count, composite, actor_ != nullptr ? actor_->GetName() : "", &solver);
    creator->SetNodeBlock(nullptr, 0);
    if (node != nullptr) {
      node->AddRef();
      node_ = node;
      state_ |= kNodeBuiltHere;
      if (node->IsEmpty()) node->SetVisible(false);
      state_ |= kTransformChanged | kVisibilityApplied;
      if (!showAtOnce) {
        SetVisible(false);
        state_ &= static_cast<std::uint8_t>(~kVisibilityApplied);
      }
      SetVisible(true);
      if (actor_ != nullptr) {
        node->SetOwnerActor(actor_);
        actor_->OnModelNodeCreated(node);
      }
      node->SetDrawMask(drawMask);
      if (IDrawManager* draw = container_->GetDrawManager(); draw != nullptr) draw->RegisterNode(node);
      SetDrawEnv(drawEnv_);
      built = true;
    }
  } else {
    Memory::FreeEngineBlock(working);
    FreeFixedBlock();
  }
  creator->Finish(nodes, count, &solver);
  return built;
}

bool ModelObject::CreateModelFromResources(ResourceNode* node, bool composite, std::uint32_t drawMask,
                                           bool showAtOnce) {
  if (node != nullptr) return CreateModel(&node, 1, composite, drawMask, showAtOnce);
  IReferenceResource* references = actor_ != nullptr ? actor_->GetReferenceResource() : nullptr;
  if (references == nullptr || references->GetCount() == 0) return false;
  std::vector<ResourceNode*> nodes;
  for (std::int32_t i = 0; i < references->GetCount(); ++i) nodes.push_back(references->GetAt(i));
  return CreateModel(nodes.data(), static_cast<std::int32_t>(nodes.size()), composite, drawMask, showAtOnce);
}

void ModelObject::ReleaseModel() {
  if (actor_ != nullptr) actor_->RemoveAllEffects();
  if (node_ == nullptr) return;
  if (container_ != nullptr && container_->GetDrawManager() != nullptr)
    container_->GetDrawManager()->UnregisterNode(node_);
  state_ &= static_cast<std::uint8_t>(~kNodeBuiltHere);
  DropNode();
}

void ModelObject::Update() {
  if (node_ == nullptr || (state_ & kTransformChanged) == 0) return;
  Math::Matrix m = GetWorldMatrix();
  if ((state_ & kMatrixGiven) != 0) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) m.m[r][c] *= uniformScale_;
  }
  node_->SetWorldMatrix(m);
  state_ &= static_cast<std::uint8_t>(~kTransformChanged);
}

void ModelObject::UpdateMatrix() {
  ApplyMatrixUpdate();
}

void ModelObject::ApplyMatrixUpdate() {
  if ((state_ & kVisibilityApplied) == 0) {
    state_ |= kVisibilityApplied;
    SetVisible((state_ & kVisibleRequested) != 0);
  }
}

void ModelObject::RootMove(std::int64_t* ticks) {
  if (motion_ != nullptr && node_ != nullptr) motion_->RootMove(ticks);
}

MotionController* ModelObject::CreateMotionController(IMotionSkeleton* skeleton) {
  if (motion_ == nullptr) {
    motion_ = new (MotionController::kCategory) MotionController(this, skeleton);
    if (motion_ != nullptr) motion_->RelinkTasks(shift_);
  }
  return motion_;
}

void ModelObject::PhysicsStep(std::int64_t* ticks) {
  if ((state_ & kUpdateEnabled) == 0 || (options_ & kPhysicsStep) == 0 || actor_ == nullptr) return;
  const std::int64_t t = ticks != nullptr ? *ticks : 0;
  actor_->OnPrePhysics(t);
  actor_->OnPostPhysics(t);
}

void ModelObject::PhysicsWait(std::int64_t* ticks) {
  if ((state_ & kUpdateEnabled) == 0 || (options_ & kPhysicsWait) == 0 || actor_ == nullptr) return;
  actor_->OnPhysicsWait(ticks != nullptr ? *ticks : 0);
}

void ModelObject::SetStateBit(std::uint8_t bit, bool on) {
  state_ = on ? static_cast<std::uint8_t>(state_ | bit) : static_cast<std::uint8_t>(state_ & ~bit);
}

void ModelObject::MarkChanged() {
  state_ |= kTransformChanged;
  SetStateBit(kMatrixValid, (state_ & kMatrixGiven) != 0);
}

void ModelObject::StorePosition(const Math::Vector& v, bool checked, bool mirrorMatrix) {
  position_ = v;
  if (checked && !(IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z))) position_ = {0.0f, 0.0f, 0.0f, 1.0f};
  MarkChanged();
  if (mirrorMatrix && (state_ & kMatrixGiven) != 0) {
    world_.m[3][0] = position_.x;
    world_.m[3][1] = position_.y;
    world_.m[3][2] = position_.z;
    world_.m[3][3] = position_.w;
  }
}

void ModelObject::SetRotation(const Math::Vector& angles) {
  rotation_ = IsRotationInRange(angles) ? angles : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
  MarkChanged();
}

void ModelObject::SetRotationUnchecked(const Math::Vector& angles) {
  rotation_ = angles;
  MarkChanged();
}

void ModelObject::SetScale(const Math::Vector& scale) {
  scale_ = scale;
  MarkChanged();
}

void ModelObject::SetUniformScale(float value) {
  uniformScale_ = value;
  MarkChanged();
}

const Math::Matrix& ModelObject::GetWorldMatrix() {
  if ((state_ & kMatrixValid) != 0) return world_;
  const float s[3] = {axisSigns_.x * scale_.x * uniformScale_, axisSigns_.y * scale_.y * uniformScale_,
                      axisSigns_.z * scale_.z * uniformScale_};
  Math::Matrix r;
  r.SetRotation(rotation_);
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 4; ++c) world_.m[row][c] = r.m[row][c] * s[row];
  world_.m[3][0] = position_.x;
  world_.m[3][1] = position_.y;
  world_.m[3][2] = position_.z;
  world_.m[3][3] = 1.0f;
  state_ |= kMatrixValid;
  return world_;
}

void ModelObject::SetWorldMatrix(const Math::Matrix& matrix) {
  world_ = matrix;
  state_ |= kMatrixGiven | kTransformChanged | kMatrixValid;
  const float check[6] = {matrix.m[0][0], matrix.m[1][1], matrix.m[2][2],
                          matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
  for (float v : check) {
    if (!IsFinite(v)) {
      world_.SetIdentity();
      break;
    }
  }
}

void ModelObject::SetVisible(bool visible) {
  const bool applied = (state_ & kVisibilityApplied) != 0;
  SetStateBit(kVisibleRequested, visible);
  if (applied && node_ != nullptr) node_->SetVisible(visible && !node_->IsEmpty());
}

void ModelObject::SetAxisFlip(std::int32_t axis, bool flip) {
  float* signs[3] = {&axisSigns_.x, &axisSigns_.y, &axisSigns_.z};
  if (axis < 0 || axis > 2) return;
  *signs[axis] = flip ? -1.0f : 1.0f;
  state_ &= static_cast<std::uint8_t>(~kMatrixValid);
}

bool ModelObject::IsAxisFlipped(std::int32_t axis) const {
  const float signs[3] = {axisSigns_.x, axisSigns_.y, axisSigns_.z};
  return axis >= 0 && axis <= 2 && signs[axis] < 0.0f;
}

void ModelObject::SetDrawEnv(std::uintptr_t value) {
  drawEnv_ = value;
  if (node_ != nullptr) node_->SetDrawEnvWord(value);
}

void ModelObject::SetParentNode(IModelNode* node) {
  if (node_ != nullptr) node_->SetParentNode(node);
}

std::int32_t ModelObject::FindJoint(const char* name) const {
  return node_ != nullptr ? node_->FindJoint(name, true) : -1;
}

std::int32_t ModelObject::FindJointExact(const char* name) const {
  return node_ != nullptr ? node_->FindJoint(name, false) : -1;
}

void ModelObject::GetJointWorldMatrix(Math::Matrix& out, std::int32_t joint) const {
  if (node_ != nullptr)
    node_->GetJointWorldMatrix(out, joint);
  else
    out.SetIdentity();
}

void ModelObject::GetJointBindMatrix(Math::Matrix& out, std::int32_t joint) const {
  if (node_ != nullptr)
    node_->GetJointBindMatrix(out, joint);
  else
    out.SetIdentity();
}

void ModelObject::GetJointMatrix(Math::Matrix& out, std::int32_t joint) const {
  if (node_ != nullptr)
    node_->GetJointMatrix(out, joint);
  else
    out = world_;
}

void ModelObject::SetJointMatrixRelative(std::int32_t joint, const Math::Matrix& matrix) {
  if (node_ != nullptr) node_->SetJointMatrix(joint, matrix, true);
}

void ModelObject::SetJointMatrix(std::int32_t joint, const Math::Matrix& matrix) {
  if (node_ != nullptr) node_->SetJointMatrix(joint, matrix, false);
}

std::int32_t ModelObject::GetJointCount() const {
  return node_ != nullptr ? node_->GetJointCount() : 0;
}

void ModelObject::SetUpdateLevel(std::int32_t shift) {
  static constexpr std::int32_t kBase[kTaskCount] = {
      FrameTaskPriority::UPDATE_ROOT_MOVE,           FrameTaskPriority::UPDATE_MODEL_SKINNING_WAIT,
      FrameTaskPriority::UPDATE_MODEL_UPDATE_MATRIX, FrameTaskPriority::UPDATE_MODEL_UPDATE_MATRIX_WAIT,
      FrameTaskPriority::UPDATE_MODEL_PHYSICS,       FrameTaskPriority::UPDATE_MODEL_PHYSICS_WAIT};
  const std::size_t linked = physicsTasks_ ? kTaskCount : kAlwaysLinked;
  for (std::size_t i = 0; i < linked; ++i) tasks_[i].Relink(kBase[i] + shift);
  shift_ = shift;
  if (motion_ != nullptr) motion_->RelinkTasks(shift);
  // Without physics controller only the actor's wish keeps the step hooks.
  const bool hooks = actor_ != nullptr && actor_->WantsPhysicsHooks();
  options_ =
      static_cast<std::uint8_t>((options_ & ~(kPhysicsStep | kPhysicsWait)) | (hooks ? kPhysicsStep : 0));
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
