#pragma once

// The BG instance record of a background model as the map drawable reads it,
// through the layout image's checked view: draw flags, share name, material
// group names and the optional part-placement table.

#include <cstdint>

#include "src/Lay/Interfaces/LayoutRecords.h"

namespace Application::Scene::Actor::Map::Model {

using ImageView = YORB::Ulka::Engine::Lay::Parvel::Layout::ImageView;
using Record = YORB::Ulka::Engine::Lay::Parvel::Layout::Record;

namespace BgInstance {
inline constexpr std::uint32_t kDrawEnvName = 0;
inline constexpr std::uint32_t kDrawFlags = 6;
inline constexpr std::uint32_t kShareName = 16;
inline constexpr std::uint32_t kPlacementTable = 20;
inline constexpr std::uint32_t kPlacementCount = 24;
inline constexpr std::uint32_t kMaterialGroups = 28;  // four text pointers
inline constexpr std::uint32_t kRecordSize = 44;
inline constexpr std::uint8_t kDrawFlag2 = 0x02;
inline constexpr std::uint8_t kDrawFlag4 = 0x08;
inline constexpr std::uint8_t kHasPlacements = 0x20;
inline constexpr std::uint8_t kModelFlag = 0x40;
inline constexpr std::uint32_t kPlacementSize = 32;
inline constexpr std::uint32_t kPlacementRotation = 12;
inline constexpr std::uint32_t kPlacementScale = 16;
inline constexpr std::uint32_t kPlacementName = 20;
}  // namespace BgInstance

struct PartPlacement {
  float translation[3] = {0.0f, 0.0f, 0.0f};
  float rotation[3] = {0.0f, 0.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  const char* name = nullptr;  // null when the slot names no text inside the image
};

// The placement table of a record, resolved once.
struct PlacementTable {
  Record entries = nullptr;
  std::uint32_t count = 0;
};

class BgInstanceRecord {
 public:
  BgInstanceRecord() = default;
  BgInstanceRecord(const ImageView& image, Record record) : image_(image), record_(record) {}

  bool IsValid() const { return record_ != nullptr; }
  std::uint8_t GetDrawFlags() const;
  // Null or empty text when absent.
  const char* GetShareName() const;
  // Group 1 to 4; null otherwise or when absent.
  const char* GetMaterialGroupName(std::uint32_t group) const;
  bool HasPlacements() const { return (GetDrawFlags() & Model::BgInstance::kHasPlacements) != 0; }
  // The number of placements whose entries lie wholly inside the image; 0
  // when the record has none or the table leaves the image.
  std::uint32_t GetPlacementCount() const;
  // False outside the count or when its rotation or scale lies outside the image.
  bool GetPlacement(std::uint32_t index, PartPlacement& out) const {
    return GetPlacement(GetTable(), index, out);
  }
  // Empty when the record has none or the table leaves the image.
  PlacementTable GetTable() const;
  // withName false leaves the name null (the transform alone).
  bool GetPlacement(const PlacementTable& table, std::uint32_t index, PartPlacement& out,
                    bool withName = true) const;

 private:
  ImageView image_;
  Record record_ = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Model
