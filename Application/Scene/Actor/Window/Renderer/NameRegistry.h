#pragma once

// Interned names with use counts: one shared copy per distinct text, whose
// address serves as the name's identity.

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

namespace Application::Scene::Actor::Window::Renderer {

class NameRegistry {
 public:
  using Name = const std::string*;

  // Null for an empty name; otherwise the shared copy with its count raised.
  Name Acquire(std::string_view name);
  // Ignores null; drops the copy when its count reaches 0.
  void Release(Name name);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }
  std::int32_t CountOf(std::string_view name) const;

 private:
  struct Entry {
    std::string text;
    std::int32_t count;
  };
  // A list keeps every copy's address stable.
  std::list<Entry> entries_;
};

// The text of an interned name ("" for null).
inline std::string_view NameText(NameRegistry::Name name) {
  return name != nullptr ? std::string_view(*name) : std::string_view();
}

}  // namespace Application::Scene::Actor::Window::Renderer
