#include "Application/Main/Element/MapObjectForChara.h"

#include <algorithm>
#include <cstring>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CharaScriptEvents.h"

namespace Application::Main::Element {

namespace {

constexpr std::uint32_t kObjectAdded = 1;
constexpr std::uint32_t kObjectRemoved = 2;
constexpr std::uint32_t kObjectAddedAgain = 3;
constexpr std::uint32_t kObjectPassing = 4;

}  // namespace

MapObjectForChara::MapObjectForChara(CharaElement& owner, MapLayoutAccess* layout, std::uint32_t key,
                                     std::uint16_t number)
    : MapObjectListener(layout), owner_(owner) {
  RegisterByNumber(number, key);
}

MapObjectForChara::~MapObjectForChara() {
  for (const Entry& entry : entries_) {
    if (CharaScriptEvents* script = owner_.GetScriptEvents())
      script->OnMapObjectRemoved(entry.id, entry.name);
  }
  entries_.clear();
  Unregister();
}

bool MapObjectForChara::HasObject(std::uint32_t object) const {
  return std::any_of(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.id == object; });
}

void MapObjectForChara::OnObjectEvent(std::uint32_t subKind, std::string_view name, std::uint32_t object) {
  CharaScriptEvents* script = owner_.GetScriptEvents();
  switch (subKind) {
    case kObjectAdded:
    case kObjectAddedAgain:
      if (HasObject(object)) return;
      entries_.push_back(Entry{object, std::string(name)});
      if (script != nullptr) script->OnMapObjectAdded(object, name);
      break;
    case kObjectRemoved: {
      const auto at =
          std::find_if(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.id == object; });
      if (at == entries_.end()) return;
      const Entry entry = *at;
      entries_.erase(at);
      if (script != nullptr) script->OnMapObjectRemoved(entry.id, entry.name);
      break;
    }
    case kObjectPassing:
      if (script != nullptr) {
        script->OnMapObjectAdded(object, name);
        script->OnMapObjectRemoved(object, name);
      }
      break;
    default:
      break;
  }
}

void MapObjectForChara::OnResult113(const char* name) {
  std::uint32_t value = 0;
  if (name != nullptr) std::memcpy(&value, name, sizeof value);
  if (CharaScriptEvents* script = owner_.GetScriptEvents()) script->OnMapObjectValue(value);
}

}  // namespace Application::Main::Element
