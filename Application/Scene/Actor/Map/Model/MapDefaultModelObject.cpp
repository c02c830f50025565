#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"

namespace Application::Scene::Actor::Map::Model {
namespace {

constexpr std::int32_t kKindWeather = 0;
constexpr std::int32_t kKindSky = 1;
constexpr std::int32_t kKindLowDetail = 4096;
constexpr std::int32_t kLastSubPriority = 3;
constexpr std::uint32_t kFirstDrawFlagBit = 2;  // draw flags 1 to 4 are bits 2 to 5
constexpr std::uint8_t kDrawGroupMask = 0x3F;
constexpr std::uint8_t kOptionalModeSet = 0x80;
constexpr std::uint8_t kOptionalModeMask = 0x03;

struct CategoryGroup {
  std::uint8_t first, last;
  const char* name;
};
constexpr CategoryGroup kCategoryGroups[] = {
    {2, 5, "SKY"}, {6, 9, "BGLOW"}, {10, 13, "BG"}, {14, 17, "WATER"}};

bool IsBgLayerName(const char* name) {
  return std::strcmp(name, "BG") == 0 || std::strcmp(name, "WATER") == 0;
}

}  // namespace

DrawLayerChoice SelectDrawLayer(std::uint8_t category, std::int32_t layoutKind) {
  for (const CategoryGroup& group : kCategoryGroups)
    if (category >= group.first && category <= group.last)
      return {group.name, kLastSubPriority - ((category - group.first) & 3)};
  if (layoutKind == kKindWeather || layoutKind == kKindSky) return {"SKY", kLastSubPriority};
  if (layoutKind == kKindLowDetail) return {"BGLOW", kLastSubPriority};
  return {"BG", kLastSubPriority};
}

LayDefaultModelObject::LayDefaultModelObject(IMapModelHost& host) : host_(host) {}

LayDefaultModelObject::~LayDefaultModelObject() {
  Release();
  motions_.clear();
}

bool LayDefaultModelObject::IsBgType() const {
  return instance_ != nullptr &&
         (instance_->GetType() == kTypeBGChip || instance_->GetType() == kTypeBGParts);
}

IMapModel* LayDefaultModelObject::OwnModel() const {
  return ownActor_ != nullptr ? ownActor_->GetModel() : nullptr;
}

IMapModel* LayDefaultModelObject::GetModelObject(bool allowShared) const {
  if (ownActor_ != nullptr) return ownActor_->GetModel();
  return allowShared && sharedActor_ != nullptr ? sharedActor_->GetModel() : nullptr;
}

IMapMotionController* LayDefaultModelObject::Motions() const {
  IMapModel* model = OwnModel();
  return model != nullptr ? model->GetMotionController() : nullptr;
}

bool LayDefaultModelObject::Setup(ResourceNode* modelNode, IMapModelInstance* instance,
                                  const Matrix& parent) {
  if (modelNode == nullptr || instance == nullptr) return false;
  instance_ = instance;
  placementsCached_ = false;
  placementLocals_.clear();
  Matrix world;
  parent.Multiply(world, instance->GetLocalMatrix());
  world_ = CompactTransform::FromMatrix(world);
  IMapLayoutInfo* layout = instance->GetLayout();
  if (host_.GetLoadMode() == Interfaces::MapLoadMode::kCut &&
      host_.IsModelDisabled(layout != nullptr ? layout->GetName() : "", instance->GetType(),
                            instance->GetId()))
    return false;

  const std::uint32_t type = instance->GetType();
  const BgInstanceRecord record = instance->GetRecord();
  if (type == kTypeBGParts) {
    const char* shareName = record.GetShareName();
    IShareGroupBlock* block = instance->GetBlock();
    if (shareName != nullptr && *shareName != '\0' && block != nullptr) {
      const std::int32_t index = block->AddToShareGroup(shareName, this);
      if (index > 0) {
        shareIndex_ = index;
        sharedActor_ = block->GetShareGroupActor(shareName);
        return true;
      }
      if (index == 0) shareIndex_ = 0;
    }
  }

  const std::int32_t kind = type == kTypeBGChip    ? kActorKindBgPlate
                            : type == kTypeBGParts ? kActorKindBgObj
                                                   : kActorKindOther;
  ownActor_ = host_.CreateActor(kind, instance->GetId());
  if (ownActor_ == nullptr) return true;
  ownActor_->SetListener(this);
  ownActor_->SetDrawable(this);
  if (IsBgType()) {
    ownActor_->SetFarDistance(instance->GetFarDistance());
    ownActor_->SetNearDistance(instance->GetNearDistance());
  }

  const DrawLayerChoice choice =
      SelectDrawLayer(instance->GetModelCategory(), layout != nullptr ? layout->GetKind() : -1);
  flags_ =
      static_cast<std::uint8_t>(IsBgLayerName(choice.name) ? flags_ | kFlagBgLayer : flags_ & ~kFlagBgLayer);
  std::int32_t layer = host_.FindLayer(choice.name);
  if (layer == -1) layer = 0;
  std::unique_ptr<IMapModel> created =
      host_.CreateModel(*ownActor_, modelNode, layer, host_.IsDistanceChanged());
  if (created == nullptr) {
    host_.DumpResourceTree(modelNode);
    return false;
  }
  ownActor_->SetModel(std::move(created));
  IMapModel& model = *ownActor_->GetModel();
  if (IsBgType() && instance->GetSubResourceCount() > 0) model.SetModelFlagBit2();
  model.SetSubPriority(choice.subPriority);

  if (shareIndex_ == -1) {
    const std::uint32_t placements = record.GetPlacementCount();
    if (placements > 0 && model.CreateInstanceArray(placements)) {
      FillPlacements(model);
    } else {
      model.SetWorldMatrix(world);
      model.UpdateModel();
    }
    SetVisible(instance->IsVisible());
  } else {
    ownActor_->SetVisible(false);
    sharedActor_ = ownActor_;
  }

  if (IsTreeEligible()) {
    host_.AddToStaticTree(&model);
    inTree_ = true;
  }
  if (host_.HasWeatherManager()) host_.RegisterLitModel(this);
  model.SetStateBit3(IsBgType() ? (record.GetDrawFlags() & Model::BgInstance::kModelFlag) != 0 : true);
  RefreshCulling();
  return true;
}

bool LayDefaultModelObject::IsTreeEligible() const {
  if (ownActor_ == nullptr || (flags_ & kFlagBgLayer) == 0) return false;
  if (!IsBgType()) return true;
  return (instance_->GetRecord().GetDrawFlags() &
          (Model::BgInstance::kDrawFlag2 | Model::BgInstance::kDrawFlag4)) != 0;
}

void LayDefaultModelObject::CachePlacements(std::uint32_t slots) {
  placementLocals_.clear();
  const BgInstanceRecord record = instance_->GetRecord();
  const PlacementTable table = record.GetTable();
  // Only slots the array has and entries the image holds are written.
  const std::uint32_t count = std::min(table.count, slots);
  placementLocals_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    PartPlacement placement;
    if (!record.GetPlacement(table, i, placement, false)) continue;
    placementLocals_.emplace_back(i,
                                  PlacementLocal(placement.translation, placement.rotation, placement.scale));
  }
  placementsCached_ = true;
}

