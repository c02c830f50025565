#include "src/Vfx/Vek/Debug/ResourceIdText.h"

#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

Common::ResourceId CopyResourceIdText(const Common::ResourceId& id) {
  char text[sizeof(Common::ResourceId) + 1] = {};
  std::memcpy(text, id.words, sizeof(Common::ResourceId));
  return Common::ResourceId::FromText(text);
}

std::string FormatResourceId(const Common::ResourceId& id) {
  char text[sizeof(Common::ResourceId) + 1] = {};
  std::memcpy(text, id.words, sizeof(Common::ResourceId));
  return "rid(" + std::string(text) + ")";
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
