#include "src/Lay/CutClips/WindClips.h"

#include <cmath>
#include <cstring>

#include "src/Cut/Plugins/Curves/KeyFrames.h"
#include "src/Cut/Plugins/Curves/RecordView.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

using Cut::Plugins::AddWrapKeys;
using Cut::Plugins::CharacterListenerOf;
using Cut::Plugins::FindKeyPair;
using Cut::Plugins::KeyPosition;
using Cut::Plugins::RecordEndBySize;
using Cut::Plugins::RecordView;
using Cut::Plugins::TicksPerFrame;

namespace {
// A clip time in frames, rounded half up.
std::int32_t RoundedFrames(std::int32_t ticks, const ClipParameter& parameter) {
  return static_cast<std::int32_t>(static_cast<float>(ticks) / static_cast<float>(TicksPerFrame(parameter)) +
                                   0.5f);
}
}  // namespace

// WindClip.

std::int32_t WindClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

void WindClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  Cut::Scheduler::IScheduleActor* actor = parameter.GetActor(GetActorIndex());
  if (actor != nullptr && actor->HasSceneObject() && CharacterListenerOf(*this) != nullptr &&
      RecordView(*this).U8(20) != 0)
    SetHoldMode(static_cast<std::int32_t>(Cut::Scheduler::HoldMode::kRunPastEnd));
}

// WindParamClip.

WindParamClip::WindParamClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type)
    : BaseClipImpl(data, type) {
  if (const Lay::Parvel::LayoutManager* layout = Lay::Parvel::LayoutSystem::GetSetupLayoutManager())
    layoutObjects_ = layout->GetDrawEnvContainer();
  const RecordView record(*this);
  targetName_ = record.Text(24, kNameLimit);
  if (targetName_ == nullptr) return;
  std::size_t at = 25 + std::strlen(targetName_);
  const std::int32_t count = record.I32(at);
  at += 4;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t frame = record.I32(at);
    const char* name = record.Text(at + 4);
    if (!record.Has(at, 4) || name == nullptr) break;  // keys end with the record
    keys_[frame] = Key{name, nullptr};
    at += 4 + std::strlen(name) + 1;
  }
}

WindParamClip::~WindParamClip() {
  // What the cut changed goes back. The clip holds its targets, so that a
  // layout gone before its cut (a run ended mid-cut) leaves them whole.
  for (LayoutObject* target : targets_) {
    if (Dw::Renderer::DrawEnv* environment = target->GetDrawEnv())
      environment->GetWindParameter()->Assign(savedParameter_);
    target->Release();
  }
}

WindParamClip::WindSource* WindParamClip::FindSource(const char* name, const ClipParameter&) const {
  return Lay::Parvel::FindWindSource(name);
}

bool WindParamClip::IsTarget(const LayoutObject* object) const {
  const char* name = object != nullptr ? object->GetWindParameterName() : nullptr;
  return name != nullptr && targetName_ != nullptr && std::strcmp(name, targetName_) == 0;
}

std::int32_t WindParamClip::GetEndFrame() const {
  return RecordView(*this).I32(20);
}

const std::uint8_t* WindParamClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(WINDPARAM_CLIP_DATA));
}

void WindParamClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  AddWrapKeys(keys_, RoundedFrames(GetEndFrame(), parameter));
}

void WindParamClip::FindTargets(const ClipParameter&) {
  const auto search = [this](const Lay::Parvel::LayoutDrawEnvContainer& objects) {
    for (auto at = objects.Begin(); objects.IsValid(at) && targets_.empty(); objects.Next(at))
      if (LayoutObject* target = objects.GetValue(at); IsTarget(target)) targets_.push_back(target);
  };
  if (layoutObjects_ != nullptr) {
    search(*layoutObjects_);
    return;
  }
  const Lay::Parvel::Layout::ILayoutWorld* world = Lay::Parvel::API::GetLayoutWorld();
  for (std::int32_t i = 0; world != nullptr && i < world->GetLayoutManagerCount() && targets_.empty(); ++i) {
    const auto* manager = dynamic_cast<const Lay::Parvel::LayoutManager*>(world->GetLayoutManager(i));
    if (manager != nullptr && manager->GetDrawEnvContainer() != nullptr)
      search(*manager->GetDrawEnvContainer());
  }
}

bool WindParamClip::AllSourcesReady(const ClipParameter& parameter) const {
  for (const auto& [frame, key] : keys_) {
    const WindSource* source = FindSource(key.name, parameter);
    if (source == nullptr || !source->IsReady()) return false;
  }
  return true;
}