void LayDefaultModelObject::FillPlacements(IMapModel& model) {
  // The placement table does not change while the instance lives: its
  // transforms are made once and only placed in the new world here.
  if (!placementsCached_) CachePlacements(model.GetInstanceCount());
  const Matrix world = world_.ToMatrix();
  for (const auto& [slot, local] : placementLocals_)
    model.SetInstanceMatrix(slot, PlacedInWorld(local, world));
  model.RefreshBounds();
}

void LayDefaultModelObject::Activate() {
  if (instance_ == nullptr) return;
  if (IsBgType()) {
    if (Layout::TalmereDrawEnvInterface* binding = instance_->GetDrawEnvInterface())
      binding->ApplyDrawEnvironment(false);
    if (host_.HasWeatherManager()) host_.AssignLightSet(this);
  }
  Model::TalmereMaterialManager* materials = instance_->GetMaterialManager();
  if (OwnModel() == nullptr || materials == nullptr || materialsRegistered_) return;
  materials->RegisterDrawable(this, GetMaterialGroupNames());
  materialsRegistered_ = true;
}

Model::TalmereMaterialManager::GroupNames LayDefaultModelObject::GetMaterialGroupNames() const {
  Model::TalmereMaterialManager::GroupNames names;
  if (!IsBgType()) return names;
  if (const Layout::TalmereDrawEnvInterface* binding = instance_->GetDrawEnvInterface())
    if (const char* name = binding->GetInstanceDrawEnvironmentName()) names[0] = name;
  const BgInstanceRecord record = instance_->GetRecord();
  for (std::uint32_t group = 1; group <= 4; ++group)
    if (const char* name = record.GetMaterialGroupName(group)) names[group] = name;
  return names;
}

