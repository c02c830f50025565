#include "src/Fw/SceneObject/ModelObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/TaskBase.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"
#include "src/Dw/Threading/RenderTasks.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "src/Fw/SceneObject/SoundController.h"
#include "src/Math/Aabb.h"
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

// The matrix update handed to a render-interface worker; it lives in the
// per-frame task pool and is never destroyed.
class VoidWorkerTask final : public Dw::RenderInterface::TaskBase {
 public:
  using Method = void (ModelObject::*)();
  VoidWorkerTask(ModelObject* model, Method method) : model_(model), method_(method) {}
  std::uint32_t GetKey() const override { return ModelObject::kMatrixTaskWord; }
  void Run(Platform::D3D9::IDirect3DDevice9*) override { (model_->*method_)(); }

 private:
  ModelObject* model_;
  Method method_;
};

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
  if (container_ != nullptr) container_->AddModel(this);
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
  // A matrix update still on a worker must finish before the node goes.
  if (matrixTaskSubmitted_) Dw::RenderInterface::RenderTasks::WaitAll();
  // The motion controller goes first so that ReleaseModel does not make a
  // fresh one for an object that is going away.
  delete motion_;
  motion_ = nullptr;
  ReleaseModel();
  DeletePhysicsController();
  delete sound_;
  sound_ = nullptr;
  FreeFixedBlock();
  if (container_ != nullptr) container_->RemoveModel(this);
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

  if ((options_ & kMotionEnabled) != 0 && motion_ == nullptr) CreateMotionController(nullptr);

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
      // The build leaves the node's local box empty; the culling, the shadow
      // fit and the world centre all read it, so it is taken from the built
      // instances now (a character's parts merged under one skeleton have
      // no other place where their extent is computed).
      node->RecomputeLocalBounds();
      if (node->IsEmpty()) node->SetVisible(false);
      if (motion_ != nullptr && node->GetMotionSkeleton() != nullptr) {
        motionSkeleton_ = node->GetMotionSkeleton();
        motion_->SetSkeleton(motionSkeleton_);
      }
      for (std::int32_t i = 0; i < count; ++i)
        if (nodes[i] != nullptr &&
            Dw::SceneGraph::IsKindOf(nodes[i], Controllers::PhysicsResourceNode::kType))
          CreatePhysicsController(nodes[i]);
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
      node->SetLightEnv(&lightEnv_);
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
  // The motions belong to the model: with motion enabled the next build
  // makes a new controller; otherwise a fresh one takes over at once, made
  // once the node is gone. A skeleton the node answered goes with the node,
  // so the fresh controller keeps only one given from outside (the next
  // build hands it the new node's).
  bool freshController = false;
  IMotionSkeleton* skeleton = motionSkeleton_;
  if (node_ != nullptr && skeleton != nullptr && skeleton == node_->GetMotionSkeleton()) skeleton = nullptr;
  if (motion_ != nullptr) {
    delete motion_;
    motion_ = nullptr;
    freshController = (options_ & kMotionEnabled) == 0;
  }
  motionSkeleton_ = skeleton;
  if (actor_ != nullptr) actor_->RemoveAllEffects();
  if (node_ != nullptr) {
    if (container_ != nullptr && container_->GetDrawManager() != nullptr)
      container_->GetDrawManager()->UnregisterNode(node_);
    if ((state_ & kNodeBuiltHere) != 0 && !node_->IsKept()) DestructNodeInPlace();
    state_ &= static_cast<std::uint8_t>(~kNodeBuiltHere);
    DropNode();
  }
  if (freshController) CreateMotionController(skeleton);
  DeletePhysicsController();
}

void ModelObject::DestructNodeInPlace() {
  // What the node gives back must go now, not with a later frame: its
  // storage is the fixed block, which the next build or the destructor frees.
  IModelInstanceCreator* creator = container_ != nullptr ? container_->GetInstanceCreator() : nullptr;
  const bool wasImmediate = creator != nullptr && creator->SetImmediateDestruction(true);
  const bool destructed = node_->DestructInPlace();
  if (creator != nullptr) creator->SetImmediateDestruction(wasImmediate);
  // One more reference: the references still held on the destroyed node
  // must never free storage that belongs to the block.
  if (destructed) node_->AddRef();
}

ResourceNode* ModelObject::FindTypedResource() const {
  IReferenceResource* references = actor_ != nullptr ? actor_->GetReferenceResource() : nullptr;
  ResourceNode* first = references != nullptr && references->GetCount() > 0 ? references->GetAt(0) : nullptr;
  return first != nullptr ? first->FindByType(kTypedResourceType, false) : nullptr;
}

void ModelObject::DeletePhysicsController() {
  delete physics_;
  physics_ = nullptr;
}

