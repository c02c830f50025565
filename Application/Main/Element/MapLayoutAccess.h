#pragma once

// What the map-object listeners and the character element ask of the map
// layout element: listener ids and registration, the region entries by
// number, the map events to the scene and the names of location ids. The
// map layout element implements it; tests use a recording double.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Application::Main::Element {

class MapObjectListener;

class MapLayoutAccess {
 public:
  virtual ~MapLayoutAccess() = default;
  // (new, id): the id of a registered listener with the same name and key,
  // or a fresh one (new true).
  virtual std::pair<bool, std::uint32_t> AllocateListenerId(std::string_view name, std::uint32_t key) = 0;
  virtual void AddMapObjectListener(MapObjectListener* listener) = 0;
  virtual void RemoveMapObjectListener(MapObjectListener* listener) = 0;
  // Whether a registered listener holds the id.
  virtual bool IsListenerIdUsed(std::uint32_t id) const = 0;
  // The name of the region entry with the number; false when there is none.
  virtual bool FindRegionEntryName(std::int32_t number, std::string& name) const = 0;
  // A map event to the map layout's actor.
  virtual bool SendMapEvent(std::uint32_t kind, const void* payload, std::uint32_t size) = 0;
  // The name of a location id; false when the map layout has none.
  virtual bool FindLocationName(std::uint32_t id, std::string& name) const = 0;
};

}  // namespace Application::Main::Element
