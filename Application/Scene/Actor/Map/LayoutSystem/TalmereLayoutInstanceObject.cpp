#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLayoutInstanceObject.h"

#include <algorithm>
#include <limits>

#include "Application/Scene/Actor/Map/Kinds/TalmereVfxProperty.h"
#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/TalmereLayoutBlock.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"
#include "src/Lay/Interfaces/ILayoutBlock.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/LayoutTransform.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

using EngineLayout::BaseObjectType::kBGChip;
using EngineLayout::BaseObjectType::kBGParts;
using EngineLayout::BaseObjectType::kUnitTree;
using EngineLayout::BaseObjectType::kVfx;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::uint32_t kSound = 6;
constexpr std::uint32_t kCollisionBox = 9;
constexpr std::uint32_t kAttribute = 11;
constexpr std::uint8_t kAreaSwitchesDrawEnvironment = 0x04;

// The model instance property of a background model (chip or part).
const EngineLayout::ModelInstanceObjectProperty<kBGParts, false>* PartsProperty(
    const EngineLayout::ILayoutInstanceObjectProperty* property) {
  return dynamic_cast<const EngineLayout::ModelInstanceObjectProperty<kBGParts, false>*>(property);
}

bool UsesPartPlacements(const EngineLayout::ILayoutInstanceObjectProperty* property) {
  if (const auto* parts = PartsProperty(property)) return parts->UsesPartPlacements();
  if (const auto* chip =
          dynamic_cast<const EngineLayout::ModelInstanceObjectProperty<kBGChip, false>*>(property))
    return chip->UsesPartPlacements();
  return false;
}

std::uint32_t TypeOf(const EngineLayout::ILayoutInstanceObject& instance) {
  const EngineLayout::ILayoutBaseObject* base = instance.GetBaseObject();
  return base != nullptr ? base->GetType() : 0;
}

// The map block of the instance's library block (named alike) in the layout.
const Layout::TalmereLayoutBlock* MapBlockIn(const Layout::TalmereLayoutManager& layout,
                                             const EngineLayout::ILayoutInstanceObject& instance) {
  const EngineLayout::ILayoutBlock* block = instance.GetBlock();
  const EngineLayout::ILayoutManager* library = instance.GetLayoutManager();
  const auto* coordinate = block != nullptr ? block->GetCoordinate() : nullptr;
  const char* name =
      coordinate != nullptr && library != nullptr ? library->GetBlockName(*coordinate) : nullptr;
  return name != nullptr ? layout.GetBlockByName(name) : nullptr;
}

}  // namespace

const Layout::TalmereLayoutBlock* FindMapBlockOf(const EngineLayout::ILayoutInstanceObject& instance) {
  const KindMapContext context = FindKindMapContext(instance.GetLayoutManager());
  return context.layout != nullptr ? MapBlockIn(*context.layout, instance) : nullptr;
}

void TalmereLayoutInstanceObject::Reset() {
  LayoutInstanceObject::Reset();
  appFlags_ &= static_cast<std::uint8_t>(~kInstantiated);
  detached_ = false;
}

void TalmereLayoutInstanceObject::BindOnSetup(const EngineLayout::LayoutInstanceSetupInfo& info,
                                              const Model::Matrix& parent) {
  appFlags_ = 0;
  UpdateDistanceManagement();
  // An instance in a block is built when its block instantiates it (its
  // resources are bound by then).
  if (info.block != nullptr) return;
  LayoutInstanceObject::BindOnSetup(info, parent);
  appFlags_ |= kInstantiated;
}

void TalmereLayoutInstanceObject::UpdateDistanceManagement() {
  const EngineLayout::ILayoutInstanceObjectProperty* property = GetInstanceProperty();
  const std::uint32_t type = TypeOf(*this);
  if (type == kBGParts) {
    const char* share = GetShareName();
    appFlags_ = share != nullptr ? (appFlags_ | kShared) : (appFlags_ & static_cast<std::uint8_t>(~kShared));
  }
  if (property == nullptr) {
    SetSpareFlag(false);
    return;
  }
  const InstanceMapState map = ReadMap();
  Layout::DistanceManagement managed;
  managed.kind = static_cast<std::int32_t>(type);
  managed.hasProperty = true;
  managed.streaming = map.streaming;
  managed.divided = map.distance.divided;
  managed.chipWithoutDistance = type == kBGChip && UsesPartPlacements(property);
  managed.hasShareName = IsShared();
  if (const auto* sound = dynamic_cast<const EngineLayout::ISEBaseObject*>(GetBaseObject()))
    managed.soundType = sound->GetSoundType();
  SetSpareFlag(Layout::IsDistanceManaged(managed));
}

