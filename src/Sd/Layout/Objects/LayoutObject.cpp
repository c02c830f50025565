#include "src/Sd/Layout/Objects/LayoutObject.h"

#include "src/Sd/Layout/ToolRecords.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr std::size_t kPointSlot = 16;
constexpr std::size_t kFirstPoint = 32;
constexpr std::uint8_t kDefaultFlags1 = RecordHeader::k3D;

void Put(std::uint8_t* record, std::size_t offset, float value) {
  std::memcpy(record + offset, &value, sizeof value);
}

void PutPoints(std::uint8_t* record, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    Put(record, kFirstPoint + kPointSlot * static_cast<std::size_t>(i) + 12, 1.0f);
  }
}

// The range fields that point, line, polyline and surface sounds share from
// their inner radius on: 10, 20, band 10 and 0, then RangeVolume, Volume,
// Pitch, ReverbFac 1 and DopplerFac 0.
void PutRangeFields(std::uint8_t* record, std::size_t offset) {
  const float values[] = {10.0f, 20.0f, 10.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  for (std::size_t i = 0; i < std::size(values); ++i) Put(record, offset + 4 * i, values[i]);
}
}  // namespace

std::size_t RecordSizeOf(std::int32_t kind) {
  static constexpr std::size_t kSizes[] = {0, 80, 64, 128, 128, 112, 336, 160, 112, 128, 320};
  if (kind < 1 || kind > 10) return 0;
  return kSizes[kind];
}

RecordBytes MakeDefaultRecord(ObjectKind kind) {
  RecordBytes out;
  std::uint8_t* r = out.bytes;
  const std::size_t size = RecordSizeOf(static_cast<std::int32_t>(kind));
  const auto size16 = static_cast<std::uint16_t>(size);
  std::memcpy(r + RecordHeader::kSize, &size16, sizeof size16);
  r[RecordHeader::kType] = static_cast<std::uint8_t>(kind);
  r[RecordHeader::kFlags1] = kDefaultFlags1;
  for (std::size_t i = 0; i < 4; ++i) Put(r, RecordHeader::kVolumeSets + 4 * i, 1.0f);
  switch (kind) {
    case ObjectKind::kAmbient:
      for (std::size_t offset = 32; offset < 76; offset += 4) Put(r, offset, 1.0f);
      break;
    case ObjectKind::kDirection:
      r[RecordHeader::kVersion] = 1;
      Put(r, 32, 1.0f);
      Put(r, 36, 1.0f);
      Put(r, 40, 1.0f);
      break;
    case ObjectKind::kPoint:
      r[RecordHeader::kVersion] = 1;
      PutPoints(r, 1);
      PutRangeFields(r, 48);
      Put(r, 88, 1.0f);  // InteriorFac
      break;
    case ObjectKind::kPointDir:
      r[RecordHeader::kVersion] = 1;
      PutPoints(r, 1);
      Put(r, 64, 3.1415927f);
      Put(r, 68, 3.1415927f);
      PutRangeFields(r, 72);
      Put(r, 108, 1.0f);  // filter range factor
      break;
    case ObjectKind::kLine:
      PutPoints(r, 2);
      PutRangeFields(r, 64);
      Put(r, 100, 1.0f);
      break;
    case ObjectKind::kPolyLine:
      PutPoints(r, kMaxPolyVertices);
      PutRangeFields(r, 288);
      Put(r, 328, 1.0f);
      break;
    case ObjectKind::kSurface:
      r[RecordHeader::kVersion] = 1;
      PutPoints(r, 4);
      PutRangeFields(r, 96);
      Put(r, 132, 1.0f);
      break;
    case ObjectKind::kBoard:
      PutPoints(r, 4);
      Put(r, 96, 1.0f);
      Put(r, 100, 1.0f);
      break;
    case ObjectKind::kBox:
      PutPoints(r, 4);
      Put(r, 96, 10.0f);
      Put(r, 104, 1.0f);
      Put(r, 108, 1.0f);
      break;
    case ObjectKind::kPolyLineObstruction:
      PutPoints(r, kMaxPolyVertices);
      Put(r, 288, 10.0f);
      Put(r, 296, 1.0f);
      Put(r, 300, 1.0f);
      break;
  }
  return out;
}

