#pragma once

// The weapon slots of a character (0-8). The weapon actors, models, fades and
// placement are not built yet; the slot flag words and the requested weapon
// mode are kept, and with no weapon loading the weapons count as ready.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaWeaponController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::uint32_t kSlotCount = 9;
  static constexpr std::uint32_t kPlacementShift = 3;
  static constexpr std::uint32_t kPlacementMask = 0xFu << kPlacementShift;
  static constexpr std::uint32_t kPlacementReplace = 1;
  static constexpr std::uint32_t kShownWithOwner = 1u << 14;
  static constexpr std::uint32_t kValueAShift = 20;
  static constexpr std::uint32_t kValueBShift = 22;
  static constexpr std::uint32_t kHandOver = 1u << 24;
  static constexpr std::uint32_t kInitialFlags = (3u << kValueBShift) | kShownWithOwner;
  static constexpr std::uint32_t kModeShift = 4;
  static constexpr std::uint32_t kModeMask = 0xFu << kModeShift;

  explicit CharaWeaponController(CharaActor* owner, const char* creationRecord = nullptr) : owner_(owner) {
    (void)creationRecord;
    slots_.fill(kInitialFlags);
  }
  CharaWeaponController(const CharaWeaponController&) = delete;
  CharaWeaponController& operator=(const CharaWeaponController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Weapon.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Weapon.Reset"); }
  void Update() { TraceCharaCall(owner_, "Weapon.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Weapon.Refresh"); }
  bool AreWeaponsReady() const { return true; }

  // Modes index a table of five (0-4); a larger mode would pick a row
  // past its end, so it is refused and the mode stays.
  static constexpr std::uint32_t kModeCount = 5;
  bool SetWeaponMode(std::uint32_t mode) {
    if (mode >= kModeCount) return false;
    mode_ = (mode_ & ~kModeMask) | (mode << kModeShift);
    return true;
  }
  std::uint32_t GetRequestedWeaponMode() const { return (mode_ & kModeMask) >> kModeShift; }
  void SetRequestedModel(std::uint32_t slot, std::uint32_t id) {
    if (slot < kSlotCount) requested_[slot] = id;
  }
  std::uint32_t GetRequestedModel(std::uint32_t slot) const {
    return slot < kSlotCount ? requested_[slot] : 0;
  }
  void SetModelOption(std::uint32_t, bool) { TraceCharaCall(owner_, "Weapon.SetModelOption"); }
  void StartScaleFade(std::uint32_t, const Vector&, std::int32_t, bool) {
    TraceCharaCall(owner_, "Weapon.StartScaleFade");
  }
  void StartVisualScaleFade(std::uint32_t, std::int32_t, std::int32_t) {
    TraceCharaCall(owner_, "Weapon.StartVisualScaleFade");
  }
  void UseVisualOffsets(std::uint32_t, std::int32_t) { TraceCharaCall(owner_, "Weapon.UseVisualOffsets"); }
  void SetAttach(std::uint32_t, const char*, const Vector&, const Vector&, const Vector&, std::int32_t,
                 bool) {
    TraceCharaCall(owner_, "Weapon.SetAttach");
  }
  void SetEffectRequest(std::uint32_t, const char*, std::int32_t, std::int32_t) {
    TraceCharaCall(owner_, "Weapon.SetEffectRequest");
  }
  // True when the slot's weapon played the sound.
  bool PlayWeaponSound(std::uint32_t, std::int32_t) { return false; }
  void ClearLightSets() { TraceCharaCall(owner_, "Weapon.ClearLightSets"); }

  // The slot's flag word; 0 for slots above 8.
  std::uint32_t GetSlotFlags(std::uint32_t slot) const { return slot < kSlotCount ? slots_[slot] : 0; }
  // Setters of the flag word; slots above 8 are ignored.
  void RequestReplace(std::uint32_t slot) {
    if (slot < kSlotCount)
      slots_[slot] = (slots_[slot] & ~kPlacementMask) | (kPlacementReplace << kPlacementShift);
  }
  void SetShowWithOwner(std::uint32_t slot, bool on) {
    if (slot < kSlotCount)
      slots_[slot] = on ? (slots_[slot] | kShownWithOwner) : (slots_[slot] & ~kShownWithOwner);
  }
  void SetHandOverValueA(std::uint32_t slot, std::uint32_t value) { SetHandOver(slot, kValueAShift, value); }
  void SetHandOverValueB(std::uint32_t slot, std::uint32_t value) { SetHandOver(slot, kValueBShift, value); }

 private:
  void SetHandOver(std::uint32_t slot, std::uint32_t shift, std::uint32_t value) {
    if (slot >= kSlotCount) return;
    slots_[slot] = (slots_[slot] & ~(3u << shift)) | ((value & 3u) << shift) | kHandOver;
  }

  CharaActor* owner_;
  std::array<std::uint32_t, kSlotCount> slots_{};
  std::array<std::uint32_t, kSlotCount> requested_{};
  std::uint32_t mode_ = 0;
};

}  // namespace Application::Scene::Actor::Chara
