#include "src/Fw/SceneObject/MotionController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/Device/TaskBase.h"
#include "src/Dw/SceneGraph/Node.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/Threading/RenderTasks.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/WorkerTask.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

namespace ISO = Common::ISceneObject;

namespace A = Dw::Animation;

namespace {

// Depth of the subtree search for a motion, as deep as the scene graph's
// traverser goes.
constexpr int kSearchDepth = 32;

// The last animation node of the subtree in pre-order.
A::AnimationResourceNode* FindMotionNode(Dw::SceneGraph::DagNode* node, int depth) {
  A::AnimationResourceNode* found = nullptr;
  for (; node != nullptr; node = node->GetNextSibling()) {
    if (Dw::SceneGraph::IsKindOf(node, A::AnimationResourceNode::kType))
      found = static_cast<A::AnimationResourceNode*>(node);
    if (depth + 1 < kSearchDepth)
      if (A::AnimationResourceNode* below = FindMotionNode(node->GetFirstChild(), depth + 1)) found = below;
  }
  return found;
}

}  // namespace

// ---------------------------------------------------------------- one motion

void MotionLayerController::SetFrame(float frame) {
  layer_->SetTime({0, frame});
}

void MotionLayerController::Step() {
  layer_->Advance({0, layer_->GetStep()});
}

bool MotionLayerController::IsChannelWeightPartial(std::int32_t channel) const {
  return layer_->GetWeight(channel) < kFullWeight;
}

void MotionLayerController::SetChannelEnabled(std::int32_t channel, bool enabled) {
  layer_->SetComponentEnable(channel, enabled);
}

void MotionLayerController::SetChannelWeight(std::int32_t channel, float weight) {
  layer_->SetWeight(channel, weight);
}

float MotionLayerController::GetChannelWeight(std::int32_t channel) const {
  return layer_->GetWeight(channel);
}

std::int32_t MotionLayerController::BuildJointMask(const char* const* names, std::uint8_t* output) const {
  // A joint is moved by the motion when the layer has a curve of one of the
  // animation channels for it.
  if (names == nullptr || output == nullptr) return 0;
  std::int32_t count = 0;
  for (; names[count] != nullptr; ++count) {
    bool moved = false;
    for (int channel = 0; channel < Dw::Animation::kChannelCount && !moved; ++channel)
      moved = layer_->FindCurve(names[count], Dw::Animation::ChannelName(channel)) != nullptr;
    output[count] = moved ? 1 : 0;
  }
  return count;
}

void MotionLayerController::SetKey(std::int32_t key, const Key& record, bool mode) {
  if (key < 0 || static_cast<std::size_t>(key) >= kKeyLimit) return;
  if (keys_.size() <= static_cast<std::size_t>(key)) keys_.resize(static_cast<std::size_t>(key) + 1);
  keys_[static_cast<std::size_t>(key)] = record;
  keyCursor_ = 0;
  keyMode_ = mode;
}

const MotionLayerController::Key* MotionLayerController::GetKey(std::int32_t key) const {
  if (key < 0 || static_cast<std::size_t>(key) >= keys_.size()) return nullptr;
  return &keys_[static_cast<std::size_t>(key)];
}

void MotionLayerController::ClearMarks() {
  std::fill(marks_.begin(), marks_.end(), 0u);
}

// ---------------------------------------------------------------- controller

MotionController::MotionController(ModelObject* model, IMotionSkeleton* skeleton)
    : model_(model), skeleton_(skeleton) {
  for (std::size_t i = 0; i < kRootSlotCount; ++i) slots_[i] = &slotBlock_[i];
  Framework::BindFrameTask<&MotionController::RunMotionTask>(
      tasks_[0], this, Framework::FrameTaskPriority::UPDATE_MODEL_MOTION);
  Framework::BindFrameTask<&MotionController::Wait>(tasks_[1], this,
                                                    Framework::FrameTaskPriority::UPDATE_MODEL_MOTION_WAIT);
  tasks_[0].Link();
  tasks_[1].Link();
}

