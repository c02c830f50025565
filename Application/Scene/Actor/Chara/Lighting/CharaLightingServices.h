#pragma once

// What a character's lighting asks of its surroundings: the layout ray cast
// and the draw-environment areas it finds, the weather's replacements, the
// map's regions and local lights, and the character it lights (position,
// heading, model). The map layer supplies the real ones; tests supply
// doubles.

#include <cstdint>
#include <string>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawEnv;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace Application::Scene::Actor::Map::Listener {
class LayoutWorldListener;
}

namespace Application::Scene::Actor::Chara::Lighting {

// What one ground probe found; the defaults mean "nothing".
struct ProbeInfo {
  static constexpr const char* kNoName = "null";
  static constexpr std::uint8_t kNoRegion = 255;

  std::string name = kNoName;
  std::int32_t layoutId = -1;
  std::int32_t instanceId = -1;
  std::int32_t surfaceKind = -1;
  std::uint8_t regionA = kNoRegion;
  std::uint8_t regionB = kNoRegion;

  void Reset() { *this = ProbeInfo{}; }
};

// One hit of the layout ray cast, as the layout reports it.
struct CharaLayoutHit {
  YORB::Ulka::Engine::Math::Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  YORB::Ulka::Engine::Math::Vector normal{0.0f, 1.0f, 0.0f, 0.0f};
  // Empty when the body hit has no collision mesh.
  std::string meshName;
  // -1 when the mesh belongs to no layout or to no instance.
  std::int32_t layoutId = -1;
  std::int32_t instanceId = -1;
  // The instance's two region bytes, when its layout carries region data.
  bool hasRegion = false;
  std::uint8_t regionA = ProbeInfo::kNoRegion;
  std::uint8_t regionB = ProbeInfo::kNoRegion;
  // The hit face's word of the mesh's "TalmereAttribute" array, when the
  // mesh has one.
  bool hasAttribute = false;
  std::uint16_t attribute = 0;
};

// A draw-environment object of a layout.
class ICharaDrawEnvArea {
 public:
  virtual ~ICharaDrawEnvArea() = default;
  virtual const char* GetName() const = 0;
  // Null when the object built none.
  virtual const YORB::Ulka::Engine::Dw::Renderer::DrawEnv* GetDrawEnv() const = 0;
  virtual std::int32_t GetLayoutId() const = 0;
};

class ICharaLightingServices {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
  using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;

  virtual ~ICharaLightingServices() = default;

  // The layout world's listeners: the lighting hears of layouts leaving.
  virtual void AddLayoutWorldListener(Actor::Map::Listener::LayoutWorldListener& listener) = 0;
  virtual void RemoveLayoutWorldListener(Actor::Map::Listener::LayoutWorldListener& listener) = 0;
  // The layout world holds at least one layout.
  virtual bool HasLayout() const = 0;
  // A ray of the given query kind against the first layout, filtered by
  // the collision mask of the probes' group; false without a hit.
  virtual bool CastRay(const Vector& from, const Vector& to, std::int32_t mode, CharaLayoutHit& hit) = 0;
  // The draw-environment object of an instance's slot (0-31), or null.
  virtual ICharaDrawEnvArea* FindDrawEnvArea(std::int32_t layoutId, std::int32_t instanceId,
                                             std::uint32_t slot) = 0;

  // The map has a weather manager with a weather.
  virtual bool HasWeather() const = 0;
  // The weather's object for the area's name, or the area itself.
  virtual ICharaDrawEnvArea* GetWeatherReplacement(ICharaDrawEnvArea& area) = 0;
  // The weather's draw environment of that kind for the area, or null.
  virtual const DrawEnv* GetWeatherDrawEnv(const ICharaDrawEnvArea& area, std::int32_t kind) = 0;
  // The weathers in play: 0, 1 or 2 ids, and the blend between two.
  virtual std::int32_t GetWeatherIds(std::int32_t ids[2], float& blend) const = 0;
  // The global current-weather id the main character keeps.
  virtual void SetCurrentWeatherId(std::int32_t id) = 0;
  // The weather manager depends on that layout and is not settled, or the
  // layout is the weather's own.
  virtual bool WeatherUsesLayout(std::int32_t layoutId) const = 0;

  virtual bool IsInRegion(const Vector& position) = 0;
  // The two bytes of the region of that layout at the position; false
  // when none.
  virtual bool FindRegionBytes(std::int32_t layoutId, const Vector& position, std::uint8_t& a,
                               std::uint8_t& b) = 0;
  virtual bool HasInstanceLight(std::int32_t layoutId, std::int32_t instanceId) = 0;
  // Adds up to `count` lights of the instance's light object near the
  // position to the set.
  virtual void AddLocalLights(std::int32_t layoutId, std::int32_t instanceId, const Vector& position,
                              LightSet& set, std::int32_t count, std::int32_t kind) = 0;

  // The character: the map's main character, its heading (radians about
  // y), its ground report and its model's environment and lights (null
  // removes them).
  virtual bool IsMainCharacter() const = 0;
  virtual float GetHeading() const = 0;
  virtual void TellGround(std::int32_t layoutId, std::uint8_t regionA, std::uint8_t regionB) = 0;
  virtual void SetModelDrawEnv(const DrawEnv* env) = 0;
  virtual void SetModelLightSet(LightSet* set) = 0;
  // The weapon controller's own lighting is reset with the character's.
  virtual void ResetWeaponLighting() = 0;
};

}  // namespace Application::Scene::Actor::Chara::Lighting
