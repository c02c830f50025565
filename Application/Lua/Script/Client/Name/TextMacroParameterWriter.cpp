#include "Application/Lua/Script/Client/Name/TextMacroParameterWriter.h"

namespace Application::Lua::Script::Client::Name {
namespace {

constexpr std::size_t kPlayerName = 0;
constexpr std::size_t kSourceName = 1;
constexpr std::size_t kTargetName = 2;
constexpr std::size_t kPlayerAttribute = 3;
constexpr std::size_t kSourceAttribute = 4;
constexpr std::size_t kTargetAttribute = 5;
constexpr std::size_t kSourceId = 6;
constexpr std::size_t kTargetId = 7;
constexpr std::size_t kMonth = 8;
constexpr std::size_t kDay = 9;
constexpr std::size_t kHour = 10;
constexpr std::size_t kMinute = 11;
constexpr std::size_t kUnsetLast = 44;
constexpr std::size_t kExtraFirst = 45;
constexpr std::size_t kExtraSecond = 46;
constexpr std::size_t kExtraByte = 47;
constexpr std::size_t kGroupName = 48;
constexpr std::size_t kEighth = 49;

// One world day is 4200 seconds; a world month 32 days.
constexpr std::uint64_t kWorldDaySeconds = 4200;
constexpr std::uint64_t kWorldMonthSeconds = 134400;

}  // namespace

WorldClockValues WorldClockFromSeconds(std::uint32_t seconds) {
  const std::uint64_t t = seconds;
  WorldClockValues v;
  v.month = static_cast<std::int32_t>((t / kWorldMonthSeconds) % 12 + 1);
  v.day = static_cast<std::int32_t>((t / kWorldDaySeconds) % 32 + 1);
  v.hour = static_cast<std::int32_t>((t * 24 / kWorldDaySeconds) % 24);
  v.minute = static_cast<std::int32_t>((t * 1440 / kWorldDaySeconds) % 60);
  v.eighth = static_cast<std::int32_t>(((t / kWorldDaySeconds) % 32) / 4 + 1);
  return v;
}

TextMacroParameterWriter::TextMacroParameterWriter(Component::Text::TextModuleInterface* text) : text_(text) {
  for (std::size_t slot = kConfigurationFirstSlot; slot <= kUnsetLast; ++slot)
    slots_[slot] = Component::Text::TextParameter(kUnsetConfigurationValue);
  Flush();
}

void TextMacroParameterWriter::Set(std::size_t slot, std::int32_t value) {
  slots_[slot] = Component::Text::TextParameter(value);
}

void TextMacroParameterWriter::Set(std::size_t slot, const Yorb::Misc::Utf8String& text) {
  slots_[slot] = Component::Text::TextParameter(text);
}

void TextMacroParameterWriter::Flush() {
  Component::Text::TextParameterList* list = text_ != nullptr ? text_->GetDecoderState() : nullptr;
  if (list == nullptr) return;
  list->Clear();
  for (const Component::Text::TextParameter& slot : slots_) list->Append(slot);
}

void TextMacroParameterWriter::SetWorldClock(std::uint32_t serverSeconds) {
  const WorldClockValues v = WorldClockFromSeconds(serverSeconds);
  Set(kMonth, v.month);
  Set(kDay, v.day);
  Set(kHour, v.hour);
  Set(kMinute, v.minute);
  Set(kEighth, v.eighth);
  Flush();
}

void TextMacroParameterWriter::SetPlayerName(const DisplayNameRecord& record) {
  Set(kPlayerName, record.name);
  Set(kPlayerAttribute, record.attribute);
  Flush();
}

void TextMacroParameterWriter::SetName(const DisplayNameRecord& record, std::size_t textSlot,
                                       std::size_t attributeSlot, std::size_t idSlot) {
  if (record.nameId == DisplayNameRecord::kTextName) {
    Set(textSlot, record.name);
    Set(idSlot, 0);
    Set(attributeSlot, record.attribute);
  } else {
    Set(textSlot, Yorb::Misc::Utf8String());
    Set(idSlot, record.nameId);
    Set(attributeSlot, 0);
  }
}

void TextMacroParameterWriter::SetSourceName(const DisplayNameRecord& record) {
  SetName(record, kSourceName, kSourceAttribute, kSourceId);
  Flush();
}

void TextMacroParameterWriter::SetTargetName(const DisplayNameRecord& record) {
  SetName(record, kTargetName, kTargetAttribute, kTargetId);
  Flush();
}

void TextMacroParameterWriter::SetExtraValues(std::int32_t first, std::int32_t second, std::uint8_t byte) {
  Set(kExtraFirst, first);
  Set(kExtraSecond, second);
  Set(kExtraByte, byte);
  Flush();
}

void TextMacroParameterWriter::SetGroupName(const Yorb::Misc::Utf8String& name) {
  Set(kGroupName, name);
  Flush();
}

void TextMacroParameterWriter::ClearCallParameters() {
  for (std::size_t slot : {kSourceName, kTargetName, kGroupName}) Set(slot, Yorb::Misc::Utf8String());
  for (std::size_t slot :
       {kSourceAttribute, kTargetAttribute, kSourceId, kTargetId, kExtraFirst, kExtraSecond, kExtraByte})
    Set(slot, 0);
  Flush();
}

void TextMacroParameterWriter::SetInteger(std::size_t index, std::int32_t value) {
  if (index >= kConfigurationSlots) return;
  Set(index + kConfigurationFirstSlot, value);
  Flush();
}

}  // namespace Application::Lua::Script::Client::Name
