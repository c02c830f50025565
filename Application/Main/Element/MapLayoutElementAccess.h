#pragma once

// The map layout element of the moment (`MapLayoutElement::GetInstance`)
// as the character elements and map-object listeners reach it. Stateless:
// every call asks for the element again, so a listener that outlives the
// element finds none and gets the answers of an empty map layout.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Application/Main/Element/MapLayoutAccess.h"

namespace Application::Main::Element {

class MapLayoutElementAccess final : public MapLayoutAccess {
 public:
  // The one access object; null while no map layout element exists, so
  // that callers see "no map layout" as before one was made.
  static MapLayoutAccess* Current();

  // (false, 0) without an element: id 0 is never handed out.
  std::pair<bool, std::uint32_t> AllocateListenerId(std::string_view name, std::uint32_t key) override;
  void AddMapObjectListener(MapObjectListener* listener) override;
  void RemoveMapObjectListener(MapObjectListener* listener) override;
  bool IsListenerIdUsed(std::uint32_t id) const override;
  bool FindRegionEntryName(std::int32_t number, std::string& name) const override;
  bool SendMapEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;
  // A location id names a region entry.
  bool FindLocationName(std::uint32_t id, std::string& name) const override;
};

}  // namespace Application::Main::Element
