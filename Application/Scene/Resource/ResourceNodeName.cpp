#include "Application/Scene/Resource/ResourceNodeName.h"

#include <cstring>

namespace Application::Scene {

void CopyNodeName(char* destination, const char* text, std::size_t n) {
  if (destination == nullptr || n == 0) return;
  std::memset(destination, 0, n);
  if (text == nullptr) return;
  const std::size_t room = n - 1;
  const std::size_t length = std::strlen(text);
  const char* start = length > room ? text + (length - room) : text;
  std::memcpy(destination, start, length > room ? room : length);
}

YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid NodeIdFromName(const char* text) {
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid id;
  char field[kNodeNameSize];
  CopyNodeName(field, text, sizeof field);
  std::memcpy(id.bytes, field, sizeof field);
  return id;
}

}  // namespace Application::Scene
