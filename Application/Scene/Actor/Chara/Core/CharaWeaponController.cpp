#include "Application/Scene/Actor/Chara/Core/CharaWeaponController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Application/Scene/Actor/ActorIdPools.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaColorController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Weapon/CharaWeaponAttach.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Environment/TalmereConstraintController.h"
#include "Application/Scene/Model/ActorModelSetters.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

struct ModeEntry {
  std::uint8_t command;
  bool visible;
};
// Per weapon mode (0-4), per slot: the model command and the visibility flag.
constexpr ModeEntry kModeTable[CharaWeaponController::kModeCount][CharaWeaponController::kSlotCount] = {
    {{1, true}, {1, true}, {1, false}, {2, false}, {1, true}, {1, true}, {1, true}, {2, false}, {2, false}},
    {{1, true}, {1, true}, {1, false}, {2, false}, {1, true}, {1, true}, {1, true}, {2, false}, {2, false}},
    {{1, true}, {1, false}, {1, false}, {2, false}, {1, true}, {1, true}, {1, true}, {2, false}, {2, false}},
    {{1, true}, {2, false}, {1, true}, {2, false}, {1, true}, {1, true}, {1, true}, {1, true}, {2, false}},
    {{2, false}, {1, true}, {2, false}, {1, true}, {1, true}, {1, true}, {1, true}, {2, false}, {1, true}},
};

// Hand-value bits (a single one) and the slot each names.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 6> kHandSlots = {
    {{1, 0}, {2, 7}, {4, 2}, {8, 1}, {16, 8}, {32, 3}}};
constexpr std::uint32_t kHandMaskStatus8 = 7;
constexpr std::uint32_t kHandMaskStatus9 = 56;
constexpr std::uint32_t kStatusA = 8;
constexpr std::uint32_t kStatusB = 9;
constexpr const char* kTableCode = "tbl";
// The visual's appearance category of the nine weapon slots.
constexpr std::int32_t kVisualWeaponCategory = 1;

using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

Vector Mul(const Vector& a, const Vector& b) {
  return Vector{a.x * b.x, a.y * b.y, a.z * b.z, 1.0f};
}

Matrix Zero() {
  Matrix m{};
  for (auto& row : m.m)
    for (float& v : row) v = 0.0f;
  return m;
}

}  // namespace

// The character as the weapons' constraint target: its joints in the world.
class CharaWeaponController::OwnerTarget final : public Controllers::IConstraintTarget {
 public:
  explicit OwnerTarget(CharaActor& owner) : owner_(owner) {}
  bool IsPrepared() const override { return owner_.IsCharaReady(); }
  std::int32_t FindJoint(const char* name) const override { return owner_.FindJoint(name); }
  Matrix GetJointMatrix(std::int32_t joint) const override {
    Matrix out;
    owner_.GetJointWorldMatrix(out, joint);
    return out;
  }
  Vector GetPosition() const override {
    Vector p{};
    owner_.GetPosition(p);
    return p;
  }
  Vector GetRotation() const override { return Vector{0.0f, owner_.GetHeading(), 0.0f, 0.0f}; }
  Vector GetScale() const override {
    Vector s{};
    owner_.GetScale(s);
    return s;
  }

 private:
  CharaActor& owner_;
};

Vector CharaWeaponController::Fade::Value() const {
  if (frames == 0) return start;
  const float t = static_cast<float>(std::min(step, frames)) / static_cast<float>(frames);
  return Vector{start.x + (target.x - start.x) * t, start.y + (target.y - start.y) * t,
                start.z + (target.z - start.z) * t, 1.0f};
}

// The value of step k is used, then k + 1; once k passes the frame count
// the target becomes the start and the fade ends. The last step thus
// shows the target, never the start again.
bool CharaWeaponController::Fade::Step() {
  if (frames == 0) return false;
  if (step >= frames) {
    start = target;
    frames = step = 0;
  } else {
    ++step;
  }
  return true;
}

