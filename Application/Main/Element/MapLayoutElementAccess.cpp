#include "Application/Main/Element/MapLayoutElementAccess.h"

#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/MapObjectListener.h"

namespace Application::Main::Element {

MapLayoutAccess* MapLayoutElementAccess::Current() {
  // Stateless, so one constant object serves every caller.
  static MapLayoutElementAccess access;
  return MapLayoutElement::GetInstance() != nullptr ? &access : nullptr;
}

std::pair<bool, std::uint32_t> MapLayoutElementAccess::AllocateListenerId(std::string_view name,
                                                                          std::uint32_t key) {
  MapLayoutElement* element = MapLayoutElement::GetInstance();
  if (element == nullptr) return {false, 0};
  const MapLayoutElement::ListenerId id =
      element->AllocateListenerId(std::string(name), static_cast<std::int32_t>(key));
  return {id.isNew, id.id};
}

void MapLayoutElementAccess::AddMapObjectListener(MapObjectListener* listener) {
  if (MapLayoutElement* element = MapLayoutElement::GetInstance()) element->AddMapObjectListener(listener);
}

void MapLayoutElementAccess::RemoveMapObjectListener(MapObjectListener* listener) {
  if (MapLayoutElement* element = MapLayoutElement::GetInstance()) element->RemoveMapObjectListener(listener);
}

bool MapLayoutElementAccess::IsListenerIdUsed(std::uint32_t id) const {
  const MapLayoutElement* element = MapLayoutElement::GetInstance();
  return element != nullptr && element->IsListenerIdUsed(id);
}

bool MapLayoutElementAccess::FindRegionEntryName(std::int32_t number, std::string& name) const {
  const MapLayoutElement* element = MapLayoutElement::GetInstance();
  return element != nullptr && element->GetRegionEntryName(number, name);
}

bool MapLayoutElementAccess::SendMapEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  MapLayoutElement* element = MapLayoutElement::GetInstance();
  return element != nullptr && element->Send(kind, payload, size);
}

bool MapLayoutElementAccess::FindLocationName(std::uint32_t id, std::string& name) const {
  return FindRegionEntryName(static_cast<std::int32_t>(id), name);
}

}  // namespace Application::Main::Element
