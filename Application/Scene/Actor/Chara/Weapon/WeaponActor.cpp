#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Sound/CharaSoundIdFile.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Model/TalmereModelObject.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Chara::Weapon {

bool WeaponSoundController::GetSoundId(std::uint32_t index, std::uint32_t& id) const {
  if (index >= table_.size()) return false;
  id = table_[index];
  return true;
}

bool WeaponSoundController::SetSoundTable(const std::string& path, Reader read) {
  table_.clear();
  if (read == nullptr) return false;
  std::vector<std::uint32_t> ids;
  if (!read(path, ids)) return false;
  table_ = std::move(ids);
  return true;
}

WeaponActor::WeaponActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, const WeaponActorServices& services)
    : UlkaActor(name, kWeaponKind, container, id, world), services_(services) {
  Chara::Visual::CharaVisualHost* host = services_.visualHost;
  if (host == nullptr) {
    // The weapon's files come through its own resource requests; the sheet
    // rows through the visual event's waiter (every sheet completes at once
    // without a data-sheet source, as for the characters).
    ownHost_ = std::make_unique<Chara::Visual::CharaVisualEvent>(
        this, WeaponVisual::kSlotCount, nullptr,
        std::vector<Chara::Visual::CharaVisualEvent::SheetSpec>{{kWeaponSheet, kWeaponSheetRows}});
    host = ownHost_.get();
  }
  visual_ = std::make_unique<WeaponVisual>(host, this);
}

WeaponActor::~WeaponActor() {
  ReleaseModel();
  visual_.reset();
}

void WeaponActor::ConstraintOwner::SetScale(const Vector& scale) {
  if (auto* model = actor_.GetModelObject()) model->SetScale(scale);
}

void WeaponActor::AttachTo(Controllers::IConstraintTarget* actor, const char* locator,
                           const Vector& translation, const Vector& rotation) {
  constraint_.Attach(actor, locator, translation, rotation);
}

void WeaponActor::Detach() {
  constraint_.Detach();
  UlkaActor::Detach();
}

void WeaponActor::SetConstraintFollow(bool on) {
  constraint_.SetMode(on ? Controllers::TalmereConstraintController::kPlain
                         : Controllers::TalmereConstraintController::kWithoutJointScale);
}

void WeaponActor::SetAttachScale(const Vector& scale) {
  constraint_.SetOffsetScale(Vector{scale.x, scale.y, scale.z, 1.0f});
}

void WeaponActor::AddLightSet(int slot, const YORB::Ulka::Engine::Dw::Renderer::LightSet& set) {
  if (auto* model = GetModelObject()) model->GetLightEnv().AddLightSet(slot, set);
}

void WeaponActor::AddLights(int slot, YORB::Ulka::Engine::Dw::Renderer::LightNode* const* lights,
                            std::uint32_t count) {
  if (auto* model = GetModelObject()) model->GetLightEnv().AddLights(slot, lights, count);
}

void WeaponActor::ClearLightSlot(int slot) {
  if (auto* model = GetModelObject()) model->GetLightEnv().ClearSlot(slot);
}

void WeaponActor::ClearLightSlots() {
  if (auto* model = GetModelObject()) model->GetLightEnv().ClearSlots();
}

float WeaponActor::GetDistance(std::uint32_t number) const {
  return cibw_ != nullptr ? cibw_->GetDistance(number) : 0.0f;
}
float WeaponActor::GetDistance1() const {
  return GetDistance(1);
}
float WeaponActor::GetDistance2() const {
  return GetDistance(2);
}
float WeaponActor::GetDistance3() const {
  return GetDistance(3);
}
float WeaponActor::GetDistance4() const {
  return GetDistance(4);
}

std::uint8_t WeaponActor::GetOption14() const {
  return cibw_ != nullptr ? cibw_->GetOption(Cib::Cibw::Option::kOption14) : 0;
}

std::uint8_t WeaponActor::GetOption15() const {
  return cibw_ != nullptr ? cibw_->GetOption(Cib::Cibw::Option::kOption15) : 0;
}

void WeaponActor::SetAppearance(std::uint32_t weaponId, std::uint32_t optionWord) {
  ReleaseModel();
  if (weaponId == 0 || visual_ == nullptr || visual_->IsWeaponId(weaponId)) return;
  visual_->SetAppearance(weaponId, optionWord);
}

void WeaponActor::ReleaseModel() {
  if (services_.motions != nullptr) {
    if (previousMotion_ != 0) services_.motions->Release(previousMotion_);
    if (currentMotion_ != 0) services_.motions->Release(currentMotion_);
  }
  previousMotion_ = currentMotion_ = 0;
  cibw_.reset();
  ClearLightSlots();
  // The schedules, effects and the model object.
  UlkaActor::ReleaseModel();
  if (visual_ != nullptr) visual_->Unload();
  ready_ = false;
}