CharaWeaponController::CharaWeaponController(CharaActor* owner, const char* creationRecord)
    : owner_(owner), target_(owner != nullptr ? std::make_unique<OwnerTarget>(*owner) : nullptr) {
  (void)creationRecord;
  for (Slot& slot : slots_) SlotDefaults(slot);
}

CharaWeaponController::~CharaWeaponController() {
  TalmereActorContainer* container = owner_ != nullptr ? owner_->GetContainer() : nullptr;
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i);
    if (weapon == nullptr) continue;
    // The owner's light set goes with the owner: the weapon keeps no pointer to it.
    if (auto* model = weapon->GetModelObject()) model->SetLightSet(0);
    weapon->Detach();
    if (container != nullptr) container->ReleaseActor(weapon);
  }
}

void CharaWeaponController::SlotDefaults(Slot& slot) {
  slot.flags &= ~(kPlacementMask | kVisibilityMask | kVisibilityApplied | kAlphaFadingIn | kFirstFadeRan |
                  kChooseVisibility | kOffsetsFromVisual | kVisualVariant);
  slot.flags |= kShownWithOwner;
  slot.alpha = 0.0f;
  slot.first = Fade{};
  slot.second = Fade{};
  slot.effect.fill('\0');
  slot.effectA = slot.effectB = 0;
}

Chara::Weapon::WeaponActor* CharaWeaponController::GetWeaponActor(std::uint32_t slot) const {
  if (slot >= kSlotCount || slots_[slot].weaponId == 0 || owner_ == nullptr) return nullptr;
  TalmereActorContainer* container = owner_->GetContainer();
  TalmereActor* actor = container != nullptr ? container->FindActor(slots_[slot].weaponId) : nullptr;
  auto* weapon = dynamic_cast<Chara::Weapon::WeaponActor*>(actor);
  return weapon != nullptr && !weapon->IsReleased() ? weapon : nullptr;
}

Chara::Weapon::WeaponActor* CharaWeaponController::MakeWeaponActor(std::uint32_t slot) {
  if (Chara::Weapon::WeaponActor* weapon = GetWeaponActor(slot)) return weapon;
  TalmereActorContainer* container = owner_ != nullptr ? owner_->GetContainer() : nullptr;
  if (container == nullptr) return nullptr;
  char name[64];
  std::snprintf(name, sizeof name, "W%s", owner_->GetName());
  auto* weapon = dynamic_cast<Chara::Weapon::WeaponActor*>(
      container->CreateActorWithId(TalmereActorFactory::kWeapon, ActorIdPools::kAllocateId, name));
  if (weapon == nullptr) return nullptr;
  slots_[slot].weaponId = weapon->GetId();
  return weapon;
}

void CharaWeaponController::Reset() {
  TraceCharaCall(owner_, "Weapon.Reset");
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    Slot& slot = slots_[i];
    if (Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i)) {
      if (auto* model = weapon->GetModelObject()) {
        model->SetDrawParameter(0);
        model->SetLightSet(0);
      }
      weapon->ClearLightSlots();
      weapon->SetAppearance(0, (slot.flags & kModelOption) != 0 ? 1u : 0u);
    }
    slot.applied = 0;
    SlotDefaults(slot);
  }
  mode_ &= ~(0xFu | (0xFu << 8) | (0xFu << 16));
}

