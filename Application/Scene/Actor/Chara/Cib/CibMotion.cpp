#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"

#include <cstring>

namespace Application::Scene::Actor::Chara::Cib {

namespace {

constexpr std::uint32_t kCibgEntrySize = 2;
// "cibm" record fields.
constexpr std::uint32_t kSecondName = 24;
constexpr std::uint32_t kBlendLength = 16;
constexpr std::uint32_t kBlendExponent = 17;
constexpr std::uint32_t kStartSpeed = 18;
constexpr std::uint32_t kTurnLength = 19;
constexpr std::uint32_t kPackedB = 21;
constexpr std::uint32_t kPackedC = 40;
constexpr std::uint32_t kMinimumTime = 41;
constexpr std::uint32_t kWaitAfterStop = 42;
constexpr std::uint32_t kSwitchE = 43;
constexpr std::uint32_t kSwitchF = 44;
constexpr std::uint8_t kNoValue = 0xFF;  // a packed byte of 0xFF counts as 0
// "cibt" record fields.
constexpr std::uint32_t kFirstValue = 16;
constexpr std::uint32_t kSecondValue = 17;
constexpr std::uint32_t kFlag = 18;

std::uint32_t PackedByte(const RecordBytes& bytes, std::uint32_t offset) {
  const std::uint8_t value = bytes.Byte(offset);
  return value == kNoValue ? 0u : value;
}

// The name up to its first 0 into a zero-filled field.
void CopyName(const RecordBytes& bytes, std::uint32_t offset, char (&out)[kNameFieldSize]) {
  const std::uint8_t* text = bytes.Data() + offset;
  const void* end = std::memchr(text, 0, kNameFieldSize);
  const std::size_t length = end == nullptr ? kNameFieldSize : static_cast<const std::uint8_t*>(end) - text;
  std::memcpy(out, text, length);
}

}  // namespace

Cibc::Cibc(RecordNode* node) : bytes_(node, kMinimumSize) {
  if (!bytes_.IsPresent() || bytes_.IsPrepared()) return;
  bytes_.ClearSpaces(kHeaderSize, kRows * kColumns * kNameFieldSize);
  bytes_.SetPrepared();
}

bool Cibc::GetIdleName(std::uint32_t row, std::uint32_t column, NameText& out) const {
  if (!bytes_.IsPresent() || row >= kRows || column >= kColumns) return false;
  bytes_.CopyText(kHeaderSize + (kColumns * row + column) * kNameFieldSize, kNameFieldSize, out);
  return true;
}

Cibg::Cibg(RecordNode* node) : bytes_(node, kHeaderSize) {
  if (!bytes_.IsPresent()) return;
  count_ = static_cast<std::int32_t>((bytes_.Size() - kHeaderSize) / kCibgEntrySize);
  if (!bytes_.IsPrepared()) bytes_.SetPrepared();
}

std::uint8_t Cibg::GetIndex(std::uint32_t i) const {
  if (i >= static_cast<std::uint32_t>(count_)) return 0;
  return bytes_.Byte(kHeaderSize + kCibgEntrySize * i);
}

float Cibg::GetValue(std::uint32_t i) const {
  if (i >= static_cast<std::uint32_t>(count_)) return 0.0f;
  return Tenths(bytes_.Byte(kHeaderSize + kCibgEntrySize * i + 1));
}

Cibm::Cibm(RecordNode* node) : bytes_(node, kHeaderSize) {
  if (!bytes_.IsPresent()) return;
  const std::uint32_t body = bytes_.Size() - kHeaderSize;
  if (body % kRecordSize != 0) return;
  count_ = static_cast<std::int32_t>(body / kRecordSize);
  if (bytes_.IsPrepared()) return;
  std::uint8_t* const data = bytes_.Data();
  for (std::int32_t r = 0; r < count_; ++r) {
    std::uint8_t* const record = data + kHeaderSize + static_cast<std::uint32_t>(r) * kRecordSize;
    RecordBytes::ClearNameSpaces(record);
    RecordBytes::ClearNameSpaces(record + kSecondName);
  }
  bytes_.SetPrepared();
}

void Cibm::GetTemplate(std::uint32_t i, MotionTemplate& out) const {
  out = MotionTemplate{};
  if (i >= static_cast<std::uint32_t>(count_)) return;
  const std::uint32_t record = kHeaderSize + i * kRecordSize;
  CopyName(bytes_, record, out.name);
  CopyName(bytes_, record + kSecondName, out.secondName);
  out.blendLength = bytes_.Byte(record + kBlendLength);
  out.blendExponent = bytes_.Byte(record + kBlendExponent);
  out.startSpeed = bytes_.Byte(record + kStartSpeed);
  out.waitAfterStop = bytes_.Byte(record + kWaitAfterStop);
  out.packed = (PackedByte(bytes_, record + kTurnLength) & 0x3F) |
               (PackedByte(bytes_, record + kPackedB) << 6) | (PackedByte(bytes_, record + kPackedC) << 14) |
               (PackedByte(bytes_, record + kMinimumTime) << 22) |
               (bytes_.Byte(record + kSwitchE) == 1 ? 1u << 30 : 0u) |
               (bytes_.Byte(record + kSwitchF) == 1 ? 1u << 31 : 0u);
}

Cibt::Cibt(RecordNode* node) : bytes_(node, kHeaderSize) {
  if (!bytes_.IsPresent()) return;
  count_ = static_cast<std::int32_t>((bytes_.Size() - kHeaderSize) / kRecordSize);
  if (bytes_.IsPrepared()) return;
  std::uint8_t* const data = bytes_.Data();
  for (std::int32_t r = 0; r < count_; ++r) {
    RecordBytes::ClearNameSpaces(data + kHeaderSize + static_cast<std::uint32_t>(r) * kRecordSize);
  }
  bytes_.SetPrepared();
}

std::uint32_t Cibt::FindRecord(const char* name) const {
  for (std::int32_t r = 0; r < count_; ++r) {
    const std::uint32_t record = kHeaderSize + static_cast<std::uint32_t>(r) * kRecordSize;
    if (bytes_.TextEquals(record, kNameFieldSize, name)) return record;
  }
  return 0;
}

bool Cibt::Find(const char* name, std::uint8_t& first, std::uint8_t& second, bool& flag,
                NameText& matched) const {
  std::uint32_t record = name != nullptr ? FindRecord(name) : 0;
  if (record == 0) record = FindRecord("all");
  if (record == 0) return false;
  first = bytes_.Byte(record + kSecondValue);
  second = bytes_.Byte(record + kFirstValue);
  flag = bytes_.Byte(record + kFlag) != 0;
  bytes_.CopyText(record, kNameFieldSize, matched);
  return true;
}

bool Cibt::FindOut(std::uint8_t& first, std::uint8_t& second) const {
  const std::uint32_t record = FindRecord("out");
  if (record == 0) return false;
  first = bytes_.Byte(record + kSecondValue);
  second = bytes_.Byte(record + kFirstValue);
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Cib
