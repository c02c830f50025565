#include "Application/Scene/Actor/Map/LayoutSystem/LayoutWorldNameTable.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

const char* LayoutWorldNameTable::Intern(const char* text) {
  if (text == nullptr) return nullptr;
  return names_.emplace(text).first->c_str();
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
