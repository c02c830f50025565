#pragma once

// The hub through which layouts reach the five external managers (cut
// scheduler, effects, sound, physics, drawing): a connector hands them out;
// ReleaseAll asks each to clean up.

#include <cstdint>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

// The external managers as the hub uses them: each cleans up on request.
class ILayExternalManager {
 public:
  virtual ~ILayExternalManager() = default;
  virtual void Cleanup() = 0;
};

class ILayExternalManagerConnector {
 public:
  virtual ~ILayExternalManagerConnector() = default;
  virtual ILayExternalManager* GetSchedulerManager() = 0;
  virtual ILayExternalManager* GetEffectManager() = 0;
  virtual ILayExternalManager* GetSoundManager() = 0;
  virtual ILayExternalManager* GetPhysicsManager() = 0;
  virtual ILayExternalManager* GetDrawManager() = 0;
};

class ILayExternalObjectManager {
 public:
  virtual ~ILayExternalObjectManager() = default;
  virtual void SetConnector(ILayExternalManagerConnector* connector, bool owned) = 0;
  virtual const ILayExternalManagerConnector* GetConnector() const = 0;
  virtual ILayExternalManagerConnector* GetConnector() = 0;
  // Each null without a connector.
  virtual ILayExternalManager* GetSchedulerManager() = 0;
  virtual ILayExternalManager* GetEffectManager() = 0;
  virtual ILayExternalManager* GetSoundManager() = 0;
  virtual ILayExternalManager* GetPhysicsManager() = 0;
  virtual ILayExternalManager* GetDrawManager() = 0;
  virtual void ReleaseAll() = 0;
};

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
  ILayExternalManager* GetSchedulerManager() override;
  ILayExternalManager* GetEffectManager() override;
  ILayExternalManager* GetSoundManager() override;
  ILayExternalManager* GetPhysicsManager() override;
  ILayExternalManager* GetDrawManager() override;
  // Clean-up in the order scheduler, effect, sound, physics, draw.
  void ReleaseAll() override;

  bool OwnsConnector() const { return (flags_ & kOwnsConnector) != 0; }

 private:
  static constexpr std::uint8_t kOwnsConnector = 0x01;
  void DropConnector();

  ILayExternalManagerConnector* connector_ = nullptr;
  std::uint8_t flags_ = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