void LayDefaultModelObject::Release() {
  if (ownActor_ != nullptr) {
    if (materialsRegistered_ && instance_ != nullptr)
      if (Model::TalmereMaterialManager* materials = instance_->GetMaterialManager())
        materials->UnregisterDrawable(this, GetMaterialGroupNames());
    materialsRegistered_ = false;
    // Whether or not a weather still lives: the host forgets the drawable
    // either way.
    host_.UnregisterLitModel(this);
    if (inTree_ && OwnModel() != nullptr) host_.RemoveFromStaticTree(OwnModel());
    inTree_ = false;
    ownActor_->SetListener(nullptr);
    ownActor_->SetVisible(false);
    // The actor and its model live to the end of the frame, the draw
    // environment (its layout's, or the weather's) and the light set (the
    // instance property's own) may not: the model lets go of both.
    if (IMapModel* model = OwnModel()) {
      model->SetDrawEnvironment(nullptr);
      model->SetLightSet(nullptr);
    }
    ReleaseMotions();
    BgModelActor* actor = ownActor_;
    ownActor_ = nullptr;
    if (sharedActor_ == actor) sharedActor_ = nullptr;
    host_.ReleaseActor(actor);
  }
  if (instance_ != nullptr) {
    flags_ = static_cast<std::uint8_t>(flags_ & ~kFlagVisible);
    instance_ = nullptr;
    placementsCached_ = false;
    placementLocals_.clear();
    shareIndex_ = -1;
    sharedActor_ = nullptr;
  }
}

void LayDefaultModelObject::RefreshCulling() {
  // The own actor reads its entry again; a shared group's actor (the first
  // member's) only its box, which covers every member's slot.
  if (ownActor_ != nullptr) ownActor_->RefreshCullingEntry();
  if (sharedActor_ != nullptr && sharedActor_ != ownActor_) sharedActor_->MarkCullingBoxStale();
}

void LayDefaultModelObject::OnActorReleased(BgModelActor* actor) {
  if (actor == nullptr) return;
  if (actor == ownActor_) {
    // The model goes with the actor: forget every registration that names it.
    if (inTree_ && actor->GetModel() != nullptr) host_.RemoveFromStaticTree(actor->GetModel());
    inTree_ = false;
    ownActor_ = nullptr;
  }
  if (actor == sharedActor_) {
    sharedActor_ = nullptr;
    shareIndex_ = -1;
  }
}

void LayDefaultModelObject::RefreshPropertyBox() {
  if (instance_ == nullptr || instance_->GetType() != kTypeBGParts || !instance_->KeepsWorldBox()) return;
  IMapModel* model = GetModelObject(true);
  AABB box{};
  if (model != nullptr && model->GetWorldBoundingBox(box)) instance_->SetWorldBox(box);
}

void LayDefaultModelObject::SetWorldMatrix(const Matrix& world) {
  if (ownActor_ == nullptr && sharedActor_ == nullptr) return;
  world_ = CompactTransform::FromMatrix(world);
  if (shareIndex_ == -1) {
    IMapModel* model = OwnModel();
    if (model == nullptr) return;
    if (model->GetInstanceCount() > 0) {
      FillPlacements(*model);
    } else {
      model->SetWorldMatrix(world);
      model->UpdateModel();
    }
  } else {
    IMapModel* shared = sharedActor_ != nullptr ? sharedActor_->GetModel() : nullptr;
    if (shared == nullptr || static_cast<std::uint32_t>(shareIndex_) >= shared->GetInstanceCount()) return;
    const bool visible = (flags_ & kFlagVisible) != 0;
    shared->SetInstanceMatrix(static_cast<std::uint32_t>(shareIndex_),
                              visible ? world : ScaleRows(world, Vector{0.0f, 0.0f, 0.0f, 1.0f}));
    shared->RefreshBounds();
  }
  RefreshPropertyBox();
  // Only the box and the position moved: the next culling pass reads them.
  if (ownActor_ != nullptr) ownActor_->MarkCullingBoxStale();
  if (sharedActor_ != nullptr && sharedActor_ != ownActor_) sharedActor_->MarkCullingBoxStale();
}