void CharaWeaponController::RunModelCommand(std::uint32_t index) {
  Slot& slot = slots_[index];
  const std::uint32_t command = slot.flags & kModelCommandMask;
  if (command == kApplyModel) {
    if (slot.applied != slot.requested) {
      Chara::Weapon::WeaponActor* weapon = MakeWeaponActor(index);
      if (weapon != nullptr) {
        // Under its owner, the weapon runs in the owner's passes right
        // after it (and is released with it).
        weapon->SetParent(owner_);
        weapon->SetAppearance(slot.requested, (slot.flags & kModelOption) != 0 ? 1u : 0u);
      }
      if (index == 7 || index == 8) {
        // The sheaths are not in the appearance record: the visual learns
        // them here, with their part codes (the weapon code the attach
        // table is looked up by).
        if (owner_ != nullptr) {
          CharaVisual& visual = owner_->GetVisual();
          visual.SetAppearanceValue(kVisualWeaponCategory, static_cast<std::int32_t>(index), slot.requested);
          visual.LoadPartCodes(static_cast<std::int32_t>(index), static_cast<std::int32_t>(index) + 1);
        }
        SetPlacement(index, kPlacementFromVisual);
        slot.flags = (slot.flags | kOffsetsFromVisual) & ~kVisualVariant;
      }
      slot.applied = slot.requested;
    }
    slot.flags = (slot.flags & ~kModelCommandMask) | kChooseVisibility;
  } else if (command == kRemoveModel) {
    if (Chara::Weapon::WeaponActor* weapon = GetWeaponActor(index)) weapon->SetAppearance(0, 0);
    slot.flags &= ~(kModelCommandMask | kChooseVisibility);
    slot.applied = 0;
  }
}

bool CharaWeaponController::FindAttach(std::uint32_t index, Chara::Weapon::WeaponAttach& out) const {
  if (owner_ == nullptr) return false;
  const std::string code = GetWeaponCode(index);
  return Chara::Weapon::FindWeaponAttach(owner_->GetCiba(), index,
                                         (slots_[index].flags & kVisualVariant) != 0, code.c_str(), out);
}

void CharaWeaponController::RunPlacement(std::uint32_t index, Chara::Weapon::WeaponActor& weapon) {
  Slot& slot = slots_[index];
  std::uint32_t command = (slot.flags & kPlacementMask) >> kPlacementShift;
  if (command == 0) return;
  if (command == kPlacementReplace) {
    weapon.OnResetPhysics();
    SetPlacement(index, 0);
    return;
  }
  if (command == kPlacementFromVisual) {
    // The joint and offsets of the attach table; without an entry the
    // slot keeps the joint a clip stored.
    Chara::Weapon::WeaponAttach attach;
    if (FindAttach(index, attach)) {
      slot.joint.fill('\0');
      std::strncpy(slot.joint.data(), attach.joint, kJointNameSize - 1);
      slot.position = attach.position;
      slot.rotation = attach.rotation;
    }
    SetPlacement(index, kPlacementAttach);
    command = kPlacementAttach;
  }
  if (command == kPlacementAttach) {
    if (owner_ == nullptr || !owner_->IsCharaReady() || slot.joint[0] == '\0') return;  // retried next frame
    if ((slot.flags & kOffsetsFromVisual) != 0) {
      Chara::Weapon::WeaponAttach attach;
      if (FindAttach(index, attach)) {
        slot.position = attach.position;
        slot.rotation = attach.rotation;
      }
    }
    weapon.AttachTo(target_.get(), slot.joint.data(), slot.position, slot.rotation);
  }
  SetPlacement(index, 0);
}

// The owner's colour, tints, alpha, draw parameter and light set on the
// weapon's model.
void CharaWeaponController::HandOwnerLooks(std::uint32_t index, Chara::Weapon::WeaponActor& weapon,
                                           float ownerAlpha) {
  const Slot& slot = slots_[index];
  const float alpha = ownerAlpha * slot.alpha;
  weapon.SetFadeValue(alpha);
  Model::SetModelAlpha(&weapon, alpha);
  if (owner_ == nullptr) return;
  CharaColorController& colour = owner_->GetColor();
  Model::SetModelColor(&weapon, colour.GetModelColor());
  Model::SetModelTint1(&weapon, colour.GetTint(0));
  Model::SetModelTint2(&weapon, colour.GetTint(1));
  const YORB::Ulka::Engine::Fw::SceneObject::ModelObject* own = owner_->GetModelObject();
  YORB::Ulka::Engine::Fw::SceneObject::ModelObject* model = weapon.GetModelObject();
  if (model == nullptr) return;
  model->SetDrawParameter(own != nullptr ? own->GetDrawParameter() : 0);
  // The weapon is lit as its owner is: the owner's light set, or none.
  if (model->HasModel()) model->SetLightSet(own != nullptr ? own->GetLightSet() : 0);
}