Controllers::PhysicsController* ModelObject::CreatePhysicsController(ResourceNode* node) {
  if (physics_ == nullptr) {
    Controllers::IPhysicsServices* services =
        container_ != nullptr ? container_->GetPhysicsServices() : nullptr;
    std::unique_ptr<Controllers::IPhysicsInstance> instance;
    Controllers::IPhysicsModel* model = nullptr;
    if (services != nullptr) {
      instance = services->CreateInstance();
      model = services->GetPhysicsModel(node_);
    }
    physics_ = new (Controllers::PhysicsController::kCategory)
        Controllers::PhysicsController(this, model, std::move(instance));
    if (physics_ == nullptr) return nullptr;
    if (services != nullptr) physics_->SetWorldEntryList(services->GetWorldEntryList());
    // With a physics controller both step hooks run.
    options_ |= kPhysicsStep | kPhysicsWait;
  }
  if (node != nullptr) physics_->Setup(node, nullptr);
  return physics_;
}

Controllers::SoundController* ModelObject::CreateSoundController() {
  if (sound_ == nullptr) {
    sound_ = new (Controllers::SoundController::kCategory)
        Controllers::SoundController(this, container_ != nullptr ? container_->GetSoundPlayer() : nullptr);
  }
  return sound_;
}

void ModelObject::Update() {
  if (node_ == nullptr || (state_ & kTransformChanged) == 0) return;
  Math::Matrix m = GetWorldMatrix();
  if ((state_ & kMatrixGiven) != 0) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) m.m[r][c] *= uniformScale_;
  }
  node_->SetWorldMatrix(m);
  Math::Vector min, max;
  if (node_->GetLocalBounds(min, max)) {
    const Math::Vector mid{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f, 1.0f};
    Math::Vector centre;
    m.TransformPoint(centre, mid);
    node_->SetWorldBoundsCentre(centre);
  }
  state_ &= static_cast<std::uint8_t>(~kTransformChanged);
}

void ModelObject::UpdateMatrix() {
  namespace RT = Dw::RenderInterface::RenderTasks;
  if (RT::IsParallel()) {
    if (auto* task = RT::CreateTask<VoidWorkerTask>(this, &ModelObject::ApplyMatrixUpdate)) {
      matrixTaskSubmitted_ = true;
      RT::Submit(task);
      return;
    }
    // The frame's task pool is exhausted: update here rather than skip it.
  }
  ApplyMatrixUpdate();
}

void ModelObject::WaitUpdateMatrix() {
  if (!matrixTaskSubmitted_) return;
  Dw::RenderInterface::RenderTasks::WaitAll();
  matrixTaskSubmitted_ = false;
}

void ModelObject::ApplyMatrixUpdate() {
  if (motion_ != nullptr && motion_->IsUpdateEnabled() && node_ != nullptr) {
    node_->UpdateSkeletonMatrices();
    node_->SetSkinning(motion_->GetPlayingCount() > 0);
  }
  if ((state_ & kVisibilityApplied) == 0) {
    state_ |= kVisibilityApplied;
    SetVisible((state_ & kVisibleRequested) != 0);
  }
}

void ModelObject::RootMove(Common::FrameTicks ticks) {
  if ((state_ & kRootMoveEnabled) != 0 && motion_ != nullptr && motion_->IsUpdateEnabled() &&
      node_ != nullptr)
    motion_->RootMove(ticks);
}

MotionController* ModelObject::CreateMotionController(IMotionSkeleton* skeleton) {
  if (motion_ == nullptr) {
    if (skeleton == nullptr && node_ != nullptr) skeleton = node_->GetMotionSkeleton();
    motionSkeleton_ = skeleton;
    motion_ = new (MotionController::kCategory) MotionController(this, skeleton);
    if (motion_ != nullptr) motion_->RelinkTasks(shift_);
  }
  return motion_;
}

void ModelObject::PhysicsStep(Common::FrameTicks elapsed) {
  if ((state_ & kUpdateEnabled) == 0 || (options_ & kPhysicsStep) == 0 || actor_ == nullptr) return;
  const std::int64_t t = elapsed.GetTicks();
  actor_->OnPrePhysics(t);
  if (physics_ != nullptr && motion_ != nullptr && motion_->GetPlayingCount() > 0) {
    const float factor = physics_->GetControllerScale();
    Controllers::IPhysicsInstance* instance = physics_->GetPhysicsInstance();
    if (instance != nullptr && t != 0) {
      const double seconds = elapsed.GetSeconds();
      instance->SetStepCount(static_cast<float>(seconds / static_cast<double>(kPhysicsStepSeconds)));
      instance->Step(factor * kPhysicsStepSeconds);
    }
  }
  actor_->OnPostPhysics(t);
}

