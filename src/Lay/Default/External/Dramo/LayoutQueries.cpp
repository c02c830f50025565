#include "src/Lay/Default/External/Dramo/LayoutQueries.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Lay/Library/Kinds/EffectKind.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

namespace L = Parvel::Layout;

namespace {
// Calls `visit` on each layout in world order until it answers non-null.
template <class T, class Visit>
T* FirstOverLayouts(Visit visit) {
  if (Parvel::API::GetLayoutSystem() == nullptr) return nullptr;
  const L::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  if (world == nullptr) return nullptr;
  for (std::int32_t i = 0; i < world->GetLayoutManagerCount(); ++i) {
    L::ILayoutManager* layout = world->GetLayoutManager(i);
    if (layout == nullptr) continue;
    if (T* found = visit(*layout)) return found;
  }
  return nullptr;
}
}  // namespace

L::ILayoutInstanceObject* FindInstanceObjectInAllLayouts(const char* name) {
  if (name == nullptr) return nullptr;
  return FirstOverLayouts<L::ILayoutInstanceObject>(
      [name](L::ILayoutManager& layout) { return layout.FindInstanceObjectByName(name); });
}

L::ILayoutInstanceObject* FindInstanceObjectInLayout(const char* layoutName, const char* name) {
  if (name == nullptr || layoutName == nullptr) return nullptr;
  if (Parvel::API::GetLayoutSystem() == nullptr || Parvel::API::GetLayoutWorld() == nullptr) return nullptr;
  const L::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  for (std::int32_t i = 0; i < world->GetLayoutManagerCount(); ++i) {
    L::ILayoutManager* layout = world->GetLayoutManager(i);
    const auto* node = layout != nullptr ? layout->GetResourceNode() : nullptr;
    const char* resourceName = node != nullptr ? node->GetName() : nullptr;
    if (resourceName == nullptr || std::strncmp(resourceName, layoutName, kLayoutNameLength) != 0) continue;
    return layout->FindInstanceObjectByName(name);
  }
  return nullptr;
}

L::ILayoutBaseObject* FindBaseObjectInAllLayouts(std::int32_t kind, const char* name) {
  if (name == nullptr) return nullptr;
  return FirstOverLayouts<L::ILayoutBaseObject>(
      [kind, name](L::ILayoutManager& layout) { return layout.FindBaseObjectOfKindByName(kind, name); });
}

L::ILayoutInstanceObject* FindTimeLineMember(const char* unitTreeName, const char* memberName) {
  if (unitTreeName == nullptr || memberName == nullptr) return nullptr;
  L::ILayoutInstanceObject* tree =
      FirstOverLayouts<L::ILayoutInstanceObject>([unitTreeName](L::ILayoutManager& layout) {
        return layout.FindInstanceObjectOfKindByName(kUnitTreeKind, unitTreeName);
      });
  L::ILayoutUnitInfo* unit = tree != nullptr ? tree->GetUnitInfo() : nullptr;
  L::ILayoutInstanceObject* member =
      unit != nullptr ? unit->FindInstanceObjectByName(memberName, true) : nullptr;
  if (member == nullptr || member->GetBaseObject() == nullptr) return nullptr;
  return member->GetBaseObject()->GetType() == kTimeLineKind ? member : nullptr;
}

bool SetAllLayoutEffectsPlaying(bool stop, bool includeHidden) {
  if (Parvel::API::GetLayoutSystem() == nullptr) return false;
  const L::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  if (world == nullptr) return false;
  // Restarting from the start.
  constexpr std::int32_t kFromTheStart = -1;
  bool any = false;
  for (std::int32_t i = 0; i < world->GetLayoutManagerCount(); ++i) {
    L::ILayoutManager* layout = world->GetLayoutManager(i);
    if (layout == nullptr) continue;
    // By their base objects: the instances made at set-up as well as the
    // blocks' ones.
    std::vector<L::ILayoutInstanceObject*> effects;
    std::vector<L::ILayoutBaseObject*> bases;
    layout->GetBaseObjectsOfKind(kVfxKind, bases);
    for (L::ILayoutBaseObject* base : bases) {
      if (base == nullptr) continue;
      Parvel::Common::TDynamicPointerArray<L::ILayoutInstanceObject> related;
      base->CollectRelatedInstanceObjects(related);
      for (std::uint32_t k = 0; k < related.GetCount(); ++k) effects.push_back(related[k]);
    }
    for (L::ILayoutInstanceObject* instance : effects) {
      if (instance == nullptr || (!includeHidden && !instance->IsVisible())) continue;
      auto* property = dynamic_cast<L::IVfxInstanceObjectProperty*>(instance->GetInstanceProperty());
      if (property == nullptr) continue;
      if (L::Kinds::IKindEffectManipulator* effect = property->GetEffect()) {
        if (stop)
          effect->Kill();
        else
          effect->Restart(kFromTheStart);
      }
      any = true;
    }
  }
  return any;
}

