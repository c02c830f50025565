#include "src/Fw/SceneObject/DefaultCompactionMemory.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

DefaultCompactionMemory& DefaultCompactionMemory::Instance() {
  static DefaultCompactionMemory instance;
  return instance;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