void ModelObject::PhysicsWait(Common::FrameTicks ticks) {
  if ((state_ & kUpdateEnabled) == 0 || (options_ & kPhysicsWait) == 0 || actor_ == nullptr) return;
  actor_->OnPhysicsWait(ticks.GetTicks());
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
  if (!applied || node_ == nullptr) return;
  // A held-hidden node keeps its state when the model is shown; hiding
  // always reaches it.
  if (visible && (node_->GetFlagWord() & kNodeHeldHidden) != 0) return;
  node_->SetVisible(visible && !node_->IsEmpty());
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

void ModelObject::SetDrawParameter(std::uintptr_t value) {
  drawParameter_ = value;
  if (node_ != nullptr) node_->SetDrawParameterWord(value);
}

void ModelObject::SetLightSet(std::uintptr_t value) {
  lightSet_ = value;
  if (node_ != nullptr) node_->SetLightSetWord(value);
}

void ModelObject::SetModelState(std::int32_t value) {
  modelState_ = value;
  if (node_ != nullptr) node_->SetStateWord(value);
}

void ModelObject::SetPreviousModelState(std::int32_t value) {
  previousModelState_ = value;
  if (node_ != nullptr) node_->SetPreviousStateWord(value);
}

void ModelObject::SetNodeSwitch(bool on) {
  if (node_ == nullptr) return;
  const std::uint8_t b = node_->GetSwitchByte();
  node_->SetSwitchByte(on ? static_cast<std::uint8_t>(b | kNodeSwitchBit)
                          : static_cast<std::uint8_t>(b & ~kNodeSwitchBit));
}

std::int32_t ModelObject::GetPartMask() const {
  if (node_ == nullptr) return -1;
  std::uint32_t mask = 0;
  for (std::int32_t mesh = 0; mesh < node_->GetMeshCount(); ++mesh)
    for (std::int32_t part = 0; part < std::min(node_->GetPartCount(mesh), kMaskBits); ++part)
      if (node_->IsPartShown(mesh, part)) mask |= 1u << part;
  return static_cast<std::int32_t>(mask);
}

bool ModelObject::SetPartMask(std::int32_t mask) {
  if (node_ == nullptr) return false;
  const auto bits = static_cast<std::uint32_t>(mask);
  for (std::int32_t mesh = 0; mesh < node_->GetMeshCount(); ++mesh)
    for (std::int32_t part = 0; part < node_->GetPartCount(mesh); ++part)
      node_->SetPartShown(mesh, part, part < kMaskBits && (bits & (1u << part)) != 0);
  return true;
}

std::int32_t ModelObject::GetMeshMask() const {
  if (node_ == nullptr) return -1;
  std::uint32_t mask = 0;
  for (std::int32_t mesh = 0; mesh < std::min(node_->GetMeshCount(), kMaskBits); ++mesh) {
    bool all = true;
    for (std::int32_t part = 0; part < node_->GetPartCount(mesh) && all; ++part)
      all = node_->HasPartMeshMaskFlag(mesh, part);
    if (all) mask |= 1u << mesh;
  }
  return static_cast<std::int32_t>(mask);
}

bool ModelObject::SetMeshMask(std::int32_t mask) {
  if (node_ == nullptr) return false;
  meshMask_ = mask;
  const auto bits = static_cast<std::uint32_t>(mask);
  for (std::int32_t mesh = 0; mesh < node_->GetMeshCount(); ++mesh) {
    const bool on = mesh < kMaskBits && (bits & (1u << mesh)) != 0;
    for (std::int32_t part = 0; part < node_->GetPartCount(mesh); ++part)
      node_->SetPartMeshMaskFlag(mesh, part, on);
  }
  return true;
}

void ModelObject::SetNodeEnabled(bool enabled) {
  if (node_ == nullptr) return;
  const std::uint32_t flags = node_->GetFlagWord();
  node_->SetFlagWord(enabled ? (flags & ~kNodeDisabled) : (flags | kNodeDisabled));
}

bool ModelObject::IsNodeEnabled() const {
  return node_ == nullptr || (node_->GetFlagWord() & kNodeDisabled) == 0;
}

float ModelObject::GetFadeProgress() const {
  if (node_ == nullptr) return 0.0f;
  // A fade of no length is over: it shows its end state.
  const float duration = node_->GetFadeDuration();
  return duration > 0.0f ? node_->GetFadeElapsed() / duration : 1.0f;
}

std::uint32_t ModelObject::GetFadeMode() const {
  return node_ != nullptr ? (node_->GetModeWord() >> kFadeModeShift) & kFadeModeMask : 0;
}

bool ModelObject::IsFading() const {
  return node_ != nullptr && node_->GetFadeElapsed() != node_->GetFadeDuration();
}

void ModelObject::StartFade(float duration, std::uint32_t mode) {
  if (node_ != nullptr) node_->StartFade(duration, mode & kFadeModeMask);
}

void ModelObject::SetBlendSourceState(std::uint32_t mode) {
  if (node_ != nullptr) node_->SetFadeSource(mode & kFadeModeMask);
}

std::uint32_t ModelObject::GetFadeRestart() const {
  return node_ != nullptr ? node_->GetFadeRestart() : 0;
}

void ModelObject::SetParameterA(const Math::Vector& v) {
  parameterA_ = v;
  if (node_ != nullptr) node_->SetParameterA(v);
}

void ModelObject::SetParameterB(const Math::Vector& v) {
  parameterB_ = v;
  if (node_ != nullptr) node_->SetParameterB(v);
}

void ModelObject::SetParameterC(const Math::Vector& v) {
  parameterC_ = v;
  if (node_ != nullptr) node_->SetParameterC(v);
}

void ModelObject::SetNodeScalar(float value) {
  if (node_ != nullptr) node_->SetScalarParameter(value);
}

float ModelObject::GetNodeScalar() const {
  return node_ != nullptr ? node_->GetScalarParameter() : 1.0f;
}

void ModelObject::SetNodeVector(const Math::Vector& v) {
  if (node_ == nullptr) return;
  Math::Vector kept = node_->GetVectorParameter();
  kept.x = v.x;
  kept.y = v.y;
  kept.z = v.z;
  node_->SetVectorParameter(kept);
}

Math::Vector ModelObject::GetNodeVector() const {
  return node_ != nullptr ? node_->GetVectorParameter() : Math::Vector{1.0f, 1.0f, 1.0f, 1.0f};
}

void ModelObject::SetPartColor(const Math::Vector& color, std::uint32_t partMask) {
  if (node_ != nullptr) node_->SetPartColor(color, partMask);
}

void ModelObject::SetPartScalar(float value, std::uint32_t partMask) {
  if (node_ != nullptr) node_->SetPartScalar(value, partMask);
}

void ModelObject::SetColorFactor(std::int32_t index, std::uint32_t meshMask, float value) {
  if (node_ != nullptr) node_->SetColorFactor(index, meshMask, value);
}

void ModelObject::GetBoundingBox(Math::Vector& min, Math::Vector& max) const {
  if (node_ != nullptr && node_->GetLocalBounds(min, max)) return;
  min = Math::Vector{-1.0f, -1.0f, -1.0f, 1.0f};
  max = Math::Vector{1.0f, 1.0f, 1.0f, 1.0f};
}

void ModelObject::GetWorldBoundingBox(Math::Vector& min, Math::Vector& max) {
  Math::Vector localMin, localMax;
  GetBoundingBox(localMin, localMax);
  Math::Matrix m = GetWorldMatrix();
  if ((state_ & kMatrixGiven) != 0) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) m.m[r][c] *= uniformScale_;
  }
  Math::AABB box;
  const std::int32_t slots = node_ != nullptr ? node_->GetInstanceSlotCount() : 0;
  if (slots <= 0) {
    Math::TransformAABB(localMin, localMax, box, m);
    min = box.min;
    max = box.max;
    return;
  }
  // Each copy is placed by its slot inside the object: slot first, then the
  // object's world matrix.
  bool any = false;
  for (std::int32_t i = 0; i < slots; ++i) {
    Math::Matrix slot;
    if (!node_->GetInstanceSlotMatrix(i, slot)) continue;
    Math::Matrix placed;
    m.Multiply(placed, slot);
    Math::TransformAABB(localMin, localMax, box, placed);
    if (!any) {
      min = box.min;
      max = box.max;
      any = true;
      continue;
    }
    min = Math::Vector{std::min(min.x, box.min.x), std::min(min.y, box.min.y), std::min(min.z, box.min.z),
                       1.0f};
    max = Math::Vector{std::max(max.x, box.max.x), std::max(max.y, box.max.y), std::max(max.z, box.max.z),
                       1.0f};
  }
  if (!any) {
    Math::TransformAABB(localMin, localMax, box, m);
    min = box.min;
    max = box.max;
  }
}

void ModelObject::UpdateBoundingBox() {
  if (node_ != nullptr) node_->RecomputeLocalBounds();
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
  // With a physics controller both hooks run; without, only the actor's
  // wish keeps the step hook.
  const bool hooks = physics_ != nullptr || (actor_ != nullptr && actor_->WantsPhysicsHooks());
  const std::uint8_t wait = physics_ != nullptr ? kPhysicsWait : 0;
  options_ = static_cast<std::uint8_t>((options_ & ~(kPhysicsStep | kPhysicsWait)) |
                                       (hooks ? kPhysicsStep : 0) | wait);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
