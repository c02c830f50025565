#pragma once

#include <cstdint>

#include "src/Fw/Services/PhysicsManager.h"

namespace YORB::Ulka::Engine::Dramo {

// The library's process-wide state behind the framework's library interface:
// a global reference is InitializePhysics with the options as settings, its
// release FinalizePhysics.
class PhysicsLibrary final : public Fw::Framework::Physics::IPhysicsLibrary {
 public:
  void AddGlobalReference(std::int32_t option0, std::int32_t option1, std::int32_t flag) override;
  void ReleaseGlobalReference() override;
  void SetMessageHandler(Fw::Framework::Physics::IPhysicsMessageHandler* handler) override;
  void SetDebugRenderer(Fw::Framework::Physics::IDebugRenderable* renderer) override;

  // The one object the framework's modules record point at.
  static PhysicsLibrary& Instance();
};

}  // namespace YORB::Ulka::Engine::Dramo
