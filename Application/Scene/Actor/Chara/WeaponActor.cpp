#include "Application/Scene/Actor/Chara/WeaponActor.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/TalmereActorFactory.h"

namespace Application::Scene::Actor::Chara {

bool WeaponSoundController::GetSoundId(std::uint32_t index, std::uint32_t& id) const {
  if (index >= table_.size() / sizeof(std::uint32_t)) return false;
  std::memcpy(&id, table_.data() + index * sizeof(std::uint32_t), sizeof id);
  return true;
}

WeaponActor::WeaponActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, const WeaponActorServices& services)
    : TalmereActor(name, kWeaponKind, container, id, world), services_(services) {
  if (services_.visualHost != nullptr) visual_ = std::make_unique<WeaponVisual>(services_.visualHost, this);
}

WeaponActor::~WeaponActor() {
  ReleaseModel();
  visual_.reset();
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
  // The schedules, effects and the model object.
  TalmereActor::ReleaseModel();
  if (visual_ != nullptr) visual_->Unload();
  ready_ = false;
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

void WeaponActor::Update(float frameUnits) {
  if (currentMotion_ == 0 || services_.motions == nullptr) return;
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

void WeaponActor::OnWeaponModelRebuilt() {
  Vector position{};
  GetPosition(position);
  Show(false);
  SetPosition(position);
  ready_ = true;
}

void WeaponActor::SetWeaponSoundData(const std::string& path) {
  sounds_.Clear();
  std::vector<std::uint8_t> bytes;
  if (services_.readSoundTable != nullptr && services_.readSoundTable(path, bytes))
    sounds_.SetTable(std::move(bytes));
}

void RegisterWeaponActorCreator(TalmereActorFactory& factory, const WeaponActorServices& services) {
  factory.RegisterCreator(TalmereActorFactory::kWeapon,
                          [services](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                     TalmereWorld* world) -> TalmereActor* {
                            return new WeaponActor(name, &container, id, world, services);
                          });
}

}  // namespace Application::Scene::Actor::Chara
