#pragma once

// The record of the character being made: the creation screens fill it, the
// name reservation and the make request send it. The appearance values are
// kept by kind; before sending they are written into the "Player" attribute
// set in the lobby's order and the set is serialised into the attribute text.

#include <array>
#include <cstdint>

#include "Application/Main/Bootup/AppearanceBlock.h"
#include "Application/Network/GameAttributeRecords.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Bootup {

class RegisterData {
 public:
  static constexpr std::size_t kNameSize = 16;

  RegisterData() = default;
  RegisterData(const RegisterData&) = default;
  RegisterData& operator=(const RegisterData&) = default;
  virtual ~RegisterData() = default;

  // Stores the value of one appearance kind; false for an unknown kind.
  bool SetAppearance(AppearanceKind kind, std::int32_t value);
  std::int32_t GetAppearance(AppearanceKind kind) const;
  // Writes every field into the attribute set in the lobby's order and
  // serialises it into the attribute text.
  void WriteAttributes();

  // Copies at most 15 bytes of the text, always terminated.
  void SetFirstName(const char* text);
  void SetLastName(const char* text);
  const char* GetFirstName() const { return firstName.data(); }
  const char* GetLastName() const { return lastName.data(); }

  Network::GameAttributeManager::Data::Player attributes;
  std::int8_t tribe = 0;
  std::int16_t mainSkill = 0;  // the chosen class id
  std::int8_t equipSet = 0;
  std::int8_t guardian = 0;
  std::int8_t birthMonth = 0;
  std::int8_t birthDay = 0;
  std::int8_t startCity = 0;
  std::array<char, kNameSize> firstName{};
  std::array<char, kNameSize> lastName{};
  Yorb::Misc::Utf8String attributeText;
  std::uint16_t slot = 0;
  std::uint32_t nameResult = 0;
  std::uint16_t nameValue = 0;
  std::uint8_t registered = 0;
  Yorb::Misc::Utf8String nameText;

 private:
  std::array<std::int32_t, kAppearanceKindCount> appearance_{};
};

}  // namespace Application::Main::Bootup
