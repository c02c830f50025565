#pragma once

// The birthday screen (15): month, day and guardian, each chosen in its own
// pallet (one open at a time) and written straight into the record. A month
// choice also picks that month's guardian until the user has picked a
// guardian in its own pallet.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "Application/Main/Bootup/OptionWindow.h"

namespace Tovi::Controls {
class Label;
class TextBlock;
}  // namespace Tovi::Controls

namespace Application::Main::Bootup {

class BirthdayPhase : public CharacterCreationBasePhase, public PalletListener {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\BirthdayPhase.form";
  static constexpr std::int32_t kMonthPallet = 0;
  static constexpr std::int32_t kDayPallet = 1;
  static constexpr std::int32_t kGuardianPallet = 2;
  static constexpr std::int32_t kMonthText = 100221;
  static constexpr std::int32_t kDayText = 100222;
  static constexpr std::int32_t kFirstGuardianName = 100838;
  static constexpr std::int32_t kMissingText = 101401;
  static constexpr std::int32_t kOkText = 100239;
  static constexpr PalletDesc kPallets[3] = {
      {12, "\\system\\bootup\\charactercreation\\BirthdayPhaseMonthWin.form"},
      {32, "\\system\\bootup\\charactercreation\\BirthdayPhaseDayWin.form"},
      {12, "\\system\\bootup\\charactercreation\\BirthdayPhaseGuardianWin.form"}};

  explicit BirthdayPhase(BootupManager& owner);
  ~BirthdayPhase() override;

  void SetMonth(std::int32_t month);
  void SetDay(std::int32_t day);
  // Guardian index 0-11.
  void SetGuardian(std::int32_t index);
  bool Validate();
  void OnSelect(std::int32_t tag) override;
  void OnCompletion(const std::string& name) override;
  void SetSmallButtonTexts() override;
  void OnTimer() override {}

  // PalletListener
  void OnPalletLoaded(Pallet& pallet, Tovi::Markup::XamlControlContainer& form) override;
  void OnPalletOpened(Pallet& pallet) override;
  void OnPalletFocus(Pallet& pallet, std::int32_t tag) override;
  void OnPalletSelect(Pallet& pallet, std::int32_t tag) override;

  Pallet* GetPallet(std::int32_t index) const;
  bool IsGuardianChosen() const { return guardianChosen_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  std::int32_t IndexOf(const Pallet& pallet) const;
  void CloseTitles();

  std::array<std::unique_ptr<Pallet>, 3> pallets_;
  Tovi::Controls::TextBlock* setMonth_ = nullptr;
  Tovi::Controls::TextBlock* setDay_ = nullptr;
  Tovi::Controls::TextBlock* setGuardian_ = nullptr;
  Tovi::Controls::TextBlock* monthText_ = nullptr;
  Tovi::Controls::TextBlock* guardianText_ = nullptr;
  std::array<Tovi::Controls::Label*, 2> titles_{};
  bool guardianChosen_ = false;
};

}  // namespace Application::Main::Bootup
