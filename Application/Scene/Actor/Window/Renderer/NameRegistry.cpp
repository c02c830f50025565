#include "Application/Scene/Actor/Window/Renderer/NameRegistry.h"

#include <chrono>

#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"

namespace Application::Scene::Actor::Window::Renderer {

NameRegistry::Name NameRegistry::Acquire(std::string_view name) {
  if (name.empty()) return nullptr;
  for (Entry& entry : entries_) {
    if (entry.text == name) {
      ++entry.count;
      return &entry.text;
    }
  }
  entries_.push_back(Entry{std::string(name), 1});
  return &entries_.back().text;
}

void NameRegistry::Release(Name name) {
  if (name == nullptr) return;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (&it->text != name) continue;
    if (--it->count <= 0) entries_.erase(it);
    return;
  }
}

std::int32_t NameRegistry::CountOf(std::string_view name) const {
  for (const Entry& entry : entries_)
    if (entry.text == name) return entry.count;
  return 0;
}

std::uint64_t SteadyMilliseconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace Application::Scene::Actor::Window::Renderer