void LayDefaultModelObject::OnShareGroupReady() {
  if (shareIndex_ < 0) return;
  const bool visible = instance_ != nullptr ? instance_->IsVisible() : true;
  // Slot first as shown, then collapsed when the instance is hidden.
  flags_ = static_cast<std::uint8_t>(flags_ | kFlagVisible);
  SetWorldMatrix(world_.ToMatrix());
  SetVisible(visible);
}

bool LayDefaultModelObject::GetWorldBoundingBox(AABB& box) const {
  if (ownActor_ == nullptr && sharedActor_ == nullptr) return false;
  IMapModel* model = GetModelObject(true);
  if (model == nullptr) return false;
  if (shareIndex_ == -1 || model->GetInstanceCount() > 0) return model->GetWorldBoundingBox(box);
  if (instance_ != nullptr && instance_->GetType() == kTypeBGParts && instance_->KeepsWorldBox()) {
    box = instance_->GetWorldBox();
    return true;
  }
  AABB local{};
  if (!model->GetResourceBoundingBox(local)) return false;
  TransformAABB(local, box, world_.ToMatrix());
  return true;
}

bool LayDefaultModelObject::GetLocalBoundingBox(AABB& box) const {
  IMapModel* model = GetModelObject(true);
  return model != nullptr && model->GetResourceBoundingBox(box);
}

bool LayDefaultModelObject::GetBoundingBox(Vector& minimum, Vector& maximum) const {
  AABB box{};
  if (!GetWorldBoundingBox(box)) return false;
  minimum = box.minimum;
  maximum = box.maximum;
  return true;
}

bool LayDefaultModelObject::IsVisible() const {
  if (ownActor_ == nullptr && sharedActor_ == nullptr) return false;
  if (shareIndex_ == -1) return ownActor_ != nullptr && ownActor_->IsVisible();
  return (flags_ & kFlagVisible) != 0;
}

void LayDefaultModelObject::SetVisible(bool visible) {
  if (ownActor_ == nullptr && sharedActor_ == nullptr) return;
  if (shareIndex_ != -1) {
    if (visible == ((flags_ & kFlagVisible) != 0)) return;
    flags_ = static_cast<std::uint8_t>(visible ? flags_ | kFlagVisible : flags_ & ~kFlagVisible);
    IMapModel* shared = sharedActor_ != nullptr ? sharedActor_->GetModel() : nullptr;
    if (shared == nullptr || static_cast<std::uint32_t>(shareIndex_) >= shared->GetInstanceCount()) return;
    const float s = visible ? 1.0f : 0.0f;
    shared->SetInstanceMatrix(static_cast<std::uint32_t>(shareIndex_),
                              ScaleRows(world_.ToMatrix(), Vector{s, s, s, 1.0f}));
    shared->RefreshBounds();
    RefreshCulling();
    return;
  }
  if (ownActor_ != nullptr && ownActor_->IsVisible() != visible) ownActor_->SetVisible(visible);
  RefreshCulling();
}

void LayDefaultModelObject::HideCounted(bool hide) {
  if (hide) {
    if (++hideCounter_ > 1) return;
  } else {
    if (--hideCounter_ > 0) return;
  }
  IMapModel* model = OwnModel();
  if (model == nullptr) return;
  if (IMapMotionController* motions = model->GetMotionController()) motions->SetEnabled(!hide);
  model->SetUpdateEnabled(!hide);
  ownActor_->SetControllerEnabled(!hide);
}

