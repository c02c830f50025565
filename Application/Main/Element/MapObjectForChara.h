#pragma once

// The map-object listener a character owns once it is made a map object:
// it keeps the map objects in the character's care (id and name) and tells
// the character's script actor when they come and go.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/Element/MapObjectListener.h"

namespace Application::Main::Element {

class CharaElement;

class MapObjectForChara : public MapObjectListener {
 public:
  // Registers the region entry `number` with the key; the answer is not
  // kept (an unregistered listener answers its commands with 12).
  MapObjectForChara(CharaElement& owner, MapLayoutAccess* layout, std::uint32_t key, std::uint16_t number);
  // Every object still held is reported removed, then the listener leaves
  // the map layout.
  ~MapObjectForChara() override;

  void OnObjectEvent(std::uint32_t subKind, std::string_view name, std::uint32_t object) override;
  void OnResult113(const char* name) override;
  bool HasObject(std::uint32_t object) const;
  std::size_t GetObjectCount() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint32_t id;
    std::string name;
  };

  CharaElement& owner_;
  std::vector<Entry> entries_;
};

}  // namespace Application::Main::Element
