#include "src/Dramo/Library/PhysicsLibrary.h"

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo {

void PhysicsLibrary::AddGlobalReference(std::int32_t option0, std::int32_t option1, std::int32_t flag) {
  PhysicsSettings settings;
  InitPhysicsSettings(settings);
  settings.word0 = static_cast<std::uint32_t>(option0);
  settings.word1 = static_cast<std::uint32_t>(option1);
  settings.tasksEnabled = flag != 0 ? 1 : 0;
  InitializePhysics(settings);
}

void PhysicsLibrary::ReleaseGlobalReference() {
  FinalizePhysics();
}

void PhysicsLibrary::SetMessageHandler(Library::IPhysicsMessageHandler* handler) {
  Dramo::SetMessageHandler(handler);
}

void PhysicsLibrary::SetDebugRenderer(Library::IDebugRenderable* renderer) {
  Dramo::SetDebugRenderer(renderer);
}

PhysicsLibrary& PhysicsLibrary::Instance() {
  static PhysicsLibrary library;
  return library;
}

}  // namespace YORB::Ulka::Engine::Dramo