void WeaponActor::SetModelVariant(std::uint32_t variant) {
  if (auto* model = dynamic_cast<Model::TalmereModelObject*>(GetModelObject()))
    model->SetModelVariant(variant);
}

void WeaponActor::RequestEffect(const char* name, std::int32_t a, std::int32_t b) {
  effect_ = EffectRequest{};
  if (name != nullptr) std::strncpy(effect_.name.data(), name, kEffectNameSize - 1);
  effect_.a = a;
  effect_.b = b;
}

void WeaponActor::SetColourBlock(std::int32_t block) {
  if (visual_ != nullptr) visual_->ChangeColourBlock(std::min(block, kMaxColourBlock));
}

void WeaponActor::PlayMotion(const char* name, std::uint32_t tag, std::int32_t blendFrames) {
  if (services_.motions == nullptr || name == nullptr) return;
  char copy[16] = {};
  std::strncpy(copy, name, sizeof copy - 1);
  const IWeaponMotions::Handle motion = services_.motions->Start(copy);
  if (motion == 0) return;
  if (currentMotion_ != 0) {
    if (previousMotion_ != 0) services_.motions->Release(previousMotion_);
    previousMotion_ = currentMotion_;
    services_.motions->SetWeight(previousMotion_, 1.0f);
  }
  services_.motions->SetWeight(motion, blendFrames == 0 ? 1.0f : 0.0f);
  motionTag_ = tag;
  blendFrames_ = blendFrames;
  blendElapsed_ = 0.0f;
  currentMotion_ = motion;
}

void WeaponActor::Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  if (currentMotion_ == 0 || services_.motions == nullptr) return;
  const float frameUnits = FrameUnitsOf(elapsed);
  if (static_cast<std::int32_t>(blendElapsed_) >= blendFrames_) return;
  blendElapsed_ += frameUnits;
  float weight = blendElapsed_ / static_cast<float>(blendFrames_);
  if (static_cast<std::int32_t>(blendElapsed_) >= blendFrames_) weight = 1.0f;
  services_.motions->SetWeight(currentMotion_, weight);
}

bool WeaponActor::PlayWeaponSound(std::uint32_t index) {
  if (!IsWeaponActive() || !sounds_.HasTable()) return false;
  std::uint32_t id = 0;
  if (sounds_.GetSoundId(index, id)) PlaySound(0, id, 1.0f, 0, true, 1.0f);
  return true;
}

void WeaponActor::TakeLoadedNodes() {
  YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model = GetModelObject();
  if (ownHost_ == nullptr || model == nullptr) return;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* body =
      ownHost_->GetNode(WeaponVisual::kSlotBody);
  if (body == nullptr) return;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* const nodes[] = {body};
  // Built hidden: the rebuild shows the weapon once it is placed.
  model->CreateModel(nodes, 1, false, kAllDrawLayers, false);
}

void WeaponActor::OnModelRebuilt() {
  Vector position{};
  GetPosition(position);
  Show(false);
  SetFadeValue(0.0f);
  // Setting the position again places the new model.
  SetPosition(position);
  cibw_.reset();
  Cib::RecordNode* record = nullptr;
  if (services_.findWeaponRecord != nullptr) {
    record = services_.findWeaponRecord(*this);
  } else {
    record = FindOwnWeaponRecord();
  }
  if (record != nullptr) cibw_ = std::make_unique<Cib::Cibw>(record);
  ready_ = true;
}

Cib::RecordNode* WeaponActor::FindOwnWeaponRecord() const {
  if (ResourceNode* root = GetActorResourceRoot())
    if (auto* record = dynamic_cast<Cib::RecordNode*>(root->FindByType(Cib::kTypeCibw, true))) return record;
  if (ownHost_ == nullptr) return nullptr;
  // The files the visual loaded, in slot order.
  for (std::int32_t slot = 0; slot < WeaponVisual::kSlotCount; ++slot) {
    ResourceNode* node = ownHost_->GetNode(slot);
    if (node == nullptr) continue;
    if (auto* record = dynamic_cast<Cib::RecordNode*>(node->FindByType(Cib::kTypeCibw, false))) return record;
  }
  return nullptr;
}

void WeaponActor::SetWeaponSoundData(const std::string& path) {
  sounds_.SetSoundTable(
      path, services_.readSoundTable != nullptr ? services_.readSoundTable : &Chara::Sound::ReadSoundIdFile);
}

void RegisterWeaponActorCreator(TalmereActorFactory& factory, const WeaponActorServices& services) {
  factory.RegisterCreator(TalmereActorFactory::kWeapon,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            return new WeaponActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::Chara::Weapon