void CharaWeaponController::RequestSheath(std::uint32_t index, const Chara::Weapon::WeaponActor& weapon) {
  const std::uint32_t sheathSlot = index == 0 ? 7 : 8;
  if (slots_[sheathSlot].requested != 0) return;
  const std::uint8_t kind = weapon.GetOption14();
  if (kind < 1 || kind > kSheathModels.size()) return;
  const std::uint32_t number = kSheathModels[kind - 1u];
  if (number != 0) slots_[sheathSlot].requested = MakePackedId(number, kSheathEquipment);
}

bool CharaWeaponController::OwnerDrawn() const {
  return owner_ != nullptr && owner_->IsEnabled();
}

// The owner has its weapons out once it is ready and drawn (no separate
// report exists).
bool CharaWeaponController::OwnerWeaponsDrawn() const {
  return OwnerDrawn() && owner_->IsCharaReady();
}

void CharaWeaponController::Update() {
  TraceCharaCall(owner_, "Weapon.Update");
  // 1. A mode change sets the model commands of the requested mode's row.
  const std::uint32_t requested = GetRequestedWeaponMode();
  if (GetWeaponMode() != requested && requested < kModeCount) {
    for (std::uint32_t i = 0; i < kSlotCount; ++i)
      slots_[i].flags = (slots_[i].flags & ~kModelCommandMask) | kModeTable[requested][i].command;
    mode_ =
        (mode_ & ~(0xFu | (0xFu << 12) | (0xFu << 20))) | requested | (requested << 12) | (requested << 20);
  }
  // 2. Model commands.
  for (std::uint32_t i = 0; i < kSlotCount; ++i) RunModelCommand(i);
  // 3. Visibility modes once the owner is ready.
  if (owner_ != nullptr && owner_->IsCharaReady()) {
    const std::uint32_t mode = std::min(GetWeaponMode(), kModeCount - 1);
    for (std::uint32_t i = 0; i < kSlotCount; ++i) {
      Slot& slot = slots_[i];
      if ((slot.flags & kChooseVisibility) == 0) continue;
      const bool show = kModeTable[mode][i].visible || GetWeaponCode(i) != kTableCode;
      SetVisibilityMode(i, show ? kFadeInWhenDrawn : kFadeOut);
      slot.flags &= ~kChooseVisibility;
    }
  }
  // 4 and 6. Each loaded weapon.
  const float ownerAlpha = owner_ != nullptr ? owner_->GetColor().GetAlpha() : 1.0f;
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i);
    if (weapon == nullptr || !weapon->IsPrepared()) continue;
    Slot& slot = slots_[i];
    if ((slot.flags & kHandOver) != 0) {
      weapon->SetHandOverValues((slot.flags & kHandOverValues) >> kValueAShift);
      slot.flags &= ~kHandOver;
    }
    if (slot.effect[0] != '\0') {
      weapon->RequestEffect(slot.effect.data(), slot.effectA, slot.effectB);
      slot.effect.fill('\0');
    }
    if ((slot.flags & kVisibilityApplied) == 0) {
      const std::uint32_t mode = (slot.flags & kVisibilityMask) >> kVisibilityShift;
      bool applied = true;
      if (mode == kFadeIn) {
        slot.flags |= kAlphaFadingIn;
      } else if (mode == kFadeInWhenDrawn) {
        applied = OwnerWeaponsDrawn();
        if (applied) slot.flags |= kAlphaFadingIn;
      } else if (mode == kFadeOut) {
        slot.flags &= ~kAlphaFadingIn;
      } else {
        slot.flags &= ~kAlphaFadingIn;
        slot.alpha = 0.0f;
      }
      if (applied) slot.flags |= kVisibilityApplied;
    }
    RunPlacement(i, *weapon);
    if (i == 0 || i == 1) RequestSheath(i, *weapon);
    const Vector scale = GetSlotScale(i);
    if (slot.first.Step()) slot.flags |= kFirstFadeRan;
    slot.second.Step();
    weapon->SetAttachScale(scale);
    weapon->SetSlotBits(slot.flags & kPassedBits);
    slot.alpha = (slot.flags & kAlphaFadingIn) != 0 ? std::min(1.0f, slot.alpha + kAlphaStep)
                                                    : std::max(0.0f, slot.alpha - kAlphaStep);
    HandOwnerLooks(i, *weapon, ownerAlpha);
  }
  // 7. The hand value of slot 0's weapon after a mode change.
  if (((mode_ >> 20) & 0xFu) != ((mode_ >> 16) & 0xFu)) {
    if (Chara::Weapon::WeaponActor* first = GetWeaponActor(0); first != nullptr && first->IsPrepared()) {
      SetHandValue(first->GetOption15());
      mode_ = (mode_ & ~(0xFu << 16)) | (((mode_ >> 20) & 0xFu) << 16);
    }
  }
  UpdateVisibility();
}