void LayDefaultModelObject::SetPartVisible(bool visible, const char* name) {
  const BgInstanceRecord record = instance_ != nullptr ? instance_->GetRecord() : BgInstanceRecord();
  const std::uint32_t placements = record.GetPlacementCount();
  if (name == nullptr && placements == 0) {
    SetVisible(visible);
    return;
  }
  IMapModel* model = GetModelObject(true);
  if (model == nullptr || name == nullptr || model->GetInstanceCount() == 0) return;
  const PlacementTable table = record.GetTable();
  const std::uint32_t count = std::min(table.count, model->GetInstanceCount());
  for (std::uint32_t i = 0; i < count; ++i) {
    PartPlacement placement;
    if (!record.GetPlacement(table, i, placement) || placement.name == nullptr ||
        std::strcmp(placement.name, name) != 0)
      continue;
    // A shown part takes its placement transform; a hidden one collapses to
    // a point at the same place.
    Matrix matrix =
        PlacementMatrix(placement.translation, placement.rotation, placement.scale, world_.ToMatrix());
    if (!visible) matrix = ScaleRows(matrix, Vector{0.0f, 0.0f, 0.0f, 1.0f});
    model->SetInstanceMatrix(i, matrix);
    model->RefreshBounds();
    RefreshCulling();
    return;
  }
}

DrawEnv* LayDefaultModelObject::GetDrawEnvironment() const {
  IMapModel* model = GetModelObject(true);
  return model != nullptr ? model->GetDrawEnvironment() : nullptr;
}

void LayDefaultModelObject::SetDrawEnvironment(DrawEnv* environment, std::int32_t, std::int32_t, float) {
  if (IMapModel* model = OwnModel()) model->SetDrawEnvironment(environment);
}

void LayDefaultModelObject::SetDrawEnvironment(const std::uint8_t* environment) {
  SetDrawEnvironment(host_.DrawEnvOfEntry(environment), 0, 0, 0.0f);
}

void LayDefaultModelObject::SetDrawFlag(std::uint32_t index, bool on) {
  IMapModel* model = OwnModel();
  if (model == nullptr) return;
  if (index >= 1 && index <= 4) {
    const std::uint32_t bit = 1u << (kFirstDrawFlagBit + index - 1);
    const std::uint32_t flags = model->GetDrawFlags();
    if (((flags & bit) != 0) != on) model->SetDrawFlags(on ? flags | bit : flags & ~bit);
  } else if (index == 5) {
    model->SetModelFlag(!on);
  }
}

void LayDefaultModelObject::SetDrawGroup(std::uint8_t group) {
  IMapModel* model = OwnModel();
  group &= kDrawGroupMask;
  if (model != nullptr && (model->GetDrawGroup() & kDrawGroupMask) != group) model->SetDrawGroup(group);
}

void LayDefaultModelObject::SetOptionalMode(std::uint8_t mode) {
  IMapModel* model = OwnModel();
  if (model != nullptr && (mode & kOptionalModeSet) != 0) model->SetDrawMode(mode & kOptionalModeMask);
}

void LayDefaultModelObject::SetLightSet(LightSet* lightSet) {
  if (IMapModel* model = OwnModel()) model->SetLightSet(lightSet);
}

bool LayDefaultModelObject::SetModelInstanceFlag(const char* name, bool on) {
  IMapModel* model = OwnModel();
  return model != nullptr && name != nullptr && model->SetModelInstanceFlag(name, on);
}

bool LayDefaultModelObject::SetDrawItemFlag(bool on) {
  IMapModel* model = OwnModel();
  return model != nullptr && model->SetDrawItemFlag(on);
}

Layout::TalmereDrawEnvInterface* LayDefaultModelObject::GetDrawEnvInterface() const {
  return IsBgType() ? instance_->GetDrawEnvInterface() : nullptr;
}

std::int32_t LayDefaultModelObject::AddMotion(ResourceNode* node) {
  IMapMotionController* motions = Motions();
  if (motions == nullptr) return -1;
  const std::int32_t index = motions->AddMotion(node);
  motions_.emplace_back(index, node);
  // A model that plays motions may move its box by itself.
  if (motions_.size() == 1) RefreshCulling();
  return index;
}

bool LayDefaultModelObject::RemoveMotion(std::int32_t index) {
  IMapMotionController* motions = Motions();
  if (motions == nullptr) return false;
  auto found =
      std::find_if(motions_.begin(), motions_.end(), [index](const auto& e) { return e.first == index; });
  if (found != motions_.end()) motions_.erase(found);
  if (IsValidMotionIndex(index)) motions->RemoveMotion(index);
  return true;
}

