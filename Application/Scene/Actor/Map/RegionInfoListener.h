#pragma once

// Loads the region table once through the map resource loader. A table that
// is missing or refused ends in a failed state with a message naming the
// file, so that the map reports it instead of waiting for ever.

#include <cstdint>
#include <string>

#include "Application/Scene/Actor/Map/MapPorts.h"
#include "Application/Scene/Actor/Map/RegionInfo.h"

namespace Application::Scene::Actor::Map::Resource {

class ResourceLoader;

class RegionInfoListener {
 public:
  enum class State { kWaiting, kFilled, kFailed };

  RegionInfoListener(ResourceLoader& loader, IMapLoadLog* log);
  virtual ~RegionInfoListener() = default;

  // Every frame until the table is filled or has failed.
  State Poll();
  State GetState() const { return state_; }
  const std::string& FailureMessage() const { return failure_; }

  const RegionInfo* FindRegion(std::uint32_t regionId) const;
  const std::string* LayoutNameOfFileKeyAnyRegion(std::uint32_t fileKey, std::uint32_t regionId) const;
  const std::string* LayoutNameOfIdAnyRegion(std::uint32_t layoutId) const;
  const RegionTable& Table() const { return table_; }

 private:
  void Fail(const std::string& reason);

  ResourceLoader& loader_;
  IMapLoadLog* log_;
  RegionTable table_;
  State state_ = State::kWaiting;
  std::string failure_;
};

// "null" for 0; the table's name; else the data file's name without folder
// and extension (pathOfId gives the data file path of an id).
std::string LayoutNameOfId(std::uint32_t fileId, const RegionInfoListener* listener, std::uint32_t regionId,
                           const std::string& pathOfId);
// The data file path from the character after its first "map/" on.
std::string LayoutPathOfId(const std::string& pathOfId);
// The hexadecimal file id as the failure messages name it.
std::string FileKeyText(std::uint32_t fileKey);

}  // namespace Application::Scene::Actor::Map::Resource
