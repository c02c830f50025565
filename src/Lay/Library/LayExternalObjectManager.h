#pragma once

// The hub through which layouts reach the five external managers (cut
// scheduler, effects, sound, physics, drawing): a connector hands them out;
// ReleaseAll asks each to clean up.

#include <cstdint>

#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::External {

class LayExternalObjectManager : public LayoutMemoryObject, public ILayExternalObjectManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn";

  LayExternalObjectManager() = default;
  ~LayExternalObjectManager() override { DropConnector(); }
  LayExternalObjectManager(const LayExternalObjectManager&) = delete;
  LayExternalObjectManager& operator=(const LayExternalObjectManager&) = delete;

  void SetConnector(ILayExternalManagerConnector* connector, bool owned) override;
  const ILayExternalManagerConnector* GetConnector() const override { return connector_; }
  ILayExternalManagerConnector* GetConnector() override { return connector_; }
  ILaySchedulerManager* GetSchedulerManager() override;
  ILayEffectManager* GetEffectManager() override;
  ILaySoundManager* GetSoundManager() override;
  ILayPhysicsManager* GetPhysicsManager() override;
  ILayDrawManager* GetDrawManager() override;
  // Clean-up in the order scheduler, effect, sound, physics, draw.
  void CleanupManagers() override;
  bool OwnsConnector() const { return (flags_ & kOwnsConnector) != 0; }

 private:
  static constexpr std::uint8_t kOwnsConnector = 0x01;
  void DropConnector();

  ILayExternalManagerConnector* connector_ = nullptr;
  std::uint8_t flags_ = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::External

namespace YORB::Ulka::Engine::Lay::Parvel {
using External::LayExternalObjectManager;
}
