#include "Application/Scene/Actor/Chara/Core/CharaHierarchyController.h"

#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Movement/CharaVirtualLocators.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Party = Chara::Movement::CharaVirtualLocators::Party;

constexpr const char* kCurrentLocator = "EID_CURRENT";
constexpr const char* kCraftLocator = "EID_CRAFT_MAT";

Matrix Translation(const Vector& at) {
  Matrix m;
  m.SetIdentity();
  m.m[3][0] = at.x;
  m.m[3][1] = at.y;
  m.m[3][2] = at.z;
  return m;
}

Vector PositionOf(const CharaActor& actor) {
  Vector at{0, 0, 0, 1};
  actor.GetPosition(at);
  return at;
}

// What the between-characters computation reads of one character.
Party PartyOf(const CharaActor& actor) {
  Party party;
  party.position = PositionOf(actor);
  for (std::int32_t i = 0; i < Chara::Movement::CharaVirtualLocators::kDamagePointCount; ++i)
    actor.GetHierarchy().GetDamagePointMatrix(party.damagePoints[static_cast<std::size_t>(i)], i);
  return party;
}

}  // namespace

void CharaHierarchyController::Setup() {
  TraceCharaCall(owner_, "Hierarchy.Setup");
  for (std::size_t i = 0; i < kVirtualCount; ++i)
    virtual_[i] = ResolveLocator(
        Chara::Movement::CharaVirtualLocators::VirtualName(static_cast<std::int32_t>(i)), kAllSlots);
  for (std::size_t i = 0; i < kDamagePointCount; ++i)
    damage_[i] = ResolveLocator(
        Chara::Movement::CharaVirtualLocators::DamagePointName(static_cast<std::int32_t>(i)), kAllSlots);
}

std::int32_t CharaHierarchyController::ResolveLocator(const char* name, std::int32_t slot) const {
  if (owner_ == nullptr || name == nullptr) return kMissing;
  // "EID_CURRENT" is the character's own; "EID_CRAFT_MAT" is looked for in
  // the drawn weapon (9, none drawn, looks in every slot), any other name in
  // the given slot (9: all).
  if (std::strcmp(name, kCurrentLocator) != 0) {
    const CharaWeaponController& weapons = owner_->GetWeapons();
    const std::uint32_t where =
        std::strcmp(name, kCraftLocator) == 0 ? weapons.GetHandSlot()
        : slot >= 0 && static_cast<std::uint32_t>(slot) < CharaWeaponController::kSlotCount
            ? static_cast<std::uint32_t>(slot)
            : CharaWeaponController::kAllSlots;
    const std::int32_t found = weapons.FindLocator(name, where);
    if (found >= 0) return found;
  }
  return owner_->FindJoint(name);
}

std::int32_t CharaHierarchyController::GetLocatorCount() const {
  return owner_ != nullptr ? owner_->GetJointCount() : 0;
}

CharaHierarchyController::Matrix& CharaHierarchyController::GetLocatorWorldMatrix(Matrix& out,
                                                                                  std::int32_t id) const {
  if (owner_ == nullptr) return out.SetIdentity();
  if (id < 0) {
    out = Translation(PositionOf(*owner_));
    return out;
  }
  if (CharaWeaponController::IsWeaponLocator(id)) return owner_->GetWeapons().GetLocatorWorldMatrix(out, id);
  owner_->GetJointWorldMatrix(out, id);
  return out;
}

CharaHierarchyController::Matrix& CharaHierarchyController::GetLocatorModelMatrix(Matrix& out,
                                                                                  std::int32_t id) const {
  if (owner_ == nullptr || id < 0) return out.SetIdentity();
  if (CharaWeaponController::IsWeaponLocator(id)) return owner_->GetWeapons().GetLocatorModelMatrix(out, id);
  owner_->GetJointMatrix(out, id);
  return out;
}

CharaHierarchyController::Matrix& CharaHierarchyController::GetLocatorMatrix(Matrix& out,
                                                                             std::int32_t id) const {
  return GetLocatorWorldMatrix(out, id);
}

void CharaHierarchyController::SetLocatorMatrix(std::int32_t id, const Matrix& matrix) {
  if (owner_ == nullptr || id < 0) return;
  if (CharaWeaponController::IsWeaponLocator(id))
    owner_->GetWeapons().SetLocatorMatrix(id, matrix);
  else
    owner_->SetJointMatrix(id, matrix);
}

void CharaHierarchyController::SetLocatorWorldMatrix(std::int32_t id, const Matrix& matrix) {
  if (owner_ == nullptr || id < 0) return;
  if (CharaWeaponController::IsWeaponLocator(id)) {
    owner_->GetWeapons().SetLocatorWorldMatrix(id, matrix);
    return;
  }
  // The model's joints are kept relative to the actor's placement.
  Matrix root;
  owner_->GetJointWorldMatrix(root, 0);
  Matrix toModel;
  root.InverseAffine(toModel);
  Matrix local;
  toModel.Multiply(local, matrix);
  owner_->SetJointMatrix(id, local);
}

CharaHierarchyController::Matrix& CharaHierarchyController::GetLocatorMatrixBetween(
    Matrix& out, std::int32_t id, const CharaActor* from, const CharaActor* to) const {
  const std::int32_t index = GetVirtualIndex(id);
  Matrix own;
  GetLocatorMatrix(own, id);
  if (id < 0 || index >= 0) {
    out = own;
    return out;
  }
  const Party a = from != nullptr ? PartyOf(*from) : Party{};
  const Party b = to != nullptr ? PartyOf(*to) : Party{};
  out = Chara::Movement::CharaVirtualLocators::Between(-1 - index, from != nullptr ? &a : nullptr,
                                                       to != nullptr ? &b : nullptr, own);
  return out;
}

CharaHierarchyController::Matrix& CharaHierarchyController::GetDamagePointMatrix(Matrix& out,
                                                                                 std::int32_t index) const {
  const std::int32_t id = index >= 0 && static_cast<std::size_t>(index) < kDamagePointCount
                              ? damage_[static_cast<std::size_t>(index)]
                              : kMissing;
  if (id < 0) {
    if (owner_ == nullptr) return out.SetIdentity();
    out = Translation(PositionOf(*owner_));
    return out;
  }
  return GetLocatorWorldMatrix(out, id);
}

std::int32_t CharaHierarchyController::GetVirtualIndex(std::int32_t id) const {
  if (id < 0) return -1;
  return Chara::Movement::CharaVirtualLocators::GetVirtualIndex(virtual_, id);
}

}  // namespace Application::Scene::Actor::Chara::Core
