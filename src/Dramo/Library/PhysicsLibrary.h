#pragma once

#include <cstdint>

#include "src/Dramo/Library/PhysicsManager.h"

namespace YORB::Ulka::Engine::Dramo {

// The library's process-wide state behind the engine's library interface (and
// so the framework's physics connector): a global reference is
// InitializePhysics with the options as settings, its release FinalizePhysics.
class PhysicsLibrary final : public Library::IPhysicsLibrary {
 public:
  void AddGlobalReference(std::int32_t option0, std::int32_t option1, std::int32_t flag) override;
  void ReleaseGlobalReference() override;
  void SetMessageHandler(Library::IPhysicsMessageHandler* handler) override;
  void SetDebugRenderer(Library::IDebugRenderable* renderer) override;

  // The one object the framework's modules record point at.
  static PhysicsLibrary& Instance();
};

}  // namespace YORB::Ulka::Engine::Dramo
