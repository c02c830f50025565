#pragma once

// The character lighting's surroundings in the program: the ray casts of the
// layout system's world (the first layout's collision bodies, with the
// "TalmereAttribute" word of the face hit), the draw-environment objects of
// the layouts' containers, the layout world's leaving layouts, and the
// character actor itself (heading, focus, ground report, model, weapons).
// The map keeps no region records, weather replacements or instance lights
// yet: a position counts as inside a region while a layout is loaded, and
// the weather and local-light questions answer "none".
//
// Also the character's ground over its controller: the ground placements'
// ray through the controller's collision scene.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Lighting/CharaFaceAttribute.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaGround.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaLightingServices.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"

namespace YORB::Ulka::Engine::Lay::Parvel {
class LayoutDrawEnvObject;
}
namespace YORB::Ulka::Engine::Fw::SceneObject {
class Actor;
}

namespace Application::Scene::Actor::Chara::Lighting {
class TalmereCharacterController;
}  // namespace Application::Scene::Actor::Chara::Lighting

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// The collision group whose mask filters the lighting's probes.
inline constexpr std::uint32_t kProbeGroup = 30;

// The map's current-weather id (the main character's controller keeps it;
// the footsteps read it); -1 while none.
std::int32_t GetCurrentWeatherId();
void SetCurrentWeatherId(std::int32_t id);

// The layout ray cast as the lighting reads it: false when the ray meets no
// collision body of the layout. Mesh name and instance id come from the
// body's owning instance; the layout id from that instance's layout.
bool CastLayoutRay(std::uint32_t layoutId, const YORB::Ulka::Engine::Math::Vector& from,
                   const YORB::Ulka::Engine::Math::Vector& to, std::uint32_t mask, std::int32_t mode,
                   Chara::Lighting::CharaLayoutHit& hit);

// A layout's draw-environment object as the lighting sees it. It keeps its
// name and layout id; its environment goes when its layout leaves.
class CharaLayoutDrawEnvArea final : public Chara::Lighting::ICharaDrawEnvArea {
 public:
  using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;

  CharaLayoutDrawEnvArea(const YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject& object,
                         std::int32_t layoutId);
  const char* GetName() const override { return name_.c_str(); }
  const DrawEnv* GetDrawEnv() const override { return env_; }
  std::int32_t GetLayoutId() const override { return layoutId_; }
  void Forget() { env_ = nullptr; }

 private:
  std::string name_;
  const DrawEnv* env_;
  std::int32_t layoutId_;
};

class CharaLayoutLightingServices final
    : public Chara::Lighting::ICharaLightingServices,
      public YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorldListener {
 public:
  using ILayoutWorld = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutWorld;
  using ILayoutManager = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager;

  // Listens to the layout system's world of the moment (if any).
  explicit CharaLayoutLightingServices(Actor::Chara::Core::CharaActor& actor);
  ~CharaLayoutLightingServices() override;
  CharaLayoutLightingServices(const CharaLayoutLightingServices&) = delete;
  CharaLayoutLightingServices& operator=(const CharaLayoutLightingServices&) = delete;

  void AddLayoutWorldListener(Actor::Map::Listener::LayoutWorldListener& listener) override;
  void RemoveLayoutWorldListener(Actor::Map::Listener::LayoutWorldListener& listener) override;
  bool HasLayout() const override;
  bool CastRay(const Vector& from, const Vector& to, std::int32_t mode,
               Chara::Lighting::CharaLayoutHit& hit) override;
  Chara::Lighting::ICharaDrawEnvArea* FindDrawEnvArea(std::int32_t layoutId, std::int32_t instanceId,
                                                      std::uint32_t slot) override;

  bool HasWeather() const override { return false; }
  Chara::Lighting::ICharaDrawEnvArea* GetWeatherReplacement(
      Chara::Lighting::ICharaDrawEnvArea& area) override {
    return &area;
  }
  const DrawEnv* GetWeatherDrawEnv(const Chara::Lighting::ICharaDrawEnvArea&, std::int32_t) override {
    return nullptr;
  }
  std::int32_t GetWeatherIds(std::int32_t ids[2], float& blend) const override;
  void SetCurrentWeatherId(std::int32_t id) override {
    Application::Scene::Actor::Chara::Core::SetCurrentWeatherId(id);
  }
  bool WeatherUsesLayout(std::int32_t) const override { return false; }

  bool IsInRegion(const Vector& position) override;
  bool FindRegionBytes(std::int32_t, const Vector&, std::uint8_t&, std::uint8_t&) override { return false; }
  bool HasInstanceLight(std::int32_t, std::int32_t) override { return false; }
  void AddLocalLights(std::int32_t, std::int32_t, const Vector&, LightSet&, std::int32_t,
                      std::int32_t) override {}

  bool IsMainCharacter() const override;
  float GetHeading() const override;
  void TellGround(std::int32_t layoutId, std::uint8_t regionA, std::uint8_t regionB) override;
  void SetModelDrawEnv(const DrawEnv* env) override;
  void SetModelLightSet(LightSet* set) override;
  void ResetWeaponLighting() override;

  // ILayoutWorldListener: a layout leaving is told to the lighting before
  // its draw-environment objects are forgotten.
  void OnDestroyLayoutManager(ILayoutWorld* world, ILayoutManager* manager) override;
  void OnFinalizeWorld(ILayoutWorld* world) override;

  std::size_t GetAreaCount() const { return areas_.size(); }

 private:
  void Listen();

  Actor::Chara::Core::CharaActor& actor_;
  ILayoutWorld* world_ = nullptr;
  std::vector<Actor::Map::Listener::LayoutWorldListener*> listeners_;
  std::map<const YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject*,
           std::unique_ptr<CharaLayoutDrawEnvArea>>
      areas_;
};

// The character's ground through its application character controller (looked
// up at every call: a new model takes the old controller away).
class CharaControllerGround final : public Actor::Chara::Lighting::CharaGround {
 public:
  // The collision scene's mask of the controller's group, less this bit.
  static constexpr std::uint32_t kExcludedGroupBit = 0x4;
  static constexpr std::uint32_t kNoGroundGroup = 31;

  explicit CharaControllerGround(YORB::Ulka::Engine::Fw::SceneObject::Actor& actor) : actor_(actor) {}
  bool CanProbe(const Vector& position) const override;
  bool CastRay(const Vector& origin, const Vector& direction, float length,
               Actor::Chara::Lighting::CharaGroundHit& hit) override;

 private:
  Chara::Lighting::TalmereCharacterController* Controller() const;
  YORB::Ulka::Engine::Fw::SceneObject::Actor& actor_;
};

}  // namespace Application::Scene::Actor::Chara::Core
