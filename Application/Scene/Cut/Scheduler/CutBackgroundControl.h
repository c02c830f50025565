#pragma once

// What the cut manager actor does to the map while a cut runs, for the
// background clips: where the map focuses (its streaming and detail
// centre), which parts load into which of 32 slots, which map objects show,
// hide or act, and which map command is in force. It saves the map's
// command, the weather clock and flag and one draw setting when the cut
// begins and gives them back when it ends. Scene thread only.

#include <array>
#include <cstdint>

#include "Application/Scene/Cut/Scheduler/CutBackgroundSeams.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Scheduler {

class CutBackgroundControl {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  static constexpr std::size_t kLoadSlotCount = 32;
  static constexpr std::int32_t kEmptySlot = -1;
  static constexpr const char* kFocusBone = "EID_BODY_DYN";

  enum class FocusMode : std::int32_t { kNone = -1, kValue = 0, kCharacter = 1, kPosition = 2 };

  // `drawSetting` is the framework's draw setting kept across a cut (null: none).
  explicit CutBackgroundControl(bool* drawSetting = nullptr) : drawSetting_(drawSetting) {
    loadSlots_.fill(kEmptySlot);
  }

  // The cut begins on this map (null: no map; the other operations then do nothing).
  void Begin(IMapLayoutActorSeam* map);
  // The cut ended: the map gets its command and weather back. Harmless without Begin.
  void End();

  // The cut's own map command; focus is reset.
  void SetMapCommand(const MapCommand& command, std::int32_t value);
  // Each only while the cut has a map command (else false, nothing changes);
  // the map's answer to the focus option.
  bool FocusOnValue(const char* name, float distance, std::int32_t value, bool follow, bool option);
  bool FocusOnCharacter(const char* name, float distance, const IFocusCharacterSeam* character, bool follow,
                        bool option);
  bool FocusOnPosition(const char* name, float distance, const Vector& position, bool option);
  // Mode 0: the first time, or every time while following, the focus
  // becomes `second` for the value 0 and `first` for 1.
  void PickFocus(const Vector& first, const Vector& second);
  // Each frame: a followed character's focus moves with it.
  void Update();
  // A character that goes away while focused is forgotten.
  void ForgetCharacter(const IFocusCharacterSeam* character);

  // Slots 0 to 31; others are ignored. A request the slot holds is cancelled first.
  void LoadSlot(const char* name, std::int32_t slot, float radius, const Vector& offset);
  std::int32_t ShowHideMapObject(const char* name, std::int32_t kind, const char* secondName, bool byValue,
                                 std::int32_t value, std::int32_t option);
  std::int32_t PlayMapObjectAction(const char* name, const char* actionName, bool byValue, std::int32_t value,
                                   std::int32_t actionKind);

  const Vector& GetFocusPosition() const { return focusPosition_; }
  bool IsFocusValid() const { return focusValid_; }
  FocusMode GetFocusMode() const { return focusMode_; }
  float GetFocusDistance() const { return focusDistance_; }
  std::int32_t GetBoneIndex() const { return boneIndex_; }
  std::int32_t GetLoadSlot(std::size_t slot) const {
    return slot < kLoadSlotCount ? loadSlots_[slot] : kEmptySlot;
  }
  const MapCommand& GetCutCommand() const { return cutCommand_; }
  const MapCommand& GetSavedCommand() const { return savedCommand_; }
  IMapLayoutActorSeam* GetMap() const { return map_; }

 private:
  bool FocusMap(const char* name, float distance, bool option);
  void ClearSubject();
  Vector CharacterFocus() const;

  IMapLayoutActorSeam* map_ = nullptr;
  bool* drawSetting_;
  MapCommand savedCommand_;
  WeatherClock savedClock_;
  bool savedDrawSetting_ = false;
  std::uint8_t savedWeatherFlag_ = 1;
  MapCommand cutCommand_;
  bool focusValid_ = false;
  Vector focusPosition_{0.0f, 0.0f, 0.0f, 0.0f};
  float focusDistance_ = 0.0f;
  FocusMode focusMode_ = FocusMode::kNone;
  // The subject: the value (mode 0) or the character (mode 1), kept apart.
  std::int32_t focusValue_ = 0;
  const IFocusCharacterSeam* focusCharacter_ = nullptr;
  bool follow_ = false;
  std::int32_t boneIndex_ = -1;
  std::array<std::int32_t, kLoadSlotCount> loadSlots_{};
};

}  // namespace Application::Scene::Cut::Scheduler