void CharaWeaponController::Refresh() {
  TraceCharaCall(owner_, "Weapon.Refresh");
  if (owner_ == nullptr) return;
  const float depth = owner_->GetSortDepth();
  for (std::uint32_t i = 0; i < kSlotCount; ++i)
    if (Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i))
      weapon->SetSortDepth(depth + static_cast<float>(i));
}

void CharaWeaponController::UpdateVisibility() {
  const bool drawn = OwnerDrawn();
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i);
    if (weapon != nullptr && weapon->IsPrepared())
      weapon->Show((slots_[i].flags & kShownWithOwner) != 0 && drawn);
  }
}

bool CharaWeaponController::AreWeaponsReady() const {
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i].applied == 0) continue;
    const Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i);
    if (weapon == nullptr || !weapon->IsPrepared()) return false;
  }
  return true;
}

void CharaWeaponController::SetVisibilityMode(std::uint32_t slot, std::uint32_t mode) {
  if (slot >= kSlotCount) return;
  slots_[slot].flags =
      (slots_[slot].flags & ~(kVisibilityMask | kVisibilityApplied)) | ((mode & 0xFu) << kVisibilityShift);
}

void CharaWeaponController::StartScaleFade(std::uint32_t slot, const Vector& target, std::int32_t frames,
                                           bool passed) {
  TraceCharaCall(owner_, "Weapon.StartScaleFade");
  if (slot >= kSlotCount) return;
  Fade& fade = slots_[slot].second;
  fade.start = fade.Value();
  fade.target = Vector{target.x, target.y, target.z, 1.0f};
  fade.step = 0;
  fade.frames = frames > 0 ? static_cast<std::uint16_t>(std::min<std::int32_t>(frames, 0xFFFF)) : 0;
  if (frames <= 0) fade.start = fade.target;
  SetBit(slot, kPassedBit, passed);
}

void CharaWeaponController::StartVisualScaleFade(std::uint32_t slot, std::int32_t frames) {
  TraceCharaCall(owner_, "Weapon.StartVisualScaleFade");
  if (slot >= kSlotCount) return;
  Fade& fade = slots_[slot].first;
  fade.start = fade.Value();
  Chara::Weapon::WeaponAttach attach;
  if (FindAttach(slot, attach)) fade.target = Vector{attach.scale, attach.scale, attach.scale, 0.0f};
  fade.step = 0;
  fade.frames = frames >= 1 ? static_cast<std::uint16_t>(std::min<std::int32_t>(frames, 0xFFFF)) : 0;
  if (frames < 1) fade.start = fade.target;
}

