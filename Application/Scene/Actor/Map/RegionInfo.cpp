#include "Application/Scene/Actor/Map/RegionInfo.h"

#include <cstring>

#include "Application/Scene/Actor/Map/MapFormats.h"

namespace Application::Scene::Actor::Map::Resource {

namespace {

std::string BoundedName(const std::uint8_t* record) {
  const char* text = reinterpret_cast<const char*>(record + kRecordNameOffset);
  std::size_t length = 0;
  while (length < kRecordNameSize && text[length] != '\0') ++length;
  return std::string(text, length);
}

}  // namespace

std::int32_t LayoutKindOfName(const char* name) {
  if (name == nullptr) return kKindOther;
  if (std::strncmp(name, "sky_", 4) == 0) return kKindSky;
  if (std::strncmp(name, "wtr_", 4) == 0) return kKindWeather;
  struct Pattern {
    const char* text;
    std::int32_t kind;
  };
  static constexpr Pattern kPatterns[] = {{"_low", kKindLow},     {"_fld", kKindField},  {"_twn", kKindTown},
                                          {"_dun", kKindDungeon}, {"_ind", kKindIndoor}, {"_lin", kKindLine},
                                          {"_air", kKindAir}};
  for (const Pattern& pattern : kPatterns) {
    if (std::strstr(name, pattern.text) != nullptr) return pattern.kind;
  }
  return kKindOther;
}

const std::string* RegionInfo::LayoutNameOfId(std::uint32_t layoutId) const {
  for (const auto& [kind, info] : layouts) {
    if (info->layoutId == layoutId) return &info->name;
  }
  return nullptr;
}

std::int32_t RegionInfo::LayoutKindOfId(std::uint32_t layoutId) const {
  for (const auto& [kind, info] : layouts) {
    if (info->layoutId == layoutId) return static_cast<std::int32_t>(info->kind);
  }
  return kKindOther;
}

std::uint32_t RegionInfo::LayoutIdOfFileKey(std::uint32_t fileKey) const {
  for (const auto& [kind, info] : layouts) {
    if (info->fileKey == fileKey) return info->layoutId;
  }
  return 0;
}

const std::string* RegionInfo::LayoutNameOfFileKey(std::uint32_t fileKey) const {
  for (const auto& [kind, info] : layouts) {
    if (info->fileKey == fileKey) return &info->name;
  }
  return nullptr;
}

std::uint32_t RegionInfo::WeatherFileKey(std::uint32_t weather) const {
  for (const auto& [kind, info] : layouts) {
    if (info->kind == kKindWeather && (weather == 0 || info->layoutId == weather)) return info->fileKey;
  }
  return 0;
}

std::uint32_t RegionInfo::SkyFileKey() const {
  for (const auto& [kind, info] : layouts) {
    if (info->kind == kKindSky) return info->fileKey;
  }
  return 0;
}

void RegionInfo::CollectLayouts(std::vector<const LayoutInfo*>& out, std::int32_t kind) const {
  for (const auto& [layoutKind, info] : layouts) {
    if (kind == kKindAll || static_cast<std::int32_t>(layoutKind) == kind) out.push_back(info.get());
  }
}

const char* RegionTableResultText(RegionTableResult result) {
  switch (result) {
    case RegionTableResult::kOk:
      return "read";
    case RegionTableResult::kTooSmall:
      return "shorter than its header";
    case RegionTableResult::kBadMagic:
      return "wrong magic or version";
    case RegionTableResult::kSizeMismatch:
      return "size word does not match the file";
    case RegionTableResult::kRecordsBeyondSize:
      return "records beyond the declared size";
  }
  return "unknown";
}

RegionTableResult ParseRegionTable(const std::uint8_t* data, std::size_t size, RegionTable& out) {
  out.clear();
  if (data == nullptr || size < kHeaderSize) return RegionTableResult::kTooSmall;
  if (std::memcmp(data, kRegionMagic, kRegionMagicSize) != 0 ||
      std::memcmp(data + kVersionOffset, kDataVersion, kVersionSize) != 0) {
    return RegionTableResult::kBadMagic;
  }
  if (ReadU32(data + kTotalSizeOffset) != size) return RegionTableResult::kSizeMismatch;
  const std::uint32_t regionCount = ReadU32(data + kCountOffset);
  RegionTable table;
  std::size_t offset = kHeaderSize;
  for (std::uint32_t r = 0; r < regionCount; ++r) {
    if (size - offset < kRegionRecordSize) return RegionTableResult::kRecordsBeyondSize;
    const std::uint8_t* record = data + offset;
    offset += kRegionRecordSize;
    const std::uint32_t layoutCount = ReadU32(record + 12);
    if ((size - offset) / kLayoutRecordSize < layoutCount) return RegionTableResult::kRecordsBeyondSize;
    auto region = std::make_unique<RegionInfo>();
    region->regionId = ReadU32(record);
    region->regionClass = ReadU32(record + 4);
    region->second = ReadU32(record + 8);
    region->name = BoundedName(record);
    region->displayName = region->name;
    for (std::uint32_t l = 0; l < layoutCount; ++l) {
      const std::uint8_t* layoutRecord = data + offset;
      offset += kLayoutRecordSize;
      auto layout = std::make_unique<LayoutInfo>();
      layout->layoutId = ReadU32(layoutRecord);
      layout->kind = ReadU32(layoutRecord + 4);
      layout->fileKey = ReadU32(layoutRecord + 8);
      layout->fourth = ReadU32(layoutRecord + 12);
      layout->name = BoundedName(layoutRecord);
      const std::uint32_t kind = layout->kind;
      region->layouts.emplace(kind, std::move(layout));
    }
    const std::uint32_t id = region->regionId;
    table.emplace(id, std::move(region));  // an id already present keeps its first entry
  }
  out = std::move(table);
  return RegionTableResult::kOk;
}

}  // namespace Application::Scene::Actor::Map::Resource