void WindParamClip::OnIdle(const ClipParameter& parameter) {
  // The clock stands until every keyed source is ready.
  if (keys_.empty() || !AllSourcesReady(parameter)) return;
  if (!resolved_) {
    FindTargets(parameter);
    for (LayoutObject* target : targets_) target->AddRef();
    if (!targets_.empty() && targets_.front()->GetDrawEnv() != nullptr)
      savedParameter_.Assign(*targets_.front()->GetDrawEnv()->GetWindParameter());
    for (auto& [frame, key] : keys_) key.source = FindSource(key.name, parameter);
    resolved_ = true;
  }
  BaseClipImpl::OnIdle(parameter);
  const std::int32_t n = GetLocalTime() == GetEndFrame() ? 0 : RoundedFrames(GetLocalTime(), parameter);
  std::int32_t k0 = 0;
  std::int32_t k1 = 0;
  if (!FindKeyPair(keys_, n, k0, k1)) return;
  WindSource* source = KeyPosition(n, k0, k1) < 0.5f ? keys_[k0].source : keys_[k1].source;
  if (source == nullptr) return;
  if (applied_ != nullptr && applied_ != source)
    for (LayoutObject* target : targets_) applied_->RemoveItemsOf(target);
  applied_ = source;
  for (LayoutObject* target : targets_) {
    source->Clear();
    for (std::int32_t i = 0; i < target->GetItemCount(); ++i)
      if (const std::uint8_t* item = target->GetItem(i)) source->AddItem(item, target);
  }
}

// EnvMapClip.

EnvMapClip::EnvMapClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type)
    : BaseClipImpl(data, type), objects_(Lay::Parvel::LayoutSystem::GetSetupLayoutManager()) {
  const RecordView record(*this);
  const char* base = record.Text(24);
  if (base == nullptr) return;
  baseName_ = base;
  std::size_t at = 25 + baseName_.size();
  const std::int32_t count = record.I32(at);
  at += 4;
  for (std::int32_t i = 0; i < count; ++i) {
    const char* name = record.Text(at + 4);
    if (!record.Has(at, 4) || name == nullptr) break;  // keys end with the record
    keys_[record.I32(at)] = name;
    at += 4 + std::strlen(name) + 1;
  }
}

std::int32_t EnvMapClip::GetEndFrame() const {
  return RecordView(*this).I32(16);
}

const std::uint8_t* EnvMapClip::GetRecordEnd() const {
  return RecordEndBySize(*this, sizeof(ENVMAP_CLIP_DATA));
}

void EnvMapClip::OnEnter(const ClipParameter& parameter) {
  BaseClipImpl::OnEnter(parameter);
  AddWrapKeys(keys_, RoundedFrames(GetEndFrame(), parameter));
}

bool EnvMapClip::ResolveName(const char* name, List& out) const {
  const auto* object = dynamic_cast<const Lay::Parvel::LayoutBaseObject*>(
      objects_->FindBaseObjectOfKindByName(Lay::Parvel::ObjectKind::kCubeMap, name));
  if (object == nullptr) return false;
  out.clear();
  for (std::uint32_t i = 0; i < object->GetInstanceCount(); ++i) {
    const auto* instance = dynamic_cast<const Lay::Parvel::LayoutInstanceObject*>(object->GetInstance(i));
    // Every instance's map must be there; the whole name waits otherwise.
    if (instance == nullptr || object->FindResourceByKey(instance->GetResourceKey()) == nullptr) return false;
    out.push_back(instance);
  }
  return true;
}

void EnvMapClip::SetPending(bool forgetLayout) {
  resolved_ = false;
  baseList_ = fromList_ = toList_ = nullptr;
  base_.clear();
  lists_.clear();
  if (forgetLayout) objects_ = nullptr;
}

bool EnvMapClip::Resolve() {
  if (objects_ == nullptr) return false;
  List base;
  if (!ResolveName(baseName_.c_str(), base)) return false;
  std::map<std::string, List> lists;
  for (const auto& [frame, name] : keys_) {
    if (lists.count(name) != 0) continue;
    if (!ResolveName(name.c_str(), lists[name])) return false;
  }
  base_ = std::move(base);
  lists_ = std::move(lists);
  return true;
}

void EnvMapClip::OnIdle(const ClipParameter& parameter) {
  BaseClipImpl::OnIdle(parameter);
  if (!resolved_) {
    if (!Resolve()) return;  // tried again next frame
    baseList_ = &base_;
    resolved_ = true;
  }
  if (!lists_.empty()) fromList_ = toList_ = &lists_.begin()->second;
  const std::int32_t f = RoundedFrames(GetLocalTime(), parameter);
  std::int32_t k0 = 0;
  std::int32_t k1 = 0;
  if (!FindKeyPair(keys_, f, k0, k1)) return;
  blend_ = KeyPosition(f, k0, k1);
  fromList_ = &lists_[keys_[k0]];
  toList_ = &lists_[keys_[k1]];
}

}  // namespace YORB::Ulka::Engine::Lay::CutClips
