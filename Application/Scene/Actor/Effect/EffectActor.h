#pragma once

// The effect actor of a main-thread element (actor kind 23): it loads effect
// files into the resource scene graph's effect UI root (event 3) and makes
// effects from them by name, free-standing (event 4) or placed at a
// character (event 5), reporting loads (event 9) and creations (10 made, 11
// not made) back to its element. The effects engine tells it when an effect
// it holds is released.

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Effect/EffectResourceEvent.h"
#include "Application/Scene/Actor/UlkaActor.h"
#include "Application/Scene/Interfaces/IVfxEffect.h"

namespace Application::Scene::Actor::Effect {

class EffectActor : public UlkaActor, public Interfaces::IVfxEffectListener {
 public:
  static constexpr std::int32_t kKind = 23;

  enum Event : std::int32_t {
    kLoadFile = 3,
    kCreateEffect = 4,
    kCreateAttachedEffect = 5,
    kStopAttached = 6,
    kNothing = 7,
    kReleaseAll = 8,
  };
  // Reports to the element, each with a 32-bit payload.
  enum Report : std::int32_t {
    kReportLoaded = 9,  // 1 loaded, 0 unloaded
    kReportCreated = 10,
    kReportNotCreated = 11,
  };
  static constexpr std::size_t kAttachedNameOffset = 5;

  // `effects` makes the instances of loaded effect nodes; null: none can be
  // made until SetEffectFactory gives one.
  EffectActor(const char* name, TalmereActorContainer* container, std::uint32_t id, TalmereWorld* world,
              Interfaces::IVfxEffectFactory* effects = nullptr);
  // Releases every effect, unloads every file.
  ~EffectActor() override;
  EffectActor(const EffectActor&) = delete;
  EffectActor& operator=(const EffectActor&) = delete;

  void SetEffectFactory(Interfaces::IVfxEffectFactory* effects) { effects_ = effects; }

  void OnTick(const TickRecord& tick) override { (void)tick; }
  void OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) override;

  // IVfxEffectListener: the effect leaves both lists.
  void OnEffectReleased(Interfaces::IVfxEffect* effect) override;

  // The operations behind the events.
  Interfaces::IVfxEffect* CreateEffect(const std::string& name);
  Interfaces::IVfxEffect* CreateAttachedEffect(const std::string& name);
  void PlaceAtCharacter(Interfaces::IVfxEffect* effect, std::uint32_t characterId);
  void StopAttachedEffects();
  void ReleaseAllEffects();
  void UnloadAll();

  // Called by the resource event for each file built.
  void OnFileLoaded(ResourceNode* root);

  bool IsLoaded() const { return loaded_; }
  const std::vector<ResourceNode*>& GetLoadedRoots() const { return loadedRoots_; }
  const std::vector<Interfaces::IVfxEffect*>& GetFreeEffects() const { return freeEffects_; }
  const std::vector<Interfaces::IVfxEffect*>& GetAttachedEffects() const { return attachedEffects_; }
  EffectResourceEvent& GetEffectEvent() { return event_; }

 private:
  void SendReport(std::int32_t kind, std::uint32_t value);
  ResourceNode* GetEffectRoot() const;

  Interfaces::IVfxEffectFactory* effects_;
  EffectResourceEvent event_;
  // Each holds one reference, given back when the file is unloaded.
  std::vector<ResourceNode*> loadedRoots_;
  std::vector<Interfaces::IVfxEffect*> freeEffects_;
  std::vector<Interfaces::IVfxEffect*> attachedEffects_;
  bool loaded_ = false;
};

}  // namespace Application::Scene::Actor::Effect