bool ReadObjectKeys(LayoutObject& object, std::string_view text) {
  bool all = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.find("[EndOfSoundObject]") != std::string_view::npos) break;
    std::string_view rest;
    const std::string_view key = SplitKey(line, rest);
    if (key.empty()) continue;
    KeyValues values(rest);
    if (!object.ReadKey(key, values)) all = false;
  }
  return all;
}

void AppendFormat(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length > 0) out.append(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1));
}

LayoutObject::LayoutObject(void* record, std::size_t size, SoundPage* page, std::int32_t id, bool copy)
    : SoundObject(record, page, id), record_(static_cast<std::uint8_t*>(record)), size_(size) {
  if (copy) {
    std::memcpy(owned_.bytes, record, size);
    record_ = owned_.bytes;
  }
  UseHeader(record_);
}

LayoutObject::LayoutObject(const RecordBytes& defaults, std::size_t size, SoundPage* page, std::int32_t id)
    : SoundObject(defaults.bytes, page, id), owned_(defaults), record_(owned_.bytes), size_(size) {
  UseHeader(record_);
}

std::uint32_t LayoutObject::CopyData(void* destination, std::size_t capacity) const {
  if (capacity < size_) return 0;
  std::memcpy(destination, record_, size_);
  return static_cast<std::uint32_t>(size_);
}

void* LayoutObject::Serialize(void* out) const {
  std::uint8_t* record = WriteToolHeader(static_cast<ToolRecordHeader*>(out), size_);
  std::memcpy(record, record_, size_);
  return record + size_;
}

void LayoutObject::SendDataToTool() {
  LayoutManager* manager = Manager();
  if (manager == nullptr || !manager->IsToolLinkEnabled()) return;
  alignas(ToolRecordHeader) std::uint8_t record[kToolHeaderSize + kLargestRecord];
  const auto* end = static_cast<const std::uint8_t*>(Serialize(record));
  manager->SendToolData(record, static_cast<std::int32_t>(end - record));
}

void LayoutObject::LoadData(const void* source) {
  std::memcpy(record_, source, size_);
}

float LayoutObject::F(std::size_t offset) const {
  float value;
  std::memcpy(&value, record_ + offset, sizeof value);
  return value;
}

void LayoutObject::SetF(std::size_t offset, float value) {
  std::memcpy(record_ + offset, &value, sizeof value);
}

Vec4 LayoutObject::P(std::size_t offset) const {
  Vec4 v;
  std::memcpy(&v, record_ + offset, sizeof v);
  return v;
}

void LayoutObject::SetP(std::size_t offset, const Vec4& value) {
  std::memcpy(record_ + offset, &value, sizeof value);
}

void LayoutObject::TranslatePoints(std::size_t offset, std::int32_t count, const Vec4& by) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = offset + kPointSlot * static_cast<std::size_t>(i);
    Vec4 p = P(at) + by;
    p.w = 1.0f;
    SetP(at, p);
  }
}

bool LayoutObject::ReadPosition(KeyValues& values, std::size_t offset, std::int32_t count) {
  std::int32_t index = 0;
  if (!values.NextInt(index) || index < 0 || index >= count) return false;
  const std::size_t at = offset + kPointSlot * static_cast<std::size_t>(index);
  for (std::size_t c = 0; c < 3; ++c) {
    float value = 0.0f;
    if (!values.NextFloat(value)) return false;
    SetF(at + 4 * c, value);
  }
  return true;
}

bool LayoutObject::ReadHeight(KeyValues& values, std::size_t offset) {
  std::int32_t index = 0;
  if (!values.NextInt(index) || index < 0 || index > 1) return false;
  return ReadFloat(values, offset + 4 * static_cast<std::size_t>(index));
}

bool LayoutObject::ReadFloat(KeyValues& values, std::size_t offset) {
  float value = 0.0f;
  if (!values.NextFloat(value)) return false;
  SetF(offset, value);
  return true;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
