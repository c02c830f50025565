#include "src/Lay/Library/Kinds/EffectKind.h"

#include <algorithm>

#include "src/Lay/Library/Kinds/ResourceRequest.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

void VfxBaseObject::BindResources(const LayoutBindContext& context) {
  if (context.setupListener == nullptr) return;
  const Kinds::RequestPair pairs[2] = {{Kinds::ResourceType::kEffectInstance, GetInstanceResourceId()},
                                       {Kinds::ResourceType::kEffectLeaf, GetLeafResourceId()}};
  Kinds::ResourceRequest request(context, *this, pairs, 2);
  SetInstanceResource(request.Result(0));
  SetLeafResource(request.Result(1));
}

bool VfxBaseObject::ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) {
  if (bindInfo == nullptr || !bindInfo->IsReady()) return false;
  if (instance_.Get() == nullptr || bindInfo->IsReloadRequested()) {
    SetInstanceResource(bindInfo->GetResourceNode(0));
    SetLeafResource(bindInfo->GetResourceNode(1));
    if (notify) NotifyListenersUpdated();
  }
  return true;
}

bool VfxBaseObject::ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) {
  nodes.Append(instance_.Get());
  SetInstanceResource(nullptr);
  SetLeafResource(nullptr);
  NotifyListeners3();
  return true;
}

ResourceNode* VfxBaseObject::FindResource(const std::uint32_t& typeCode, const char* name16) {
  if (Kinds::NodeMatches(instance_.Get(), typeCode, name16)) return instance_.Get();
  if (Kinds::NodeMatches(leaf_.Get(), typeCode, name16)) return leaf_.Get();
  return nullptr;
}

bool VfxBaseObject::BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) {
  if (instance_.Get() == nullptr || leaf_.Get() == nullptr) return false;
  auto* property = Kinds::PropertyOf<VfxInstanceObjectProperty>(instance);
  if (property == nullptr) return false;
  if (property->HasTypeObject()) return true;
  return property->CreateEffect(instance_.Get(), leaf_.Get(),
                                parentTransform != nullptr ? *parentTransform : Kinds::IdentityMatrix());
}

void VfxBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  const char* id = GetInstanceResourceId();
  Common::AppendLine(lines, "ResourceID: %s", id != nullptr ? id : "");
  Common::AppendLine(lines, "Resource Node: %s", Common::PointerText(instance_.Get()).c_str());
}

VfxInstanceObjectProperty::~VfxInstanceObjectProperty() {
  BaseInstanceReleased();
  ReleaseEffects();
}

std::uint32_t VfxInstanceObjectProperty::GetStartWord() const {
  std::uint32_t word = 0;
  return Kinds::ReadInstanceData(const_cast<VfxInstanceObjectProperty*>(this)->GetOwner(),
                                 EffectRecord::kStartWord, word)
             ? word
             : 0;
}

bool VfxInstanceObjectProperty::StartEffect(ResourceNode* instance, ResourceNode* leaf,
                                            Kinds::IKindEffectManipulator** out, const Math::Matrix& valueA,
                                            std::int32_t valueB) {
  if (instance == nullptr || leaf == nullptr) return false;
  if (out == nullptr) {
    delete primary_;
    primary_ = nullptr;
  }
  Kinds::IKindEffectManager* effects = Kinds::EffectManager();
  Kinds::IKindEffectManipulator* effect = effects != nullptr ? effects->CreateManipulator() : nullptr;
  if (effect == nullptr) return false;
  ILayoutInstanceObject* owner = GetOwner();
  if (!effect->Initialize(instance, owner != nullptr ? owner->GetLayoutManager() : nullptr)) {
    delete effect;
    return false;
  }
  effect->SetOwner(this);
  bool visible = owner != nullptr && owner->IsVisible();
  if (out != nullptr) {
    *out = effect;
    additional_.push_back(effect);
    visible = true;
  } else {
    primary_ = effect;
  }
  return effect->Start(visible, GetStartWord(), valueA, valueB);
}

bool VfxInstanceObjectProperty::CreateEffect(ResourceNode* instance, ResourceNode* leaf,
                                             const Math::Matrix& parent) {
  return StartEffect(instance, leaf, nullptr, parent, EffectRecord::kPrimaryEffect);
}

Kinds::IKindEffectManipulator* VfxInstanceObjectProperty::StartAdditionalEffect(std::int32_t value) {
  auto* base = dynamic_cast<VfxBaseObject*>(Base());
  if (base == nullptr) return nullptr;
  Kinds::IKindEffectManipulator* effect = nullptr;
  const Math::Matrix parent = Parent();
  if (StartEffect(base->GetInstanceResource(), base->GetLeafResource(), &effect, parent, value) &&
      effect != nullptr)
    effect->SetTransform(Kinds::InstanceWorld(GetOwner(), &parent));
  return effect;
}

void VfxInstanceObjectProperty::ReleaseAdditionalEffect(Kinds::IKindEffectManipulator* effect) {
  const auto found = std::find(additional_.begin(), additional_.end(), effect);
  if (found == additional_.end()) return;
  *found = additional_.back();
  additional_.pop_back();
  deferred_.push_back(effect);
}

void VfxInstanceObjectProperty::FlushDeferredReleases() {
  for (Kinds::IKindEffectManipulator* effect : deferred_) delete effect;
  deferred_.clear();
}

void VfxInstanceObjectProperty::ReleaseEffects() {
  delete primary_;
  primary_ = nullptr;
  for (Kinds::IKindEffectManipulator* effect : additional_) delete effect;
  additional_.clear();
  FlushDeferredReleases();
}

void VfxInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject*) {
  SetParentTransform(parent);
  if (primary_ != nullptr) SetEffectTransform(Kinds::InstanceWorld(GetOwner(), &parent));
}

void VfxInstanceObjectProperty::OnInstanceTransformChanged(ILayoutInstanceObject* instance) {
  const Math::Matrix parent = Parent();
  SetEffectTransform(Kinds::InstanceWorld(GetOwner(), &parent));
  if (instance != nullptr) instance->SetTransformChanged(false);
}

void VfxInstanceObjectProperty::Release() {
  BaseInstanceReleased();
  ReleaseEffects();
}

bool VfxInstanceObjectProperty::BuildIfNeeded() {
  if (primary_ != nullptr) return false;
  BaseBuild(Parent());
  return true;
}

void VfxInstanceObjectProperty::DumpDebugInfo(Common::DebugLines& lines) {
  lines.emplace_back("Parent Transform:");
  Kinds::AppendMatrixColumns(lines, Parent());
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
