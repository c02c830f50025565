#pragma once

// The external object manager as the layout core calls it: it hands out the
// five external managers (scheduler, effect, sound, physics, draw) through a
// connector. The managers' own interfaces belong to the adapters; here they
// are only named. Every getter may answer null, and the core works on then.

namespace YORB::Ulka::Engine::Lay::Parvel::External {

class ILaySchedulerManager;
class ILayEffectManager;
class ILaySoundManager;
class ILayPhysicsManager;
class ILayDrawManager;

class ILayExternalManagerConnector {
 public:
  virtual ~ILayExternalManagerConnector() = default;
  virtual ILaySchedulerManager* GetSchedulerManager() = 0;
  virtual ILayEffectManager* GetEffectManager() = 0;
  virtual ILaySoundManager* GetSoundManager() = 0;
  virtual ILayPhysicsManager* GetPhysicsManager() = 0;
  virtual ILayDrawManager* GetDrawManager() = 0;
};

class ILayExternalObjectManager {
 public:
  virtual ~ILayExternalObjectManager() = default;
  // Destroys a previously owned connector first.
  virtual void SetConnector(ILayExternalManagerConnector* connector, bool owned) = 0;
  virtual ILayExternalManagerConnector* GetConnector() = 0;
  virtual const ILayExternalManagerConnector* GetConnector() const = 0;
  virtual ILaySchedulerManager* GetSchedulerManager() = 0;
  virtual ILayEffectManager* GetEffectManager() = 0;
  virtual ILaySoundManager* GetSoundManager() = 0;
  virtual ILayPhysicsManager* GetPhysicsManager() = 0;
  virtual ILayDrawManager* GetDrawManager() = 0;
  // One maintenance call of each manager: scheduler, effect, sound, physics, draw.
  virtual void CleanupManagers() = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::External
