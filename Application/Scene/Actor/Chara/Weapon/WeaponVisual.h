#pragma once

// The visual of a weapon actor: from one packed weapon id (model number in
// bits 20-29, equipment number in bits 10-19, colour variant in bits 0-9) it
// loads the weapon's skeletons, body model, texture and sound data, waits
// for the weapon's "var_wep" row, applies the row's switches and colours,
// and can switch to another colour block without reloading. Phases:
// 1 skeletons, model and texture; 0 the model is built and dressed; 2 the
// colour block.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"

namespace Application::Scene::Actor::Chara::Visual {
class CharaDressTarget;
}  // namespace Application::Scene::Actor::Chara::Visual

namespace Application::Scene::Actor::Chara::Weapon {

// What the weapon visual tells its actor and asks of it.
class WeaponVisualOwner {
 public:
  virtual ~WeaponVisualOwner() = default;
  virtual bool IsWeaponActive() const = 0;
  virtual void DropModelAndSchedule() = 0;
  // The loaded nodes go to the actor's model.
  virtual void TakeLoadedNodes() = 0;
  // The model's drawable; null without a model.
  virtual Chara::Visual::CharaDressTarget* GetDressTarget() = 0;
  virtual void RefreshDrawable() = 0;
  virtual void OnModelRebuilt() = 0;
  virtual void SetWeaponSoundData(const std::string& path) = 0;
};

class WeaponVisual : public Chara::Visual::CharaVisualPhaseListener {
 public:
  static constexpr std::int32_t kSlotCount = 5;
  static constexpr std::int32_t kSheetCount = 1;
  static constexpr std::uint8_t kMask = 3;
  enum Slot : std::int32_t {
    kSlotCommon = 0,
    kSlotSkeleton = 1,
    kSlotSkeleton9999 = 2,
    kSlotBody = 3,
    kSlotTexture = 4
  };

  WeaponVisual(Chara::Visual::CharaVisualHost* host, WeaponVisualOwner* owner);
  ~WeaponVisual() override;
  WeaponVisual(const WeaponVisual&) = delete;
  WeaponVisual& operator=(const WeaponVisual&) = delete;

  void Reset();
  void Unload();
  // Word 0 the weapon id; bit 0 of word 1 the texture set.
  void SetAppearance(std::uint32_t weaponId, std::uint32_t flagsWord);
  // Selector 0..7 (bits 1-3): the colours are applied again from that block.
  void ChangeColourBlock(std::int32_t selector);
  std::uint32_t GetWeaponId() const { return weaponId_; }
  bool IsWeaponId(std::uint32_t id) const { return weaponId_ == id; }
  std::int32_t GetColourBlock() const { return static_cast<std::int32_t>((flags_ >> 1) & 7u); }
  std::int32_t GetPhase() const { return phase_; }

  void OnAllReady(const Chara::Visual::CharaRowSet* const* sets, std::int32_t sheetCount,
                  std::int32_t phase) override;

 private:
  void SetWeaponRow();
  bool Request(std::int32_t slot, const std::string& base, std::int32_t kind);
  void StartPhase(std::int32_t phase);

  Chara::Visual::CharaVisualHost* host_;
  WeaponVisualOwner* owner_;
  std::uint32_t weaponId_ = 0;
  std::int32_t model_ = 0;
  std::int32_t equipment_ = 0;
  std::uint32_t flags_ = 0;
  std::int32_t phase_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Weapon