void CharaWeaponController::UseVisualOffsets(std::uint32_t slot, std::int32_t variant) {
  TraceCharaCall(owner_, "Weapon.UseVisualOffsets");
  if (slot >= kSlotCount) return;
  SetPlacement(slot, kPlacementFromVisual);
  SetBit(slot, kOffsetsFromVisual, true);
  SetBit(slot, kVisualVariant, variant != 0);
}

void CharaWeaponController::SetAttach(std::uint32_t slot, const char* joint, const Vector& position,
                                      const Vector& rotation, const Vector& scale, std::int32_t variant,
                                      bool keepOldScale) {
  TraceCharaCall(owner_, "Weapon.SetAttach");
  if (slot >= kSlotCount) return;
  Slot& s = slots_[slot];
  s.joint.fill('\0');
  if (joint != nullptr) std::strncpy(s.joint.data(), joint, kJointNameSize - 1);
  s.position = position;
  s.rotation = rotation;
  const Vector attach{scale.x, scale.y, scale.z, 1.0f};
  if (keepOldScale) {
    s.first.start = s.first.target;
    s.first.target = attach;
  } else if ((s.flags & kFirstFadeRan) == 0) {
    s.first.target = attach;
    s.first.start = attach;
  }
  if (variant >= 0) {
    s.flags |= kOffsetsFromVisual;
    SetBit(slot, kVisualVariant, variant != 0);
  } else {
    s.flags &= ~kOffsetsFromVisual;
  }
  SetPlacement(slot, kPlacementAttach);
}

void CharaWeaponController::SetEffectRequest(std::uint32_t slot, const char* name, std::int32_t a,
                                             std::int32_t b) {
  TraceCharaCall(owner_, "Weapon.SetEffectRequest");
  if (slot >= kSlotCount || name == nullptr) return;
  // The last 15 characters of a longer name.
  const std::size_t length = std::strlen(name);
  const char* tail = length > kEffectNameSize - 1 ? name + (length - (kEffectNameSize - 1)) : name;
  slots_[slot].effect.fill('\0');
  std::strncpy(slots_[slot].effect.data(), tail, kEffectNameSize - 1);
  slots_[slot].effectA = a;
  slots_[slot].effectB = b;
}

bool CharaWeaponController::PlayWeaponSound(std::uint32_t slot, std::int32_t sound) {
  if (slot >= kSlotCount || sound < 0 || !OwnerDrawn()) return false;
  Chara::Weapon::WeaponActor* weapon = GetWeaponActor(slot);
  return weapon != nullptr && weapon->PlayWeaponSound(static_cast<std::uint32_t>(sound));
}

void CharaWeaponController::ClearLightSets() {
  TraceCharaCall(owner_, "Weapon.ClearLightSets");
  for (std::uint32_t i = 0; i < kSlotCount; ++i)
    if (Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i)) weapon->ClearLightSlots();
}

float CharaWeaponController::GetWeaponDistance(std::uint32_t slot, std::int32_t which) const {
  const Chara::Weapon::WeaponActor* weapon = GetWeaponActor(slot);
  if (weapon == nullptr) return -1.0f;
  switch (which) {
    case 1:
      return weapon->GetDistance1();
    case 2:
      return weapon->GetDistance2();
    case 3:
      return weapon->GetDistance3();
    case 4:
      return weapon->GetDistance4();
    default:
      return -1.0f;
  }
}

std::string CharaWeaponController::GetWeaponCode(std::uint32_t slot) const {
  if (slot >= kSlotCount || owner_ == nullptr) return {};
  return owner_->GetVisual().GetWeaponCode(slot);
}

