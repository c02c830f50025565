#include "Application/Scene/Environment/WeatherDrawEnv.h"

#include <cstring>

namespace Application::Scene::Actor::Map::Weather {

DrawEnv::DrawEnv() : YORB::Ulka::Engine::Dw::Renderer::DrawEnv(false) {
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetName(name_.data());
}

void DrawEnv::SetName(const char* text) {
  AssignName(text);
}

bool DrawEnv::AssignName(const char* text) {
  if (!text) {
    name_[0] = '\0';
  } else {
    const std::size_t length = ::strnlen(text, kNameBufferSize);
    if (length >= kNameBufferSize) return false;
    std::memcpy(name_.data(), text, length + 1);
  }
  YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetName(name_.data());
  return true;
}

}  // namespace Application::Scene::Actor::Map::Weather