MotionController::~MotionController() {
  tasks_[0].Unlink();
  tasks_[1].Unlink();
  // A worker may still be updating this controller when it goes between the
  // motion task and its wait task (the model released mid-frame).
  if (submitted_) Dw::RenderInterface::RenderTasks::WaitAll();
  first_.clear();
  second_.clear();
  DeactivateRootSlots();
  for (MotionLayerController* m : motions_) delete m;
  motions_.clear();
  animation_.reset();  // deletes the layers
}

void MotionController::RelinkTasks(std::int32_t offset) {
  tasks_[0].Relink(Framework::FrameTaskPriority::UPDATE_MODEL_MOTION + offset);
  tasks_[1].Relink(Framework::FrameTaskPriority::UPDATE_MODEL_MOTION_WAIT + offset);
}

MotionLayerController* MotionController::Handle(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= motions_.size()) return nullptr;
  return motions_[static_cast<std::size_t>(index)];
}

ISO::IMotionLayerController* MotionController::GetMotion(std::int32_t index) const {
  return Handle(index);
}

std::int32_t MotionController::AddMotion(A::AnimationResourceNode* node) {
  if (!animation_) {
    if (skeleton_ == nullptr) return -1;  // no model node yet
    animation_ = std::make_unique<A::AnimationController>(skeleton_->GetJoints(), skeleton_->GetJointCount());
  }
  A::MotionControlLayer* layer = animation_->AddLayer();
  if (layer == nullptr) return -1;
  auto* handle = new (kCategory) MotionLayerController(layer);
  if (handle == nullptr) {
    animation_->RemoveLayer(layer);
    return -1;
  }
  auto slot = std::find(motions_.begin(), motions_.end(), nullptr);
  std::int32_t index;
  if (slot != motions_.end()) {
    *slot = handle;
    index = static_cast<std::int32_t>(slot - motions_.begin());
  } else {
    motions_.push_back(handle);
    index = static_cast<std::int32_t>(motions_.size() - 1);
  }
  if (node != nullptr) animation_->SetMotion(layer, node);
  return index;
}

std::int32_t MotionController::CreateMotion(ResourceNode* node) {
  if (node == nullptr) return -1;
  A::AnimationResourceNode* found = nullptr;
  if (Dw::SceneGraph::IsKindOf(node, A::AnimationResourceNode::kType)) {
    found = static_cast<A::AnimationResourceNode*>(node);
  }
  if (A::AnimationResourceNode* below = FindMotionNode(node->GetFirstChild(), 1)) found = below;
  if (found == nullptr) return -1;
  const std::int32_t index = AddMotion(found);
  if (index < 0) return -1;
  motionsCreated_ = true;
  motionsCreatedSecond_ = true;
  if (model_ != nullptr) model_->SetRootMoveEnabled(true);
  return index;
}

void MotionController::DestroyMotion(std::int32_t index) {
  MotionLayerController* handle = Handle(index);
  if (handle == nullptr) return;
  StopMotion(index);
  if (animation_) animation_->RemoveLayer(handle->GetLayer());
  delete handle;
  motions_[static_cast<std::size_t>(index)] = nullptr;
}

void MotionController::DestroyAllMotions() {
  for (std::size_t i = 0; i < motions_.size(); ++i) DestroyMotion(static_cast<std::int32_t>(i));
}

void MotionController::RebuildPlayList() {
  playList_ = A::MotionLayerStack{};
  for (const Entry& e : first_) playList_.Add(e.motion->GetLayer(), e.index, e.priority);
  for (const Entry& e : second_) playList_.Add(e.motion->GetLayer(), e.index, e.priority);
}

void MotionController::DeactivateRootSlots() {
  for (RootSlot* slot : slots_) slot->Deactivate();
}

void MotionController::AssignRootSlot(std::int32_t index, MotionLayerController* motion,
                                      std::uint8_t priority) {
  for (std::size_t pos = 0; pos < kRootSlotCount; ++pos) {
    if (!slots_[pos]->IsActive() || slots_[pos]->priority <= priority) continue;
    // A holder of lower priority: the last slot is given away and placed here.
    RootSlot* last = slots_[kRootSlotCount - 1];
    last->Deactivate();
    std::move_backward(slots_.begin() + static_cast<std::ptrdiff_t>(pos), slots_.end() - 1, slots_.end());
    slots_[pos] = last;
    break;
  }
  for (RootSlot* slot : slots_) {
    if (slot->IsActive()) continue;
    slot->manager.BindLayer(motion->GetLayer(), index);
    slot->motion = index;
    slot->priority = priority;
    return;
  }
}

