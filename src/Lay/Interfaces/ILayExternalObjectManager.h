#pragma once

// The external object manager as the layout system calls it: it hands out
// the five external managers (scheduler, effect, sound, physics, draw)
// through a connector. The managers' own operations belong to the adapters,
// which derive these interfaces; the hub only asks each to clean up. Every
// getter may answer null, and the layout system works on then.

namespace YORB::Ulka::Engine::Lay::Parvel::External {

// What every external manager answers to the hub.
class ILayExternalManager {
 public:
  virtual ~ILayExternalManager() = default;
  // The manager's maintenance: gives back what released layouts left.
  virtual void Cleanup() = 0;
};

class ILaySchedulerManager : public ILayExternalManager {};
class ILayEffectManager : public ILayExternalManager {};
class ILaySoundManager : public ILayExternalManager {};
class ILayPhysicsManager : public ILayExternalManager {};
class ILayDrawManager : public ILayExternalManager {};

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
  // Each null without a connector.
  virtual ILaySchedulerManager* GetSchedulerManager() = 0;
  virtual ILayEffectManager* GetEffectManager() = 0;
  virtual ILaySoundManager* GetSoundManager() = 0;
  virtual ILayPhysicsManager* GetPhysicsManager() = 0;
  virtual ILayDrawManager* GetDrawManager() = 0;
  // One maintenance call of each manager: scheduler, effect, sound, physics, draw.
  virtual void CleanupManagers() = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::External
