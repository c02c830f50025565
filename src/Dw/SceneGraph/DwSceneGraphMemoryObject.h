#pragma once

#include <cstddef>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// Base of the scene graph's own single objects (managers, not nodes): they
// come from the current space under the scene graph's category unless a
// category is given.
class DwSceneGraphMemoryObject : public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.SceneGraph";

  using Memory::Object::operator new;
  using Memory::Object::operator delete;
  static void* operator new(std::size_t size) noexcept {
    return Memory::Object::operator new(size, kCategory);
  }
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