std::int32_t CharaWeaponController::FindLocator(const char* name, std::uint32_t slot) const {
  if (name == nullptr) return -1;
  const std::uint32_t first = slot < kSlotCount ? slot : 0;
  const std::uint32_t end = slot < kSlotCount ? slot + 1 : kSlotCount;
  for (std::uint32_t i = first; i < end; ++i) {
    const Chara::Weapon::WeaponActor* weapon = GetWeaponActor(i);
    if (weapon == nullptr || !weapon->IsPrepared()) continue;
    const std::int32_t joint = weapon->FindJoint(name);
    if (joint >= 0 && joint <= 0x7FFF)
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(joint) | (1u << (kSlotMarkShift + i)));
  }
  return -1;
}

std::uint32_t CharaWeaponController::SlotOfLocator(std::int32_t id) {
  if (!IsWeaponLocator(id)) return kNoSlot;
  const std::uint32_t marks = (static_cast<std::uint32_t>(id) & kSlotMarkMask) >> kSlotMarkShift;
  for (std::uint32_t i = 0; i < kSlotCount; ++i)
    if ((marks >> i) & 1u) return i;
  return kNoSlot;
}

CharaWeaponController::Matrix& CharaWeaponController::GetLocatorWorldMatrix(Matrix& out,
                                                                            std::int32_t id) const {
  const Chara::Weapon::WeaponActor* weapon = GetWeaponActor(SlotOfLocator(id));
  if (weapon == nullptr) return out = Zero();
  weapon->GetJointWorldMatrix(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & kUnmarkMask));
  return out;
}

CharaWeaponController::Matrix& CharaWeaponController::GetLocatorModelMatrix(Matrix& out,
                                                                            std::int32_t id) const {
  const Chara::Weapon::WeaponActor* weapon = GetWeaponActor(SlotOfLocator(id));
  if (weapon == nullptr) return out = Zero();
  weapon->GetJointMatrix(out, static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & kUnmarkMask));
  return out;
}

void CharaWeaponController::SetLocatorMatrix(std::int32_t id, const Matrix& matrix) {
  Chara::Weapon::WeaponActor* weapon = GetWeaponActor(SlotOfLocator(id));
  if (weapon != nullptr)
    weapon->SetJointMatrix(static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & kUnmarkMask), matrix);
}

void CharaWeaponController::SetLocatorWorldMatrix(std::int32_t id, const Matrix& matrix) {
  Chara::Weapon::WeaponActor* weapon = GetWeaponActor(SlotOfLocator(id));
  if (weapon == nullptr) return;
  // The weapon model's joints are kept relative to its placement.
  Matrix root;
  weapon->GetJointWorldMatrix(root, 0);
  Matrix toModel;
  root.InverseAffine(toModel);
  Matrix local;
  toModel.Multiply(local, matrix);
  weapon->SetJointMatrix(static_cast<std::int32_t>(static_cast<std::uint32_t>(id) & kUnmarkMask), local);
}

std::uint32_t CharaWeaponController::GetHandSlot() const {
  if (owner_ == nullptr) return kNoSlot;
  const CharaMainStatusController& status = owner_->GetMainStatus();
  std::uint32_t mask = 0;
  if (status.IsCurrent(kStatusA) || status.IsNext(kStatusA))
    mask = kHandMaskStatus8;
  else if (status.IsCurrent(kStatusB) || status.IsNext(kStatusB))
    mask = kHandMaskStatus9;
  else
    return kNoSlot;
  const std::uint32_t bits = GetHandValue() & mask;
  for (const auto& [bit, slot] : kHandSlots)
    if (bits == bit) return slot;
  return kNoSlot;
}

CharaWeaponController::Vector CharaWeaponController::GetSlotScale(std::uint32_t slot) const {
  if (slot >= kSlotCount) return Vector{1.0f, 1.0f, 1.0f, 1.0f};
  return Mul(slots_[slot].first.Value(), slots_[slot].second.Value());
}

}  // namespace Application::Scene::Actor::Chara::Core
