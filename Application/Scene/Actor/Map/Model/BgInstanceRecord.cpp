#include "Application/Scene/Actor/Map/Model/BgInstanceRecord.h"

#include <cstring>

namespace Application::Scene::Actor::Map::Model {

namespace LayRecords = YORB::Ulka::Engine::Lay::Parvel::Layout;

std::uint8_t BgInstanceRecord::GetDrawFlags() const {
  std::uint8_t flags = 0;
  return record_ != nullptr && LayRecords::ReadField(image_, record_, Model::BgInstance::kDrawFlags, flags)
             ? flags
             : 0;
}

const char* BgInstanceRecord::GetShareName() const {
  return record_ != nullptr ? LayRecords::ResolveText(image_, record_, Model::BgInstance::kShareName)
                            : nullptr;
}

const char* BgInstanceRecord::GetMaterialGroupName(std::uint32_t group) const {
  if (record_ == nullptr || group < 1 || group > 4) return nullptr;
  return LayRecords::ResolveText(image_, record_, Model::BgInstance::kMaterialGroups + 4 * (group - 1));
}

PlacementTable BgInstanceRecord::GetTable() const {
  PlacementTable table;
  if (record_ == nullptr || !HasPlacements()) return table;
  std::uint32_t declared = 0;
  if (!LayRecords::ReadField(image_, record_, Model::BgInstance::kPlacementCount, declared) || declared == 0)
    return table;
  // A count that runs the table past the image makes the table empty.
  table.entries =
      LayRecords::ResolveField(image_, record_, Model::BgInstance::kPlacementTable,
                               static_cast<std::size_t>(declared) * Model::BgInstance::kPlacementSize);
  if (table.entries != nullptr) table.count = declared;
  return table;
}

std::uint32_t BgInstanceRecord::GetPlacementCount() const {
  return GetTable().count;
}

bool BgInstanceRecord::GetPlacement(const PlacementTable& table, std::uint32_t index, PartPlacement& out,
                                    bool withName) const {
  if (table.entries == nullptr || index >= table.count) return false;
  Record entry = table.entries + static_cast<std::size_t>(index) * Model::BgInstance::kPlacementSize;
  std::memcpy(out.translation, entry, sizeof out.translation);
  Record rotation =
      LayRecords::ResolveField(image_, entry, Model::BgInstance::kPlacementRotation, sizeof out.rotation);
  Record scale =
      LayRecords::ResolveField(image_, entry, Model::BgInstance::kPlacementScale, sizeof out.scale);
  if (rotation == nullptr || scale == nullptr) return false;
  std::memcpy(out.rotation, rotation, sizeof out.rotation);
  std::memcpy(out.scale, scale, sizeof out.scale);
  out.name = withName ? LayRecords::ResolveText(image_, entry, Model::BgInstance::kPlacementName) : nullptr;
  return true;
}

}  // namespace Application::Scene::Actor::Map::Model
