#pragma once

// The key configuration as the container and the menus reach it: numbered
// sets of toolkit input bindings (set 0 the desktop's, set 1 the menus' and
// tool windows'). Built above this layer; the program hands it in.

#include <cstddef>

namespace Tovi::Input {
class InputBindingCollection;
}  // namespace Tovi::Input

namespace Application::Main::Element {

class InputBindingSets {
 public:
  InputBindingSets() = default;
  InputBindingSets(const InputBindingSets&) = delete;
  InputBindingSets& operator=(const InputBindingSets&) = delete;
  virtual ~InputBindingSets() = default;

  // The set's collection (owned by the configuration, which keeps it for
  // its whole life, empty until it has loaded), or null for a set it does
  // not have.
  virtual Tovi::Input::InputBindingCollection* GetBindings(std::size_t set) = 0;
};

}  // namespace Application::Main::Element
