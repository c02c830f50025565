#include "Application/Scene/Actor/Chara/Weapon/WeaponVisual.h"

#include <cstdio>

#include "Application/Scene/Actor/Chara/Visual/CharaDressRules.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"

namespace Application::Scene::Actor::Chara::Weapon {

namespace VP = Visual::Paths;

namespace {

using Visual::Paths::Format;
using Visual::Paths::kDataExtension;
using Visual::Paths::kNoRow;
using Visual::Paths::kSoundExtension;

constexpr std::uint32_t kWeaponTextureColumn = 203;
constexpr std::uint32_t kTextureSetBit = 1u;
constexpr std::uint32_t kBlockMask = 7u;

const Chara::Visual::CharaSheetRow* WeaponRowOf(const Chara::Visual::CharaRowSet* const* sets,
                                                std::int32_t count) {
  const Chara::Visual::CharaRowSet* set = sets != nullptr && count > 0 ? sets[0] : nullptr;
  return set != nullptr ? set->Row(0) : nullptr;
}

}  // namespace

WeaponVisual::WeaponVisual(Chara::Visual::CharaVisualHost* host, WeaponVisualOwner* owner)
    : host_(host), owner_(owner) {
  host_->SetListener(this);
  Reset();
}

WeaponVisual::~WeaponVisual() {
  host_->SetListener(nullptr);
}

void WeaponVisual::Reset() {
  flags_ &= ~(kBlockMask << 1);
  weaponId_ = 0;
}

void WeaponVisual::Unload() {
  if (owner_->IsWeaponActive()) owner_->DropModelAndSchedule();
  host_->ReleaseFrom(0);
  host_->SetRow(0, 0, kNoRow);
  Reset();
}

bool WeaponVisual::Request(std::int32_t slot, const std::string& base, std::int32_t kind) {
  std::string path;
  if (!host_->ResolvePath(base, kDataExtension, path)) return false;
  host_->SetResource(slot, path, kind);
  return true;
}

void WeaponVisual::StartPhase(std::int32_t phase) {
  phase_ = phase;
  host_->StartLoad(kMask, phase);
}

void WeaponVisual::SetWeaponRow() {
  if (const auto row =
          VP::WeaponRow(model_, static_cast<std::uint32_t>(equipment_), VP::Bits(weaponId_, 0, 10)))
    host_->SetRow(0, 0, *row);
}

void WeaponVisual::SetAppearance(std::uint32_t weaponId, std::uint32_t flagsWord) {
  flags_ = (flags_ & ~kTextureSetBit) | (flagsWord & kTextureSetBit);
  weaponId_ = weaponId;
  model_ = static_cast<std::int32_t>(VP::WeaponModelOf(weaponId));
  equipment_ = static_cast<std::int32_t>(VP::ModelNumberOf(weaponId));
  if (model_ == 0 || equipment_ == 0) return;
  Request(kSlotCommon, VP::GetCharaRootPath(2, -1) + "cmn/0001",
          Chara::Visual::CharaVisualHost::kActorResource);
  SetWeaponRow();
  StartPhase(1);
}

void WeaponVisual::ChangeColourBlock(std::int32_t selector) {
  flags_ = (flags_ & ~(kBlockMask << 1)) | ((static_cast<std::uint32_t>(selector) & kBlockMask) << 1);
  SetWeaponRow();
  StartPhase(2);
}

void WeaponVisual::OnAllReady(const Chara::Visual::CharaRowSet* const* sets, std::int32_t sheetCount,
                              std::int32_t phase) {
  const Chara::Visual::CharaSheetRow* row = WeaponRowOf(sets, sheetCount);
  if (phase == 1) {
    const std::string root = VP::GetCharaRootPath(2, model_);
    Request(kSlotSkeleton, root + "skl/0001", Chara::Visual::CharaVisualHost::kActorResource);
    Request(kSlotSkeleton9999, root + "skl/9999", Chara::Visual::CharaVisualHost::kActorResource);
    Request(kSlotBody, root + Format("equ/e%03d/top_mdl/0001", equipment_),
            Chara::Visual::CharaVisualHost::kModelPart);
    if (row != nullptr) {
      const std::string base = root + Format("equ/e%03d/top", equipment_);
      Request(kSlotTexture,
              base + VP::GetTextureSetFolder(static_cast<std::int32_t>(flags_ & kTextureSetBit)) +
                  Format("%04d", row->GetInt(kWeaponTextureColumn)),
              Chara::Visual::CharaVisualHost::kActorResource);
      std::string sound;
      if (host_->ResolvePath(base + "_snd/0000", kSoundExtension, sound)) owner_->SetWeaponSoundData(sound);
    }
    StartPhase(0);
  } else if (phase == 0) {
    owner_->TakeLoadedNodes();
    if (Chara::Visual::CharaDressTarget* target = owner_->GetDressTarget()) {
      if (row != nullptr) Chara::Visual::ApplyWeaponSwitches(*row, *target);
      owner_->RefreshDrawable();
    }
    owner_->OnModelRebuilt();
    ChangeColourBlock(0);
  } else if (phase == 2) {
    Chara::Visual::CharaDressTarget* target = owner_->GetDressTarget();
    if (row != nullptr && target != nullptr)
      Chara::Visual::ApplyWeaponColourBlock(*row, GetColourBlock(), *target);
  }
}

}  // namespace Application::Scene::Actor::Chara::Weapon