const char* TalmereLayoutInstanceObject::GetShareName() const {
  if (TypeOf(*this) != kBGParts) return nullptr;
  const auto* parts = PartsProperty(GetInstanceProperty());
  const char* name = parts != nullptr ? parts->GetShareName() : nullptr;
  return name != nullptr && *name != '\0' ? name : nullptr;
}

Layout::MapVector TalmereLayoutInstanceObject::GetWorldPosition() const {
  Model::Matrix local;
  GetLocalMatrix(local);
  Model::Matrix world = local;
  if (const EngineLayout::ILayoutInstanceObjectProperty* property = GetInstanceProperty()) {
    Model::Matrix parent;
    property->GetParentTransform(parent);
    parent.Multiply(world, local);
  }
  return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

Layout::DistanceQuery TalmereLayoutInstanceObject::QueryOf(const InstanceMapState& map) const {
  Layout::DistanceQuery query = map.distance;
  query.inBlock = GetBlock() != nullptr && !map.residentBlock;
  query.folderMin = map.folderMin;
  query.folderMax = map.folderMax;
  query.instancePosition = GetWorldPosition();
  return query;
}

bool TalmereLayoutInstanceObject::ShouldHideParts(const InstanceMapState& map) const {
  const auto* definition = dynamic_cast<const EngineLayout::IBGModelBaseObject*>(GetBaseObject());
  if (definition == nullptr) return false;
  const Layout::DistanceQuery distance = QueryOf(map);
  Layout::BgPartsQuery query;
  query.lowLayout = map.layoutKind == Kinds::kLowLayoutKind;
  query.actorShowsLowParts = map.actorShowsLowParts;
  query.baseHidesOnLow = definition->IsHiddenInLowLayout();
  query.inBlock = distance.inBlock;
  query.divided = distance.divided;
  query.nearValue = definition->GetNearDistance();
  query.farValue = definition->GetFarDistance();
  query.ownLayoutFar = distance.divided ? distance.farDistance : Layout::kUndividedFarDistance;
  query.currentLayoutFar = map.currentLayoutFar;
  // The actor keeps no per-layout limits of its own: near values stand as
  // they are, far values are raised by nothing.
  query.actorNearLimit = std::numeric_limits<float>::infinity();
  query.actorFarLimit = 0.0f;
  query.radiusBias = distance.radiusBias;
  query.partInstancing = UsesPartPlacements(GetInstanceProperty());
  query.shared = IsShared();
  query.camera = distance.camera;
  query.position = distance.instancePosition;
  // The parts' bounds: the drawable's world box (with part placements it
  // holds every part; a share group's leader draws the whole group).
  query.boundsMin = query.boundsMax = distance.instancePosition;
  const EngineLayout::ILayoutInstanceObjectProperty* property = GetInstanceProperty();
  if (const EngineLayout::ILayoutDrawable* drawable =
          property != nullptr && property->GetTypeObjectCount() != 0 ? property->GetTypeObject(0) : nullptr) {
    Model::Vector minimum, maximum;
    if (drawable->GetBoundingBox(minimum, maximum)) {
      query.boundsMin = {minimum.x, minimum.y, minimum.z};
      query.boundsMax = {maximum.x, maximum.y, maximum.z};
    }
  }
  return Layout::ShouldHideBgParts(query);
}

bool TalmereLayoutInstanceObject::ShouldHide() const {
  const std::uint32_t type = TypeOf(*this);
  if (type == kVfx) {
    const auto* effect = EngineLayout::Kinds::PropertyOf<LayoutSystem::TalmereVfxInstanceObjectProperty>(
        const_cast<TalmereLayoutInstanceObject*>(this));
    return effect != nullptr && effect->IsHiddenByRange();
  }
  if (type != kBGChip && type != kBGParts && type != kSound && type != kCollisionBox && type != kAttribute)
    return false;
  const InstanceMapState map = ReadMap();
  if (type == kBGParts) return ShouldHideParts(map);
  return Layout::ShouldHideByKind(static_cast<std::int32_t>(type), QueryOf(map), false, false);
}

bool TalmereLayoutInstanceObject::IsHidden() const {
  return IsDistanceManaged() && GetInstanceProperty() != nullptr && ShouldHide();
}

bool TalmereLayoutInstanceObject::ShouldHideShared() const {
  if (TypeOf(*this) != kBGParts) return false;
  return ReadMap().streaming && ShouldHide();
}

TalmereLayoutInstanceObject* TalmereLayoutInstanceObject::FindShareGroupLeader(std::size_t& members) const {
  members = 0;
  return nullptr;
}

bool TalmereLayoutInstanceObject::JoinsShareGroup() const {
  if (IsInstantiated() || !IsShared()) return false;
  std::size_t members = 0;
  const TalmereLayoutInstanceObject* leader = FindShareGroupLeader(members);
  if (leader != nullptr && members != 0) return !leader->IsPropertyAttached();
  return ShouldHideShared();
}

void TalmereLayoutInstanceObject::BuildProperty(const Model::Matrix& matrix) {
  EngineLayout::ILayoutBaseObject* base = GetBaseObject();
  if (base != nullptr) base->OnInstanceBound(this, &matrix);
}

bool TalmereLayoutInstanceObject::Instantiate(EngineLayout::ILayoutBlock* block,
                                              const Model::Matrix& matrix) {
  if (IsInstantiated()) return false;
  SetBlock(block);
  ApplyParentTransform(matrix);
  if (TypeOf(*this) == kUnitTree) {
    EngineLayout::ILayoutUnitInfo* root = GetUnitRoot();
    EngineLayout::UnitInfoUnderSetupScope scope(root);
    Model::Matrix local;
    GetLocalMatrix(local);
    Model::Matrix placed;
    matrix.Multiply(placed, local);  // the local placement, then the block's
    if (root != nullptr) InstantiateUnit(root, placed);
  } else if (IsHidden()) {
    // Built when it comes into range.
    detached_ = true;
  } else {
    BuildProperty(matrix);
  }
  ApplyParentTransform(matrix);
  appFlags_ |= kInstantiated;
  return true;
}

void TalmereLayoutInstanceObject::InstantiateUnit(EngineLayout::ILayoutUnitInfo* unit,
                                                  const Model::Matrix& matrix) {
  if (unit == nullptr) return;
  Model::Matrix local;
  unit->GetLocalMatrix(local);
  Model::Matrix placed;
  matrix.Multiply(placed, local);
  for (std::uint32_t i = 0; i < unit->GetInstanceObjectCount(); ++i) {
    EngineLayout::ILayoutInstanceObject* member = unit->GetInstanceObject(i);
    if (member == nullptr) continue;
    auto* application = dynamic_cast<TalmereLayoutInstanceObject*>(member);
    EngineLayout::ILayoutBaseObject* base = member->GetBaseObject();
    if (application != nullptr && application->IsHidden()) {
      application->detached_ = true;
    } else if (base != nullptr && base->GetType() != kUnitTree) {
      base->OnInstanceBound(member, &placed);
    }
    if (application != nullptr) application->SetInstantiated();
  }
  for (std::uint32_t c = 0; c < unit->GetChildUnitInfoCount(); ++c)
    InstantiateUnit(unit->GetChildUnitInfo(c), placed);
}

void TalmereLayoutInstanceObject::AttachProperty() {
  EngineLayout::ILayoutInstanceObjectProperty* property = GetInstanceProperty();
  detached_ = false;
  if (property == nullptr) return;
  if (!property->HasTypeObject()) {
    EngineLayout::UnitInfoUnderSetupScope unit(GetUnitRoot());
    YORB::Ulka::Engine::Lay::Parvel::LayoutSetupScope layout(GetLayoutManager());
    Model::Matrix parent;
    property->GetParentTransform(parent);
    if (EngineLayout::ILayoutBaseObject* base = GetBaseObject()) (void)base->BuildInstance(this, &parent);
  }
  property->SetVisible(IsVisible());
  property->SetRigidBodyEnabled(true);
}

void TalmereLayoutInstanceObject::DetachProperty() {
  EngineLayout::ILayoutInstanceObjectProperty* property = GetInstanceProperty();
  detached_ = true;
  if (property == nullptr) return;
  property->SetVisible(false);
  property->SetRigidBodyEnabled(false);
}

void TalmereLayoutInstanceObject::UpdateInstanceVisibility() {
  if (!IsDistanceManaged() || GetInstanceProperty() == nullptr) return;
  if (TypeOf(*this) == kVfx) {
    // The effect shows and hides itself by its range.
    if (auto* effect = EngineLayout::Kinds::PropertyOf<LayoutSystem::TalmereVfxInstanceObjectProperty>(this))
      detached_ = effect->UpdateRangeVisibility();
    return;
  }
  if (ShouldHide()) {
    if (IsPropertyAttached()) DetachProperty();
  } else if (!IsPropertyAttached()) {
    AttachProperty();
  }
}

void TalmereLayoutInstanceObject::Update(std::uint64_t time) {
  LayoutInstanceObject::Update(time);
  if (IsFollowMode2()) UpdateModelDrawEnvironment();
}

void TalmereLayoutInstanceObject::UpdateModelDrawEnvironment() {
  const InstanceMapState map = ReadMap();
  if (map.layoutKind != Kinds::kWeatherLayoutKind && map.layoutKind != Kinds::kSkyLayoutKind) return;
  const bool weather = map.areaSwitchesDrawEnvironment;
  auto apply = [&](EngineLayout::ILayoutInstanceObject& instance, bool& switched) {
    if (switched != weather) {
      // The weather's environment while the area asks for it, the model's own otherwise.
      switched = weather;
      ApplyModelDrawEnvironment(instance, !weather);
      return;
    }
    if (!weather || !map.hasWeather || map.currentEnvironmentName.empty()) return;
    const auto* parts = PartsProperty(instance.GetInstanceProperty());
    const auto* chip = dynamic_cast<const EngineLayout::ModelInstanceObjectProperty<kBGChip, false>*>(
        instance.GetInstanceProperty());
    const char* name = parts != nullptr  ? parts->GetDrawEnvironmentName()
                       : chip != nullptr ? chip->GetDrawEnvironmentName()
                                         : nullptr;
    if (map.currentEnvironmentName == (name != nullptr ? name : ""))
      ApplyModelDrawEnvironment(instance, false);
  };
  if (TypeOf(*this) != kUnitTree) {
    apply(*this, weatherEnvironment_);
    return;
  }
  EngineLayout::ILayoutUnitInfo* unit = GetUnitInfo();
  if (unit == nullptr) return;
  for (std::uint32_t i = 0; i < unit->GetInstanceObjectCount(); ++i) {
    auto* member = dynamic_cast<TalmereLayoutInstanceObject*>(unit->GetInstanceObject(i));
    if (member != nullptr && member->GetBlock() == GetBlock()) apply(*member, member->weatherEnvironment_);
  }
}

void TalmereLayoutInstanceObject::ApplyModelDrawEnvironment(EngineLayout::ILayoutInstanceObject& model,
                                                            bool reset) {
  EngineLayout::ILayoutInstanceObjectProperty* property = model.GetInstanceProperty();
  auto* binding = dynamic_cast<Layout::TalmereDrawEnvInterface*>(property);
  if (binding == nullptr && property != nullptr && property->GetTypeObjectCount() != 0) {
    if (auto* drawable = dynamic_cast<Model::LayDefaultModelObject*>(property->GetTypeObject(0)))
      binding = drawable->GetDrawEnvInterface();
  }
  if (binding != nullptr) binding->ApplyDrawEnvironment(reset);
}

InstanceMapState TalmereLayoutInstanceObject::ReadMap() const {
  InstanceMapState state;
  const KindMapContext context = FindKindMapContext(GetLayoutManager());
  if (context.map == nullptr || context.layout == nullptr) return state;
  const MapLayoutActor& actor = *context.map;
  const Layout::TalmereLayoutManager& layout = *context.layout;
  state.inMap = true;
  state.layoutKind = context.layoutKind;
  const std::size_t blocks = layout.Blocks().List().size();
  state.streaming = Layout::IsStreamingLayout(state.layoutKind, blocks, actor.HasView());
  Layout::DistanceQuery& q = state.distance;
  q.layoutKind = state.layoutKind;
  q.divided = layout.IsDivided();
  q.blockCount = blocks;
  q.farDistance = layout.GetFarDistance();
  q.nearLoadDistance = Layout::TalmereLayoutManager::kNearLoadDistance;
  q.radiusBias = actor.GetRadiusBias();
  const Layout::MapVector camera = actor.GetCameraPosition();
  const Layout::MapVector& origin = layout.GetPosition();
  q.camera = {camera.x - origin.x, camera.y - origin.y, camera.z - origin.z};
  if (const Layout::TalmereLayoutManager* current = actor.GetCurrentLayout())
    state.currentLayoutFar = current->IsDivided() ? current->GetFarDistance() : Layout::kUndividedFarDistance;
  if (const Layout::DivideFolder* area = actor.GetCurrentArea())
    state.areaSwitchesDrawEnvironment = (area->flags & kAreaSwitchesDrawEnvironment) != 0;
  state.hasWeather = context.weather != nullptr;
  if (const Layout::TalmereLayoutBlock* mapBlock = MapBlockIn(layout, *this)) {
    if (const Layout::DivideFolder* folder = mapBlock->GetFolder()) {
      state.residentBlock = folder->IsResident();
      state.folderMin = folder->boxMin;
      state.folderMax = folder->boxMax;
    }
  }
  return state;
}

void TalmereLayoutUnitInfo::BindMember(EngineLayout::ILayoutInstanceObject* member,
                                       const Model::Matrix& world) {
  auto* application = dynamic_cast<TalmereLayoutInstanceObject*>(member);
  if (application != nullptr) application->UpdateDistanceManagement();
  // Members inside a block are built by their tree's instantiation.
  if (member == nullptr || member->GetBlock() != nullptr) return;
  LayoutUnitInfo::BindMember(member, world);
  if (application != nullptr) application->SetInstantiated();
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
