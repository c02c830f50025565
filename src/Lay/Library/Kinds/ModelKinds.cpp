#include "src/Lay/Library/Kinds/ModelKinds.h"

#include <array>

#include "src/Common/Random.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"
#include "src/Lay/Library/Kinds/ResourceRequest.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace MU = Display::MotionUtils;

std::uint32_t SubResourceTypeCode(std::uint8_t kind) {
  switch (kind) {
    case 0:
      return Kinds::ResourceType::kMotion;
    case 1:
      return Kinds::ResourceType::kMotionCurve;
    case 2:
      return Kinds::ResourceType::kActionCurve;
    default:
      return 0;
  }
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
std::uint32_t ModelBaseObject<I, T, R>::GetSubResourceCount() const {
  const std::uint32_t count = this->template Field<std::uint32_t>(R.subCount);
  if (count == 0) return 0;
  // A table that leaves the image has no entries.
  return this->ArrayField(R.subTable, std::size_t{count} * ModelRecord::kEntrySize) != nullptr ? count : 0;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
Record ModelBaseObject<I, T, R>::Entry(std::uint32_t index) const {
  if (index >= GetSubResourceCount()) return nullptr;
  Record table = this->ArrayField(R.subTable, std::size_t{index + 1} * ModelRecord::kEntrySize);
  return table != nullptr ? table + std::size_t{index} * ModelRecord::kEntrySize : nullptr;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
const char* ModelBaseObject<I, T, R>::GetSubResourceId(std::uint32_t index) const {
  return ResolveText(this->GetImage(), Entry(index), ModelRecord::kEntryId);
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
bool ModelBaseObject<I, T, R>::HasDefaultMotion() const {
  const std::int32_t index = GetDefaultMotionIndex();
  return index >= 0 && static_cast<std::uint32_t>(index) < GetSubResourceCount();
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
bool ModelBaseObject<I, T, R>::GetBoundingBox(Math::Vector& minimum, Math::Vector& maximum) const {
  if (R.flags == 0 || (ByteOr(R.flags) & ModelRecord::kBoxValid) == 0) return false;
  const auto f = [this](std::uint32_t at) { return this->template Field<float>(at); };
  minimum = {f(R.boxMinimum), f(R.boxMinimum + 4), f(R.boxMinimum + 8), 1.0f};
  maximum = {f(R.boxMaximum), f(R.boxMaximum + 4), f(R.boxMaximum + 8), 1.0f};
  return true;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
void ModelBaseObject<I, T, R>::BindResources(const LayoutBindContext& context) {
  const std::uint32_t count = GetSubResourceCount();
  subResources_.resize(count);
  for (auto& slot : subResources_) slot = nullptr;
  if (context.setupListener == nullptr) {
    // A character without a binder drops a model bound before; a BG model keeps it.
    if (kCharacter) SetModelResource(nullptr);
    return;
  }
  // Up to 128 pairs are listed on the stack; more in a list of their own.
  std::array<Kinds::RequestPair, Kinds::kFixedPairCount> fixed;
  std::vector<Kinds::RequestPair> more(count + 1 > Kinds::kFixedPairCount ? std::size_t{count} + 1 : 0);
  Kinds::RequestPair* pairs = more.empty() ? fixed.data() : more.data();
  pairs[0] = {Kinds::ResourceType::kModel, GetModelId()};
  for (std::uint32_t i = 0; i < count; ++i)
    pairs[i + 1] = {SubResourceTypeCode(GetSubResourceKind(i)), GetSubResourceId(i)};
  Kinds::ResourceRequest request(context, *this, pairs, count + 1);
  lastRequestHeap_ = request.UsedHeapList();
  if (!request.Sent()) {
    SetModelResource(nullptr);
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) SetSubResource(i, request.Result(i + 1));
  SetModelResource(request.Result(0));
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
bool ModelBaseObject<I, T, R>::ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) {
  if (bindInfo == nullptr || !bindInfo->IsReady()) return false;
  const bool reload = bindInfo->IsReloadRequested();
  bool changed = false;
  if (model_.Get() == nullptr || reload) {
    ResourceNode* node = bindInfo->GetResourceNode(0);
    if (node == nullptr) return false;
    SetModelResource(node);
    changed = true;
  }
  for (std::uint32_t i = 0; i < subResources_.size(); ++i) {
    if (subResources_[i].Get() != nullptr && !reload) continue;
    SetSubResource(i, bindInfo->GetResourceNode(IBGModelBaseObject::SubIndexToResourceIndex(i)));
    changed = true;
  }
  if (notify && changed) this->NotifyListenersUpdated();
  return true;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
bool ModelBaseObject<I, T, R>::ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) {
  nodes.Append(model_.Get());
  SetModelResource(nullptr);
  for (auto& slot : subResources_) {
    nodes.Append(slot.Get());
    slot = nullptr;
  }
  this->NotifyListeners3();
  return true;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
bool ModelBaseObject<I, T, R>::AreResourcesReady() const {
  if (model_.Get() == nullptr) return false;
  for (const auto& slot : subResources_)
    if (slot.Get() == nullptr) return false;
  return true;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
ResourceNode* ModelBaseObject<I, T, R>::FindResource(const std::uint32_t& typeCode, const char* name16) {
  if (Kinds::NodeMatches(model_.Get(), typeCode, name16)) return model_.Get();
  for (const auto& slot : subResources_)
    if (Kinds::NodeMatches(slot.Get(), typeCode, name16)) return slot.Get();
  return nullptr;
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
void ModelBaseObject<I, T, R>::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore<I>::DumpDebugInfo(lines);
  const char* model = GetModelId();
  if (kCharacter) {
    Common::AppendLine(lines, "AssetID: %s", model != nullptr ? model : "");
    Common::AppendLine(lines, "ResrcNode: %s", Common::PointerText(model_.Get()).c_str());
    return;
  }
  Common::AppendLine(lines, "ModelID: %s", model != nullptr ? model : "");
  Common::AppendLine(lines, "ModelResNode: %s", Common::PointerText(model_.Get()).c_str());
  Common::AppendLine(lines, "PhysicsID: %s", GetPhysicsId());
  Common::AppendLine(lines, "Relevant Attribute ID: %s", GetRelevantAttributeId());
}

template <class I, std::uint32_t T, const ModelRecordLayout& R>
bool ModelBaseObject<I, T, R>::BuildInstance(ILayoutInstanceObject* instance,
                                             const Math::Matrix* parentTransform) {
  using Property = ModelInstanceObjectProperty<T, kCharacter>;
  auto* property = Kinds::PropertyOf<Property>(instance);
  if (property == nullptr) return false;
  if (property->HasTypeObject()) return true;
  ResourceNode* model = model_.Get();
  if (model == nullptr) return false;
  const Math::Matrix parent = parentTransform != nullptr ? *parentTransform : Kinds::IdentityMatrix();
  property->CreateDrawable(model, instance, parent);
  Kinds::IKindModelDrawable* drawable = property->GetDrawable();
  if (drawable == nullptr) return true;
  MU::IMotionContainer* motions = drawable->GetMotionContainer();
  if (kCharacter) {
    // A character adds its motions only when it has a default one to play.
    if (!HasDefaultMotion()) return true;
  } else {
    if (const char* environment = property->GetDrawEnvironmentName()) {
      ILayoutManager* manager = instance->GetLayoutManager();
      const std::uint8_t* entry =
          manager != nullptr ? manager->FindDrawEnvValue(IdCodeOf(environment)) : nullptr;
      if (entry != nullptr) drawable->SetDrawEnvironment(entry);
    }
    drawable->SetDrawFlag1(property->GetDrawFlag(1));
    drawable->SetDrawFlag2(property->GetDrawFlag(2));
    drawable->SetDrawFlag3(property->GetDrawFlag(3));
    drawable->SetDrawFlag4(property->GetDrawFlag(4));
    drawable->SetDrawGroup(property->GetDrawGroup());
    drawable->SetOptionalMode(property->GetOptionalMode());
    drawable->SetDrawFlag5(property->GetDrawFlag(5));
  }
  for (const auto& slot : subResources_)
    if (slot.Get() != nullptr && motions != nullptr) motions->AddMotion(slot.Get());
  if (HasDefaultMotion()) {
    ResourceNode* motion = GetSubResource(static_cast<std::uint32_t>(GetDefaultMotionIndex()));
    if (motion != nullptr)
      MU::PlayMotionSimple(motions, motion, true, nullptr, ModelRecord::kMotionLoopValue);
  }
  if (!kCharacter) drawable->Activate();
  return true;
}

template <std::uint32_t T, bool C>
bool ModelInstanceObjectProperty<T, C>::NeedsGlobalTimeUpdate() const {
  const IBGModelBaseObject* base = Definition();
  if (base == nullptr) return false;
  for (std::uint32_t i = 0; i < base->GetSubResourceCount(); ++i)
    if (base->IsGlobalTimeMotion(i)) return true;
  return false;
}

template <std::uint32_t T, bool C>
void ModelInstanceObjectProperty<T, C>::UpdateGlobalTime(std::uint64_t) {
  if (drawable_ == nullptr) return;
  MU::IMotionContainer* motions = drawable_->GetMotionContainer();
  for (auto& info : motions_)
    if (info.play.motionIndex != -1) MU::SyncMotionToGlobalTime(motions, info.play, &info.offset);
}

template <std::uint32_t T, bool C>
bool ModelInstanceObjectProperty<T, C>::CreateDrawable(ResourceNode* model, ILayoutInstanceObject* instance,
                                                       const Math::Matrix& parent) {
  DestroyDrawable();
  if (model == nullptr) return false;
  drawable_ = Kinds::CreateModelDrawable();
  if (drawable_ != nullptr) drawable_->Setup(model, instance, parent);
  CreateGlobalTimeMotions();
  // A BG model's instance follows the world's global time while it has a
  // drawable (characters do not).
  if (!C && drawable_ != nullptr) {
    if (ILayoutWorld* world = API::GetLayoutWorld()) world->AddGlobalTimeInstance(this->GetOwner());
  }
  return true;
}

template <std::uint32_t T, bool C>
void ModelInstanceObjectProperty<T, C>::CreateGlobalTimeMotions() {
  FreeGlobalTimeMotions();
  const IBGModelBaseObject* base = Definition();
  if (base == nullptr || drawable_ == nullptr) return;
  MU::IMotionContainer* motions = drawable_->GetMotionContainer();
  for (std::uint32_t i = 0; i < base->GetSubResourceCount(); ++i) {
    if (!base->IsGlobalTimeMotion(i)) continue;
    ResourceNode* node = base->GetSubResource(i);
    if (node == nullptr) continue;  // a failed global-time motion: the drawable stays
    BGModelInstanceObjectPropertyUtils::GlobalTimeMotionInfo info;
    info.subIndex = i;
    MU::PlayMotionSimple(motions, node, true, &info.play, ModelRecord::kMotionLoopValue);
    info.offset = base->GetGlobalTimeOffset(i);
    // The bounds are taken as 16-bit values; the negation is done wide so that no offset overflows.
    if (base->IsGlobalTimeOffsetRandomised(i))
      info.offset = Engine::Common::RandomInt(
          static_cast<std::int32_t>(-static_cast<std::int64_t>(info.offset)), info.offset);
    motions_.push_back(info);
  }
}

template <std::uint32_t T, bool C>
void ModelInstanceObjectProperty<T, C>::FreeGlobalTimeMotions() {
  MU::IMotionContainer* motions = drawable_ != nullptr ? drawable_->GetMotionContainer() : nullptr;
  for (auto& info : motions_) MU::ReleaseGlobalTimeMotion(info.play, motions);
  motions_.clear();
}

template <std::uint32_t T, bool C>
void ModelInstanceObjectProperty<T, C>::DestroyDrawable() {
  FreeGlobalTimeMotions();
  const bool had = drawable_ != nullptr;
  delete drawable_;
  drawable_ = nullptr;
  if (!C && had) {
    if (ILayoutWorld* world = API::GetLayoutWorld()) world->RemoveGlobalTimeInstance(this->GetOwner());
  }
}

template <std::uint32_t T, bool C>
void ModelInstanceObjectProperty<T, C>::StartGlobalTimeMotion(std::uint32_t index) {
  MU::IMotionContainer* motions = drawable_ != nullptr ? drawable_->GetMotionContainer() : nullptr;
  if (motions == nullptr || index >= motions_.size() || motions_[index].play.motionIndex < 0) return;
  motions->SetLoop(motions_[index].play.motionIndex, ModelRecord::kMotionLoopValue);
  motions->SetSpeed(motions_[index].play.motionIndex, 1.0f);
}

template <std::uint32_t T, bool C>
void ModelInstanceObjectProperty<T, C>::StopGlobalTimeMotion(std::uint32_t index) {
  MU::IMotionContainer* motions = drawable_ != nullptr ? drawable_->GetMotionContainer() : nullptr;
  if (motions == nullptr || index >= motions_.size() || motions_[index].play.motionIndex < 0) return;
  motions->Stop(motions_[index].play.motionIndex);
}

template <std::uint32_t T, bool C>
std::uint8_t ModelInstanceObjectProperty<T, C>::InstanceByte(std::uint32_t field) const {
  std::uint8_t value = 0;
  return !C && Kinds::ReadInstanceData(const_cast<ModelInstanceObjectProperty*>(this)->GetOwner(), field,
                                       value)
             ? value
             : 0;
}

template <std::uint32_t T, bool C>
const char* ModelInstanceObjectProperty<T, C>::InstanceText(std::uint32_t field) const {
  const ILayoutInstanceObject* owner = const_cast<ModelInstanceObjectProperty*>(this)->GetOwner();
  if (C || owner == nullptr) return nullptr;
  const char* text = ResolveText(Kinds::InstanceImage(owner), owner->GetBaseTypeData(), field);
  return text != nullptr && *text != '\0' ? text : nullptr;
}

template <std::uint32_t T, bool C>
std::uint32_t ModelInstanceObjectProperty<T, C>::GetExposedWord(std::uint32_t index) const {
  std::uint32_t value = 0;
  return !C && index < ModelRecord::kExposedWordCount &&
                 Kinds::ReadInstanceData(const_cast<ModelInstanceObjectProperty*>(this)->GetOwner(),
                                         ModelRecord::kExposedWords + 4 * index, value)
             ? value
             : 0;
}

template <std::uint32_t T, bool C>
Record ModelInstanceObjectProperty<T, C>::GetPartPlacementTable() const {
  const ILayoutInstanceObject* owner = const_cast<ModelInstanceObjectProperty*>(this)->GetOwner();
  std::uint32_t count = 0;
  if (C || owner == nullptr || !Kinds::ReadInstanceData(owner, ModelRecord::kPartCount, count) || count == 0)
    return nullptr;
  const std::size_t size = static_cast<std::size_t>(count) * ModelRecord::kPartPlacementSize;
  return ResolveField(Kinds::InstanceImage(owner), owner->GetBaseTypeData(), ModelRecord::kPartTable, size);
}

template <std::uint32_t T, bool C>
std::uint32_t ModelInstanceObjectProperty<T, C>::GetPartPlacementCount() const {
  if (GetPartPlacementTable() == nullptr) return 0;
  std::uint32_t count = 0;
  (void)Kinds::ReadInstanceData(const_cast<ModelInstanceObjectProperty*>(this)->GetOwner(),
                                ModelRecord::kPartCount, count);
  return count;
}

template <std::uint32_t T, bool C>
bool ModelInstanceObjectProperty<T, C>::GetDrawFlag(std::uint32_t flag) const {
  if (flag < 1 || flag > 5) return false;
  // Flags 1 to 4 are bits 0 to 3, flag 5 is bit 4.
  return (InstanceByte(ModelRecord::kDrawFlags) >> (flag - 1) & 1u) != 0;
}

template class ModelBaseObject<IBGPartsModelBaseObject, 2, kBGModelRecord>;
template class ModelBaseObject<IBGChipModelBaseObject, 1, kBGModelRecord>;
template class ModelBaseObject<ICharacterBaseObject, 14, kCharacterRecord>;
template class ModelInstanceObjectProperty<2, false>;
template class ModelInstanceObjectProperty<1, false>;
template class ModelInstanceObjectProperty<14, true>;

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
