#pragma once

// The weapon slots of a character (0-8): a weapon actor per slot that has
// had a model, the model each shows by the weapon mode's table, where it is
// attached, its scale fades and alpha, and the routing of locator and sound
// requests that name a weapon slot. A character without weapon models counts
// as having its weapons ready.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Controllers {
class IConstraintTarget;
}

namespace Application::Scene::Actor::Chara::Weapon {
class WeaponActor;
struct WeaponAttach;
}  // namespace Application::Scene::Actor::Chara::Weapon

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaWeaponController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  static constexpr std::uint32_t kSlotCount = 9;
  static constexpr std::uint32_t kAllSlots = 9;
  static constexpr std::uint32_t kNoSlot = 9;

  // Slot flag word.
  static constexpr std::uint32_t kModelCommandMask = 0x7u;
  static constexpr std::uint32_t kApplyModel = 1;
  static constexpr std::uint32_t kRemoveModel = 2;
  static constexpr std::uint32_t kPlacementShift = 3;
  static constexpr std::uint32_t kPlacementMask = 0xFu << kPlacementShift;
  static constexpr std::uint32_t kPlacementReplace = 1;
  static constexpr std::uint32_t kPlacementFromVisual = 2;
  static constexpr std::uint32_t kPlacementAttach = 3;
  static constexpr std::uint32_t kVisibilityShift = 7;
  static constexpr std::uint32_t kVisibilityMask = 0xFu << kVisibilityShift;
  static constexpr std::uint32_t kHideAtOnce = 0;
  static constexpr std::uint32_t kFadeIn = 1;
  static constexpr std::uint32_t kFadeInWhenDrawn = 2;
  static constexpr std::uint32_t kFadeOut = 3;
  static constexpr std::uint32_t kVisibilityApplied = 1u << 11;
  static constexpr std::uint32_t kOffsetsFromVisual = 1u << 12;
  static constexpr std::uint32_t kVisualVariant = 1u << 13;
  static constexpr std::uint32_t kShownWithOwner = 1u << 14;
  static constexpr std::uint32_t kPassedBit = 1u << 15;
  static constexpr std::uint32_t kAlphaFadingIn = 1u << 16;
  static constexpr std::uint32_t kModelOption = 1u << 17;
  static constexpr std::uint32_t kFirstFadeRan = 1u << 18;
  static constexpr std::uint32_t kChooseVisibility = 1u << 19;
  static constexpr std::uint32_t kValueAShift = 20;
  static constexpr std::uint32_t kValueBShift = 22;
  static constexpr std::uint32_t kHandOver = 1u << 24;
  static constexpr std::uint32_t kHandOverValues = 0xFu << kValueAShift;
  // Passed to the weapon actor every frame: bit 15 and bits 23-31.
  static constexpr std::uint32_t kPassedBits = kPassedBit | 0xFF800000u;
  static constexpr std::uint32_t kInitialFlags = (3u << kValueBShift) | kShownWithOwner;

  // Mode word.
  static constexpr std::uint32_t kModeCount = 5;
  static constexpr std::uint32_t kModeShift = 4;
  static constexpr std::uint32_t kModeMask = 0xFu << kModeShift;
  static constexpr std::uint32_t kHandShift = 24;
  static constexpr std::uint32_t kHandMask = 0x3Fu << kHandShift;

  // Locator ids naming a weapon: bits 0-14 the locator in the weapon's
  // model, bit 15 + i slot i.
  static constexpr std::uint32_t kSlotMarkShift = 15;
  static constexpr std::uint32_t kSlotMarkMask = 0x1FFu << kSlotMarkShift;
  static constexpr std::uint32_t kUnmarkMask = 0xFF007FFFu;

  static constexpr float kAlphaStep = 1.0f / 15.0f;
  static constexpr std::size_t kJointNameSize = 16;
  static constexpr std::size_t kEffectNameSize = 16;
  // Weapon kinds 1-6 (slot 0's or 1's option byte 14) and their sheaths.
  static constexpr std::array<std::uint32_t, 6> kSheathModels = {689, 719, 683, 743, 749, 0};
  static constexpr std::uint32_t kSheathEquipment = 1;

  explicit CharaWeaponController(CharaActor* owner, const char* creationRecord = nullptr);
  // Releases the weapon actors.
  ~CharaWeaponController();
  CharaWeaponController(const CharaWeaponController&) = delete;
  CharaWeaponController& operator=(const CharaWeaponController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Weapon.Setup"); }
  // Every weapon unloads its model; slot defaults; the requested mode stays
  // (the next Update applies its table again).
  void Reset();
  void Update();
  // Each weapon's sort depth is the owner's plus its slot index, so the
  // weapons draw in slot order right after their owner.
  void Refresh();
  // Each loaded weapon is visible while its slot is shown and the owner is drawn.
  void UpdateVisibility();
  // Every slot that has a model applied has a ready weapon actor.
  bool AreWeaponsReady() const;

  // Modes index a table of five (0-4); a larger mode would pick a row
  // past its end, so it is refused and the mode stays.
  bool SetWeaponMode(std::uint32_t mode) {
    if (mode >= kModeCount) return false;
    mode_ = (mode_ & ~kModeMask) | (mode << kModeShift);
    return true;
  }
  std::uint32_t GetRequestedWeaponMode() const { return (mode_ & kModeMask) >> kModeShift; }
  std::uint32_t GetWeaponMode() const { return mode_ & 0xFu; }
  void SetHandValue(std::uint32_t value) { mode_ = (mode_ & ~kHandMask) | ((value & 0x3Fu) << kHandShift); }
  std::uint32_t GetHandValue() const { return (mode_ & kHandMask) >> kHandShift; }
  void SetRequestedModel(std::uint32_t slot, std::uint32_t id) {
    if (slot < kSlotCount) slots_[slot].requested = id;
  }
  std::uint32_t GetRequestedModel(std::uint32_t slot) const {
    return slot < kSlotCount ? slots_[slot].requested : 0;
  }
  std::uint32_t GetAppliedModel(std::uint32_t slot) const {
    return slot < kSlotCount ? slots_[slot].applied : 0;
  }
  void SetModelOption(std::uint32_t slot, bool on) { SetBit(slot, kModelOption, on); }
  void SetFadeIn(std::uint32_t slot, bool on) { SetBit(slot, kAlphaFadingIn, on); }
  void SetVisibilityMode(std::uint32_t slot, std::uint32_t mode);
  // The second fade: from its current value to the target over the frames
  // (at once for frames <= 0); `passed` is bit 15 of the slot.
  void StartScaleFade(std::uint32_t slot, const Vector& target, std::int32_t frames, bool passed);
  // The first fade, to (v, v, v) with the scale v of the slot's entry in
  // the character's attach table (the target stays without an entry); at
  // once for frames < 1.
  void StartVisualScaleFade(std::uint32_t slot, std::int32_t frames);
  void UseVisualOffsets(std::uint32_t slot, std::int32_t variant);
  void SetAttach(std::uint32_t slot, const char* joint, const Vector& position, const Vector& rotation,
                 const Vector& scale, std::int32_t variant, bool keepOldScale);
  void SetEffectRequest(std::uint32_t slot, const char* name, std::int32_t a, std::int32_t b);
  // True when the slot's weapon played the sound (the owner drawn).
  bool PlayWeaponSound(std::uint32_t slot, std::int32_t sound);
  void ClearLightSets();
  // Slot 0's or 1's weapon distances 1-4; -1 for slots above 8 or without a weapon.
  float GetWeaponDistance(std::uint32_t slot, std::int32_t which) const;
  // The three-letter weapon code of the slot (the character's part code A); "" above 8.
  std::string GetWeaponCode(std::uint32_t slot) const;

  // Locators of the weapons: the first loaded weapon (or the given slot)
  // that has the name, marked with its slot; -1 when none has it.
  std::int32_t FindLocator(const char* name, std::uint32_t slot) const;
  static bool IsWeaponLocator(std::int32_t id) {
    return id >= 0 && (static_cast<std::uint32_t>(id) & kSlotMarkMask) != 0;
  }
  static std::uint32_t SlotOfLocator(std::int32_t id);
  // A marked id's matrix from its weapon (zero matrix without a slot mark or weapon).
  Matrix& GetLocatorWorldMatrix(Matrix& out, std::int32_t id) const;
  Matrix& GetLocatorModelMatrix(Matrix& out, std::int32_t id) const;
  // A marked id's locator set on its weapon (in the weapon model's space, or
  // in the world); nothing without a slot mark or weapon.
  void SetLocatorMatrix(std::int32_t id, const Matrix& matrix);
  void SetLocatorWorldMatrix(std::int32_t id, const Matrix& matrix);
  // The slot of the drawn weapon: by the main status (8: slots of bits 0-2,
  // 9: bits 3-5) and the hand value; 9 when none.
  std::uint32_t GetHandSlot() const;
  // The packed appearance id of a model number and equipment number.
  static constexpr std::uint32_t MakePackedId(std::uint32_t number, std::uint32_t equipment) {
    return (number << 20) | (equipment << 10);
  }

  // The slot's flag word; 0 for slots above 8.
  std::uint32_t GetSlotFlags(std::uint32_t slot) const { return slot < kSlotCount ? slots_[slot].flags : 0; }
  float GetSlotAlpha(std::uint32_t slot) const { return slot < kSlotCount ? slots_[slot].alpha : 0.0f; }
  Vector GetSlotScale(std::uint32_t slot) const;
  const char* GetAttachJoint(std::uint32_t slot) const {
    return slot < kSlotCount ? slots_[slot].joint.data() : "";
  }
  // The offsets the slot's weapon is attached with (zero above 8).
  Vector GetAttachPosition(std::uint32_t slot) const {
    return slot < kSlotCount ? slots_[slot].position : Vector{};
  }
  Vector GetAttachRotation(std::uint32_t slot) const {
    return slot < kSlotCount ? slots_[slot].rotation : Vector{};
  }
  Chara::Weapon::WeaponActor* GetWeaponActor(std::uint32_t slot) const;
  void RequestReplace(std::uint32_t slot) { SetPlacement(slot, kPlacementReplace); }
  void SetShowWithOwner(std::uint32_t slot, bool on) { SetBit(slot, kShownWithOwner, on); }
  void SetHandOverValueA(std::uint32_t slot, std::uint32_t value) { SetHandOver(slot, kValueAShift, value); }
  void SetHandOverValueB(std::uint32_t slot, std::uint32_t value) { SetHandOver(slot, kValueBShift, value); }

 private:
  struct Fade {
    Vector target{1.0f, 1.0f, 1.0f, 1.0f};
    Vector start{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint16_t frames = 0;
    std::uint16_t step = 0;
    Vector Value() const;
    // One step; true when it ran (a fade in progress).
    bool Step();
  };
  struct Slot {
    std::uint32_t applied = 0;
    std::uint32_t requested = 0;
    std::uint32_t weaponId = 0;  // the weapon actor's id; 0 before it is made
    std::uint32_t flags = kInitialFlags;
    std::array<char, kJointNameSize> joint{};
    Vector position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector rotation{0.0f, 0.0f, 0.0f, 0.0f};
    Fade first;  // its target is the attach scale
    Fade second;
    float alpha = 0.0f;
    std::array<char, kEffectNameSize> effect{};
    std::int32_t effectA = 0;
    std::int32_t effectB = 0;
  };
  class OwnerTarget;

  void SetBit(std::uint32_t slot, std::uint32_t bit, bool on) {
    if (slot < kSlotCount) slots_[slot].flags = on ? (slots_[slot].flags | bit) : (slots_[slot].flags & ~bit);
  }
  void SetPlacement(std::uint32_t slot, std::uint32_t command) {
    if (slot < kSlotCount)
      slots_[slot].flags = (slots_[slot].flags & ~kPlacementMask) | (command << kPlacementShift);
  }
  void SetHandOver(std::uint32_t slot, std::uint32_t shift, std::uint32_t value) {
    if (slot >= kSlotCount) return;
    slots_[slot].flags = (slots_[slot].flags & ~(3u << shift)) | ((value & 3u) << shift) | kHandOver;
  }
  static void SlotDefaults(Slot& slot);
  Chara::Weapon::WeaponActor* MakeWeaponActor(std::uint32_t slot);
  void RunModelCommand(std::uint32_t index);
  void RunPlacement(std::uint32_t index, Chara::Weapon::WeaponActor& weapon);
  // The slot's entry in the owner's attach table (its weapon code, the
  // variant of bit 13).
  bool FindAttach(std::uint32_t index, Chara::Weapon::WeaponAttach& out) const;
  void HandOwnerLooks(std::uint32_t index, Chara::Weapon::WeaponActor& weapon, float ownerAlpha);
  void RequestSheath(std::uint32_t index, const Chara::Weapon::WeaponActor& weapon);
  bool OwnerDrawn() const;
  bool OwnerWeaponsDrawn() const;

  CharaActor* owner_;
  std::unique_ptr<OwnerTarget> target_;
  std::array<Slot, kSlotCount> slots_{};
  std::uint32_t mode_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core