void MotionController::PlayMotion(std::int32_t index, std::uint8_t priority) {
  MotionLayerController* handle = Handle(index);
  if (handle == nullptr) return;
  handle->SetJustStarted(true);
  const auto holds = [&](const Entry& e) { return e.index == index && e.motion == handle; };
  if (std::any_of(first_.begin(), first_.end(), holds) || std::any_of(second_.begin(), second_.end(), holds))
    StopMotion(index);
  std::vector<Entry>& list = handle->IsPartial() ? second_ : first_;
  const auto at = std::upper_bound(list.begin(), list.end(), priority,
                                   [](std::uint8_t p, const Entry& e) { return p < e.priority; });
  list.insert(at, Entry{priority, handle, index});
  handle->SetStarted(true);
  RebuildPlayList();
  if (rootMode_ != kRootMoves) DeactivateRootSlots();
  if (!handle->IsPartial() && rootMode_ == kRootMoves) AssignRootSlot(index, handle, priority);
  flags_ |= kSkeletonUpdatePending;
}

void MotionController::StopMotion(std::int32_t index) {
  for (auto it = first_.rbegin(); it != first_.rend(); ++it) {
    if (it->index != index) continue;
    MotionLayerController* motion = it->motion;
    first_.erase(std::next(it).base());
    for (std::size_t pos = 0; pos < kRootSlotCount; ++pos) {
      if (!slots_[pos]->manager.IsBoundTo(motion->GetLayer())) continue;
      RootSlot* freed = slots_[pos];
      freed->Deactivate();
      std::move(slots_.begin() + static_cast<std::ptrdiff_t>(pos) + 1, slots_.end(),
                slots_.begin() + static_cast<std::ptrdiff_t>(pos));
      slots_[kRootSlotCount - 1] = freed;
      break;
    }
    break;
  }
  second_.erase(
      std::remove_if(second_.begin(), second_.end(), [&](const Entry& e) { return e.index == index; }),
      second_.end());
  RebuildPlayList();
}

std::int32_t MotionController::GetPlayingMotion(std::int32_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= first_.size()) return -1;
  return first_[static_cast<std::size_t>(i)].index;
}

bool MotionController::IsAllPlayingDone() const {
  return std::all_of(first_.begin(), first_.end(), [](const Entry& e) { return e.motion->IsEnded(); });
}

void MotionController::ClearPlayList() {
  DeactivateRootSlots();
  first_.clear();
  second_.clear();
  RebuildPlayList();
}

void MotionController::SetLayerKey(std::int32_t index, std::int32_t key, std::int32_t value, float time,
                                   std::uint8_t amount, bool mode) {
  if (MotionLayerController* handle = Handle(index))
    handle->SetKey(key, MotionLayerController::Key{value, static_cast<float>(amount), time}, mode);
}

void MotionController::SetLayerKeyNow(std::int32_t index, std::int32_t key, std::int32_t value,
                                      std::uint8_t amount, bool mode) {
  if (MotionLayerController* handle = Handle(index))
    SetLayerKey(index, key, value, handle->GetFrame(), amount, mode);
}

void MotionController::ResetLayerMarks() {
  for (MotionLayerController* m : motions_)
    if (m != nullptr) m->ClearMarks();
}

void MotionController::SetRootMode(std::uint32_t mode) {
  if (rootMode_ == kRootMoves && mode != kRootMoves) DeactivateRootSlots();
  rootMode_ = mode;
}

void MotionController::SetUniformRootScale(float s) {
  rootScale_ = Math::Vector{s, s, s, 1.0f};
  rootTranslationScale_ = rootScale_;
}

void MotionController::SetSpeed(float s) {
  speed_ = s;
  for (MotionLayerController* m : motions_)
    if (m != nullptr) m->SetLayerSpeed(s);
}

std::int32_t MotionController::GetRootSlotMotion(std::size_t position) const {
  if (position >= kRootSlotCount || !slots_[position]->IsActive()) return -1;
  return slots_[position]->motion;
}

