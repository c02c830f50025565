#pragma once

// The region table: per region, the layout files that make it up; how a
// layout's kind follows from its name.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Map::Resource {

inline constexpr std::int32_t kKindWeather = 0;
inline constexpr std::int32_t kKindSky = 1;
inline constexpr std::int32_t kKindLow = 4096;
inline constexpr std::int32_t kKindField = 8192;
inline constexpr std::int32_t kKindTown = 8193;
inline constexpr std::int32_t kKindDungeon = 8194;
inline constexpr std::int32_t kKindIndoor = 8195;
inline constexpr std::int32_t kKindOther = 12288;
inline constexpr std::int32_t kKindAir = 16384;
inline constexpr std::int32_t kKindLine = 16385;
inline constexpr std::int32_t kKindAll = 16386;

std::int32_t LayoutKindOfName(const char* name);
inline bool IsLowKind(std::int32_t kind) {
  return kind == kKindLow;
}
inline bool IsWeatherKind(std::int32_t kind) {
  return kind == kKindWeather || kind == kKindSky;
}

class LayoutInfo {
 public:
  virtual ~LayoutInfo() = default;
  std::uint32_t layoutId = 0;
  std::uint32_t kind = 0;
  std::uint32_t fileKey = 0;
  std::uint32_t fourth = 0;
  std::string name;
};

class RegionInfo {
 public:
  virtual ~RegionInfo() = default;

  const std::string* LayoutNameOfId(std::uint32_t layoutId) const;
  std::int32_t LayoutKindOfId(std::uint32_t layoutId) const;
  std::uint32_t LayoutIdOfFileKey(std::uint32_t fileKey) const;
  const std::string* LayoutNameOfFileKey(std::uint32_t fileKey) const;
  std::uint32_t WeatherFileKey(std::uint32_t weather) const;
  std::uint32_t SkyFileKey() const;
  void CollectLayouts(std::vector<const LayoutInfo*>& out, std::int32_t kind) const;

  std::string name;
  std::string displayName;
  std::uint32_t regionClass = 0;
  std::uint32_t regionId = 0;
  std::uint32_t second = 0;
  std::multimap<std::uint32_t, std::unique_ptr<LayoutInfo>> layouts;
};

using RegionTable = std::map<std::uint32_t, std::unique_ptr<RegionInfo>>;

enum class RegionTableResult { kOk, kTooSmall, kBadMagic, kSizeMismatch, kRecordsBeyondSize };
const char* RegionTableResultText(RegionTableResult result);

// Reads a whole region table; on any fault the table stays empty. Every
// record must lie inside the declared size.
RegionTableResult ParseRegionTable(const std::uint8_t* data, std::size_t size, RegionTable& out);

}  // namespace Application::Scene::Actor::Map::Resource