namespace {

// The instances of a kind in one layout, found through its base objects (the
// instances made at set-up as well as the blocks' ones).
std::vector<L::ILayoutInstanceObject*> InstancesOfKind(const L::ILayoutManager& layout, std::int32_t kind) {
  std::vector<L::ILayoutInstanceObject*> out;
  std::vector<L::ILayoutBaseObject*> bases;
  layout.GetBaseObjectsOfKind(kind, bases);
  for (L::ILayoutBaseObject* base : bases) {
    if (base == nullptr) continue;
    Parvel::Common::TDynamicPointerArray<L::ILayoutInstanceObject> related;
    base->CollectRelatedInstanceObjects(related);
    for (std::uint32_t k = 0; k < related.GetCount(); ++k) out.push_back(related[k]);
  }
  return out;
}

// The zone's unit box: [-0.5, 0.5] on each local axis.
constexpr float kZoneHalf = 0.5f;

}  // namespace

bool FindSoundBlendAt(const Math::Vector& position, LayoutSoundBlend& out) {
  out = LayoutSoundBlend{};
  if (Parvel::API::GetLayoutSystem() == nullptr) return false;
  const L::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  if (world == nullptr) return false;
  for (std::int32_t i = 0; i < world->GetLayoutManagerCount(); ++i) {
    L::ILayoutManager* layout = world->GetLayoutManager(i);
    if (layout == nullptr) continue;
    for (L::ILayoutInstanceObject* instance : InstancesOfKind(*layout, kSoundEmitterKind)) {
      if (instance == nullptr || !instance->IsVisible()) continue;
      const auto* emitter = dynamic_cast<const L::SEBaseObject*>(instance->GetBaseObject());
      if (emitter == nullptr || emitter->GetSoundType() != L::SoundEmitterRecord::kEnvironmentSound) continue;
      Math::Matrix toLocal;
      L::Kinds::InstanceWorld(instance, nullptr).InverseAffine(toLocal);
      Math::Vector local;
      toLocal.TransformPoint(local, position);
      if (std::fabs(local.x) > kZoneHalf || std::fabs(local.y) > kZoneHalf || std::fabs(local.z) > kZoneHalf)
        continue;
      const char* first = nullptr;
      const char* second = nullptr;
      if (!emitter->GetBlendZoneNames(first, second)) continue;  // a plain text: not a zone
      out.found = 1;
      out.firstWeight = local.z + kZoneHalf;
      out.secondWeight = 1.0f - out.firstWeight;
      out.first = layout->FindInstanceObjectOfKindByName(kSoundEmitterKind, first);
      out.second = layout->FindInstanceObjectOfKindByName(kSoundEmitterKind, second);
      return true;
    }
  }
  return false;
}

void ApplySoundBlendAt(const Math::Vector& position) {
  LayoutSoundBlend blend;
  if (!FindSoundBlendAt(position, blend)) return;
  const std::pair<L::ILayoutInstanceObject*, float> emitters[] = {{blend.first, blend.firstWeight},
                                                                  {blend.second, blend.secondWeight}};
  for (const auto& [instance, weight] : emitters) {
    auto* sound = instance != nullptr
                      ? dynamic_cast<L::ISEInstanceObjectProperty*>(instance->GetInstanceProperty())
                      : nullptr;
    if (sound != nullptr) sound->SetSoundLevel(weight);
  }
}

namespace {

bool RecordFlagged(const L::ILayoutManager& layout, L::Record record) {
  std::uint32_t flags = 0;
  return record != nullptr && L::ReadField(layout.GetImage(), record, L::kRecordFlags, flags) &&
         (flags & kRecordFlaggedBit) != 0;
}

template <class Visit>
void ForEachLayout(Visit visit) {
  if (Parvel::API::GetLayoutSystem() == nullptr) return;
  const L::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  if (world == nullptr) return;
  for (std::int32_t i = 0; i < world->GetLayoutManagerCount(); ++i) {
    if (L::ILayoutManager* layout = world->GetLayoutManager(i)) visit(*layout);
  }
}

}  // namespace

void CollectFlaggedInstancesOfKind(std::int32_t kind, std::vector<L::ILayoutInstanceObject*>& out) {
  ForEachLayout([&](const L::ILayoutManager& layout) {
    for (L::ILayoutInstanceObject* instance : InstancesOfKind(layout, kind)) {
      if (instance != nullptr && RecordFlagged(layout, instance->GetRecord())) out.push_back(instance);
    }
  });
}

void CollectFlaggedBaseObjectsOfKind(std::int32_t kind, std::vector<L::ILayoutBaseObject*>& out) {
  ForEachLayout([&](const L::ILayoutManager& layout) {
    std::vector<L::ILayoutBaseObject*> bases;
    layout.GetBaseObjectsOfKind(kind, bases);
    for (L::ILayoutBaseObject* base : bases) {
      if (base != nullptr && RecordFlagged(layout, base->GetResourceBin())) out.push_back(base);
    }
  });
}

Parvel::External::ILayPhysicsManager* GetLayoutPhysicsManager() {
  Parvel::External::ILayExternalObjectManager* hub = Parvel::API::GetLayExternalObjectManager();
  return hub != nullptr ? hub->GetPhysicsManager() : nullptr;
}

Parvel::External::ILayDrawManager* GetLayoutDrawManager() {
  Parvel::External::ILayExternalObjectManager* hub = Parvel::API::GetLayExternalObjectManager();
  return hub != nullptr ? hub->GetDrawManager() : nullptr;
}

Parvel::External::ILaySoundManager* GetLayoutSoundManager() {
  Parvel::External::ILayExternalObjectManager* hub = Parvel::API::GetLayExternalObjectManager();
  return hub != nullptr ? hub->GetSoundManager() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