void MotionController::Update(Common::FrameTicks ticks) {
  UpdateFrame(ticks);
}

void MotionController::UpdateFrame(const Common::FrameTicks& time) {
  if (!motionsCreated_ || !IsUpdateEnabled() || !time.IsPositive()) return;
  const float frames = time.GetMotionFrames();
  for (const std::vector<Entry>* list : {&first_, &second_}) {
    for (const Entry& e : *list) {
      if (!e.motion->IsEnabled() || e.motion->IsJustStarted()) continue;
      e.motion->SetFrame(e.motion->GetFrame() + frames * e.motion->GetLayer()->GetStep());
    }
  }
  if (!first_.empty() || !second_.empty()) {
    playList_.UpdateFades();
    playList_.Build();
  }
  if (skeleton_ != nullptr && !first_.empty()) {
    const bool noForced = (flags_ & kNoForcedSkeletonUpdate) != 0;
    if (!noForced) {
      skeleton_->RequestUpdate();
    } else if ((flags_ & kSkeletonUpdatePending) != 0) {
      flags_ &= ~kSkeletonUpdatePending;
      skeleton_->RequestUpdate();
    }
  }
  if (animation_) animation_->Apply(playList_);
  for (const std::vector<Entry>* list : {&first_, &second_})
    for (const Entry& e : *list) e.motion->SetJustStarted(false);
}

void MotionController::RunMotionTask(Common::FrameTicks ticks) {
  namespace RT = Dw::RenderInterface::RenderTasks;
  if (RT::IsParallel()) {
    // The worker runs after this task has returned: it takes the frame's
    // time as a value, not the counter.
    using Task = WorkerTask<MotionController, Common::FrameTicks>;
    if (Task* task = RT::CreateTask<Task>(this, &MotionController::UpdateFrame, ticks, kWorkerTaskWord)) {
      submitted_ = true;
      RT::Submit(task);
      return;
    }
    // The frame's task pool is exhausted: do the work here rather than skip
    // a frame of motion.
  }
  Update(ticks);
}

void MotionController::Wait(Common::FrameTicks) {
  if (!submitted_) return;
  Dw::RenderInterface::RenderTasks::WaitAll();
  submitted_ = false;
}

void MotionController::TurnTowardRootDirection(A::Float4& t) const {
  const float length = std::sqrt(rootDirection_.x * rootDirection_.x + rootDirection_.z * rootDirection_.z);
  if (!(length > 0.0f)) return;
  const float sine = rootDirection_.x / length;
  const float cosine = rootDirection_.z / length;
  const float x = t.x * cosine + t.z * sine;
  const float z = t.z * cosine - t.x * sine;
  t.x = x;
  t.z = z;
}

void MotionController::RootMove(Common::FrameTicks ticks) {
  if (!IsUpdateEnabled() || skeleton_ == nullptr || first_.empty()) return;
  float frames = ticks.GetMotionFrames();
  if (!(frames > 0.0f)) return;
  if (rootMode_ != kRootMoves) {
    skeleton_->SetRootDriven(rootMode_ == kRootMarkOnly);
    return;
  }
  std::vector<A::RootAnimationManager*> active;
  for (RootSlot* slot : slots_)
    if (slot->IsActive()) active.push_back(&slot->manager);
  if (active.empty()) return;
  if ((flags_ & kRootUsesTime) == 0) frames = 0.0f;
  A::RootAnimationSet set(active);
  const A::Float4 factorT{rootTranslationScale_.x, rootTranslationScale_.y, rootTranslationScale_.z,
                          rootTranslationScale_.w};
  const A::Float4 factorR{rootScale_.x, rootScale_.y, rootScale_.z, rootScale_.w};
  set.Update(factorT, factorR, frames);
  A::Float4 t;
  A::Quaternion r;
  A::Float4 s;
  set.Combine(&t, &r, &s);
  TurnTowardRootDirection(t);
  skeleton_->SetRootDriven(true);
  skeleton_->SetRootTransform(
      Math::Vector{t.x + rootOffset_.x, t.y + rootOffset_.y, t.z + rootOffset_.z, 1.0f},
      Math::Vector{r.x, r.y, r.z, r.w});
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