void LayDefaultModelObject::ReleaseMotions() {
  IMapMotionController* motions = Motions();
  for (const auto& entry : motions_)
    if (motions != nullptr && IsValidMotionIndex(entry.first)) motions->RemoveMotion(entry.first);
  motions_.clear();
}

std::int32_t LayDefaultModelObject::GetMotionIndex(std::uint32_t position) const {
  return position < motions_.size() ? motions_[position].first : -1;
}

std::int32_t LayDefaultModelObject::FindMotion(std::uint32_t typeCode, const ResourceKey& key) const {
  for (const auto& [index, node] : motions_)
    if (MatchesResource(typeCode, key, node)) return index;
  return -1;
}

void LayDefaultModelObject::StartMotion(std::int32_t index, std::uint32_t blend) {
  if (IMapMotionController* motions = Motions(); motions != nullptr && IsValidMotionIndex(index))
    motions->Play(index, blend);
}

void LayDefaultModelObject::StopMotion(std::int32_t index) {
  if (IMapMotionController* motions = Motions(); motions != nullptr && IsValidMotionIndex(index))
    motions->Stop(index);
}

void LayDefaultModelObject::StopAllMotions() {
  if (IMapMotionController* motions = Motions()) motions->StopAll();
}

void LayDefaultModelObject::SetMotionFrame(std::int32_t index, float frame) {
  IMapMotionController* motions = Motions();
  if (motions == nullptr || !IsValidMotionIndex(index)) return;
  motions->SetPosition(index, frame < 0.0f ? motions->GetEndFrame(index) : frame);
}

float LayDefaultModelObject::GetMotionFrame(std::int32_t index) const {
  IMapMotionController* motions = Motions();
  return motions != nullptr && IsValidMotionIndex(index) ? motions->GetFrame(index) : 0.0f;
}

std::int32_t LayDefaultModelObject::GetMotionValue(std::int32_t index) const {
  IMapMotionController* motions = Motions();
  return motions != nullptr && IsValidMotionIndex(index) ? motions->GetValue(index) : 0;
}

void LayDefaultModelObject::SetMotionValue(std::int32_t index, std::int32_t value) {
  if (IMapMotionController* motions = Motions(); motions != nullptr && IsValidMotionIndex(index))
    motions->SetValue(index, value);
}

void LayDefaultModelObject::SetMotionSpeed(float speed) {
  if (IMapMotionController* motions = Motions()) motions->SetSpeedAll(speed);
}

std::int32_t LayDefaultModelObject::GetActorValue() const {
  return ownActor_ != nullptr ? ownActor_->GetActorValue() : 0;
}

IMotionContainer* LayDefaultModelObject::GetMotionContainer() {
  return Motions();
}

void LayDefaultModelObject::Setup(ResourceNode* model,
                                  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                                  const Matrix& parent) {
  Setup(model, host_.ViewInstance(instance), parent);
}

std::uint32_t LayDefaultModelObject::GetMaterialCount() const {
  IMapModel* model = OwnModel();
  Model::IMaterialDrawable* materials = model != nullptr ? model->GetMaterials() : nullptr;
  return materials != nullptr ? materials->GetMaterialCount() : 0;
}

std::int32_t LayDefaultModelObject::FindMaterialParameter(std::uint32_t material, const char* name) const {
  IMapModel* model = OwnModel();
  Model::IMaterialDrawable* materials = model != nullptr ? model->GetMaterials() : nullptr;
  return materials != nullptr ? materials->FindMaterialParameter(material, name) : -1;
}

void LayDefaultModelObject::SetMaterialParameter(std::uint32_t material, const char* name, float value) {
  IMapModel* model = OwnModel();
  if (Model::IMaterialDrawable* materials = model != nullptr ? model->GetMaterials() : nullptr)
    materials->SetMaterialParameter(material, name, value);
}

YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutDrawable* LayDefaultModelObjectFactory::CreateDrawable() {
  return new (LayDefaultModelObject::kCategory) LayDefaultModelObject(host_);
}

}  // namespace Application::Scene::Actor::Map::Model
