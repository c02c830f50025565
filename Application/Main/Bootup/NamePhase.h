#pragma once

// The name screen (16): first and last name typed into two text boxes, each
// change cleaned on the spot (ASCII letters only, the first upper case, the
// rest lower case, at most 14) and copied into the record. Confirming asks
// the lobby to reserve the name; only an accepted reservation leads on.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "Application/Main/Bootup/ScreenSupport.h"

namespace Tovi::Controls {
class TextBox;
}

namespace Application::Main::Bootup {

class NamePhase : public CharacterCreationBasePhase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\NamePhase.form";
  static constexpr std::size_t kBufferSize = 16;
  static constexpr std::size_t kMaxLetters = 14;
  static constexpr std::int32_t kMinLetters = 3;
  static constexpr std::int32_t kShortNameText = 100206;
  static constexpr std::int32_t kShortNameSecondText = 100207;
  static constexpr std::uint32_t kReservationError = 10001;
  using Buffer = std::array<char, kBufferSize>;

  explicit NamePhase(BootupManager& owner);
  ~NamePhase() override;

  // Cleans a name buffer in place: positions 0-14 re-cased, the first byte
  // that is no ASCII letter ends the name; position 15 zero.
  static void Sanitize(Buffer& buffer);
  // What a box shows for typed text: at most 14 bytes of it, cleaned.
  static std::string SanitizeTyped(std::string_view typed);
  // The reservation's answer (the manager calls it with 0 when accepted).
  static void OnReservationDone(void* phase, std::int32_t result);

  void OnSelect(std::int32_t tag) override;
  void OnCompletion(const std::string& name) override;
  void SetSmallButtonTexts() override {}
  void OnTimer() override {}
  void SetInputEnabled(bool enabled);
  // What a change of a box's text does (tag 0 first name, 1 last name).
  void OnNameTextChanged(std::int32_t tag);

  Tovi::Controls::TextBox* GetBox(std::int32_t tag) const;

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;

 private:
  void OnTextChangedEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void Reserved(std::int32_t result);

  std::array<Tovi::Controls::TextBox*, 2> boxes_{};
  std::array<Buffer, 2> buffers_{};
  bool updating_ = false;
  ScreenHandlers<NamePhase> handlers_{*this};
};

}  // namespace Application::Main::Bootup
