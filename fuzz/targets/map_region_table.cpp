// Region tables: the whole table is read or nothing is kept.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Actor/Map/RegionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace R = Application::Scene::Actor::Map::Resource;
  R::RegionTable table;
  if (R::ParseRegionTable(data, size, table) == R::RegionTableResult::kOk) {
    for (const auto& [id, region] : table) {
      std::vector<const R::LayoutInfo*> layouts;
      region->CollectLayouts(layouts, R::kKindAll);
      for (const R::LayoutInfo* layout : layouts) (void)R::LayoutKindOfName(layout->name.c_str());
      (void)region->WeatherFileKey(0);
    }
  }
  return 0;
}
