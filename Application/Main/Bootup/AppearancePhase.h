#pragma once

// The appearance screen (11): seven entries, six of which open option
// windows (size, voice, skin colour on top of the menu; hair, face and
// features in place of it, once the menu's closing storyboard has run). It
// answers the windows' questions about the options the chosen tribe allows
// and hands every change to the boot manager, keeping at most two changes
// waiting for the preview (the latest two).

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <span>

#include "Application/Main/Bootup/CharacterCreationBasePhase.h"

namespace Application::Main::Bootup {

class AppearancePhaseBase;

class AppearancePhase : public CharacterCreationBasePhase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\AppearancePhase.form";
  static constexpr std::int32_t kWindowCount = 6;
  static constexpr std::int32_t kBigCount = 7;
  static constexpr std::int32_t kSmallCount = 3;
  static constexpr std::int32_t kHairVariationKind = 6;
  static constexpr std::int32_t kHairStyleKind = 3;
  static constexpr std::int32_t kHairVariationList = 2;
  static constexpr std::int32_t kVoiceSamples = 12;
  static constexpr std::size_t kMaxPendingChanges = 2;

  explicit AppearancePhase(BootupManager& owner);
  ~AppearancePhase() override;

  void OnSelect(std::int32_t tag) override;
  void OnTimer() override;
  void OnCompletion(const std::string& name) override;
  void SetSmallButtonTexts() override;

  // The options of an appearance kind for the chosen tribe.
  std::int32_t OptionCount(std::int32_t kind) const;
  std::int32_t OptionIndexOf(std::int32_t kind, std::int32_t value) const;
  std::int32_t OptionValue(std::int32_t kind, std::int32_t index) const;
  // Queues one change for the preview (command 26), dropping the oldest
  // waiting one first when two wait.
  void PostAppearanceChange(std::int32_t kind, std::int32_t value);
  // Plays a random sample (one of twelve) of the voice with that tag.
  void PlayVoiceSample(std::int32_t voiceTag);
  // The first sample of a voice tag (the table's first row for others).
  static std::int32_t FirstVoiceSample(std::int32_t voiceTag);
  // The option list of a kind (-1 when the kind has none).
  static std::int32_t OptionListOf(std::int32_t kind);

  AppearancePhaseBase* GetWindow(std::int32_t index) const;
  std::int32_t GetPending() const { return pending_; }
  std::int32_t GetNextOverride() const { return nextOverride_; }

 protected:
  void OnOpen() override;

 private:
  std::span<const std::int32_t> ListOf(std::int32_t kind) const;

  std::array<std::unique_ptr<AppearancePhaseBase>, kWindowCount> windows_;
  std::int32_t nextOverride_ = 0;
  // The entry chosen (tag + 1) while its window waits to open; 0 when none.
  std::int32_t pending_ = 0;
  std::mt19937 voiceRandom_;
};

}  // namespace Application::Main::Bootup
