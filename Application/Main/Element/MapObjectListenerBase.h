#pragma once

#include <cstdint>
#include <string>

namespace Application::Main::Element {

// What the map layout element asks of a map-object listener: its id (events
// 29 to 34 whose record names it reach it), the name and key it was handed
// its id for, and the events themselves. The character's map-object
// listener derives from it.
class MapObjectListenerBase {
 public:
  virtual ~MapObjectListenerBase() = default;
  virtual std::uint32_t GetListenerId() const = 0;
  virtual const std::string& GetListenerName() const = 0;
  virtual std::int32_t GetListenerKey() const = 0;
  virtual void OnMapObjectEvent(std::uint32_t kind, const void* record, std::uint32_t size) = 0;
};

}  // namespace Application::Main::Element
