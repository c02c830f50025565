#pragma once

// The map's environment sound: the environment sound manager with the map
// as its scene (the layout world's first layout cast down under the camera,
// the map's focus actor, the weather's sky and the reverb table of its
// layout header) and the sound system's loops and reverb. The weather
// binding owns it and updates it every frame after the weather manager.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundManager.h"
#include "Application/Scene/Actor/Map/Environment/SdEnvironmentSound.h"
#include "Application/Scene/Actor/Map/MapActorPorts.h"

namespace Application::Scene::Actor::Map {
class IMapActorHost;
namespace Environment {
class WeatherManager;
}
namespace Layout {
class TalmereLayoutWorld;
}
}  // namespace Application::Scene::Actor::Map

namespace Application::Scene::Actor::Map::Weather {

// Ray constants of the environment look-up: the layout ray cast's filter
// word, and every collision group (no collision filter).
inline constexpr std::uint16_t kEnvironmentRayFilter = 2;
inline constexpr std::uint32_t kEnvironmentRayMask = ~0u;
// The per-face word's draw-environment slot (bits 7-11) and zone bit (12).
inline constexpr std::uint32_t kFaceDrawEnvShift = 7;
inline constexpr std::uint32_t kFaceDrawEnvMask = 0x1F;
inline constexpr std::uint32_t kFaceZoneShift = 12;

class MapEnvSoundScene final : public Environment::IEnvSoundScene {
 public:
  MapEnvSoundScene(Layout::TalmereLayoutWorld& world, IMapActorHost& host,
                   const Environment::WeatherManager& weather)
      : world_(world), host_(host), weather_(weather) {}

  // The map's layout world has a layout.
  bool HasLayout() const override;
  Environment::Vector GetCameraPosition() const override;
  bool GetFocusPosition(Environment::Vector& out) const override;
  // The layout ray cast against the world's first layout (the layout
  // library's layout it stands for); a hit face of a
  // mesh with the per-face word gives its zone bit and, when its slot names
  // a draw environment of the hit layout, that environment and the layout's
  // name.
  bool CastDown(const Environment::Vector& start, const Environment::Vector& end,
                Environment::EnvironmentHit& hit) override;
  const void* GetSky() const override;
  bool GetSkyHeader(const void* sky, std::uint32_t& flags, const std::uint8_t*& image, std::size_t& size,
                    std::uint32_t& count, std::uint32_t& tableOffset) const override;

 private:
  Layout::TalmereLayoutWorld& world_;
  IMapActorHost& host_;
  const Environment::WeatherManager& weather_;
};

// The environment-sound emitters of the loaded blocks, as the map's
// instance lists hand them over (sound emitters of type 10): each becomes a
// sound of the manager, keyed by its layout instance (the object the
// environment-sound clips report), its bank the emitter's sound bank. The
// manager is updated by the weather binding after the weather manager, so
// this face's frame update does nothing.
class MapEnvironmentEmitters final : public IMapEnvironmentSound {
 public:
  explicit MapEnvironmentEmitters(Environment::EnvironmentSoundManager& manager);
  ~MapEnvironmentEmitters() override;
  MapEnvironmentEmitters(const MapEnvironmentEmitters&) = delete;
  MapEnvironmentEmitters& operator=(const MapEnvironmentEmitters&) = delete;

  // An instance that is no sound emitter of a library layout is ignored; one
  // already added keeps its sound.
  void Add(Layout::IMapInstance* sound) override;
  void Remove(Layout::IMapInstance* sound) override;
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override {}
  std::size_t GetCount() const { return sources_.size(); }

 private:
  class Source;
  Environment::EnvironmentSoundManager& manager_;
  std::map<const void*, std::unique_ptr<Source>> sources_;
};

class MapEnvironmentSound {
 public:
  MapEnvironmentSound(std::int32_t sceneWorld, Layout::TalmereLayoutWorld& layouts, IMapActorHost& host,
                      const Environment::WeatherManager& weather)
      : scene_(layouts, host, weather), manager_(sceneWorld, scene_, sound_), emitters_(manager_) {}

  Environment::EnvironmentSoundManager& GetManager() { return manager_; }
  const Environment::EnvironmentSoundManager& GetManager() const { return manager_; }
  // What the map actor hands its environment-sound emitters to.
  MapEnvironmentEmitters& GetEmitters() { return emitters_; }
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) { manager_.Update(elapsed); }

 private:
  MapEnvSoundScene scene_;
  Environment::SdEnvSoundSystem sound_;
  Environment::EnvironmentSoundManager manager_;
  // Goes first: it takes its sounds out of the manager.
  MapEnvironmentEmitters emitters_;
};

// The current map layout actor's environment sound manager; null when no
// map is loaded.
Environment::EnvironmentSoundManager* GetEnvironmentSoundManager();

}  // namespace Application::Scene::Actor::Map::Weather
