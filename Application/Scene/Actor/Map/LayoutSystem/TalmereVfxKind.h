#pragma once

// The application effect instance: the engine effect property, and around it
// the map's part (MapKinds' TalmereVfxInstanceObjectProperty): an effect of a
// weather layout starts invisible and ("cbind_" effects) follows the weather
// transition and the interior fade every frame. The base object builds,
// hides an effect of a hidden unit tree and binds the map part when an
// instance is bound, and unbinds it at release.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/EngineKindEffect.h"
#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "Application/Scene/Actor/Map/Kinds/TalmereVfxProperty.h"
#include "Application/Scene/Actor/Map/Kinds/WeatherManagerKindWeather.h"
#include "Application/Scene/Actor/Map/LayoutSystem/VfxClipEffectHandle.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"
#include "src/Lay/Library/Kinds/EffectKind.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

// The map kinds' face of an engine layout effect: colour and option to the
// manipulator (which keeps them for every effect it makes); the draw object
// is the manipulator's own when it has one, else the effect the layout's
// manipulator holds now (none while it holds none).
class ManipulatorKindEffect final : public Kinds::IKindEffect {
 public:
  explicit ManipulatorKindEffect(
      YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator& effect)
      : effect_(effect) {}
  void SetColor(const Kinds::KindVector& rgba) override { effect_.SetColor(rgba); }
  void SetOption(std::uint32_t option) override { effect_.SetOption(option); }
  Kinds::IKindEffectDrawObject* GetDrawObject() override;

 private:
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator& effect_;
  // The face of the effect last asked for; made again when the manipulator
  // holds another one.
  std::optional<Kinds::EngineKindEffect> current_;
};

// What an effect reads of the map.
struct VfxMapView {
  Kinds::IKindWeather* weather = nullptr;
  // The owning layout as the weather manager names weather layouts (null for
  // any other layout).
  const void* weatherLayoutKey = nullptr;
};

// What the range rules read of the map: whether the instance's block is
// ready, the effect resource's report, the block's place, the layouts' far
// distances and the map's focus.
struct VfxRangeView {
  bool blockReady = false;
  std::optional<Kinds::EffectResourceDistances> reported;
  // The block's transform (a translation: blocks are placed at their layout's origin).
  Kinds::KindVector blockOrigin{};
  Kinds::EffectRangeLayouts layouts;
  bool hasFocus = false;
  Kinds::KindVector focus{};
  float radiusBias = 0.0f;
};

// The layout clips reach the property through its clip face: the engine's
// `GetEffect() const` answers the primary manipulator, the clip face's
// non-const `GetEffect()` its handle, and `CreateEffect(ticks)` starts a
// further effect.
//
// It is also the instance's draw-environment binding: the environment its
// record names in its layout's table, replaced by the weather's environment
// of that name, goes to every effect's draw object; with weather lighting the
// own light set takes the weather environment's lights, becomes the map
// part's own light set and has the instance's local lights chosen. Bound on
// Bind, applied again by the map whenever the weather changes, cleared on
// Unbind. Effects never take the scene world's default environment.
class TalmereVfxInstanceObjectProperty
    : public YORB::Ulka::Engine::Lay::Parvel::Layout::VfxInstanceObjectProperty,
      public Application::Scene::Cut::Clip::IVfxInstanceObjectProperty,
      public Layout::TalmereDrawEnvInterface {
 public:
  // The weather's draw-environment sets have three variants; effects take the first.
  static constexpr int kWeatherEnvironmentVariant = 0;
  // The instance data's draw-environment name: a text pointer at its start,
  // as the background kinds keep theirs.
  static constexpr std::uint32_t kDrawEnvNameField = 0;

  TalmereVfxInstanceObjectProperty() { SetBindingContext(&context_); }
  ~TalmereVfxInstanceObjectProperty() override {
    Unbind();
    SetBindingContext(nullptr);
  }
  TalmereVfxInstanceObjectProperty(const TalmereVfxInstanceObjectProperty&) = delete;
  TalmereVfxInstanceObjectProperty& operator=(const TalmereVfxInstanceObjectProperty&) = delete;

  // True for an instance whose id contains "cbind_".
  bool NeedsGlobalTimeUpdate() const override;
  // The engine's, then the weather alpha.
  void UpdateGlobalTime(std::uint64_t time) override;
  // Unbinds before the engine release gives the effects back.
  void Release() override;
  // The engine's; a primary effect made binds the map part (also when a map
  // block builds the instance without its base object's bind).
  bool CreateEffect(YORB::Ulka::Engine::Lay::Parvel::Layout::ResourceNode* instance,
                    YORB::Ulka::Engine::Lay::Parvel::Layout::ResourceNode* leaf,
                    const YORB::Ulka::Engine::Math::Matrix& parent) override;

  // The clip face. The handles live until the effects are released.
  using YORB::Ulka::Engine::Lay::Parvel::Layout::VfxInstanceObjectProperty::GetEffect;
  // The primary effect's handle; null without a primary effect.
  Application::Scene::Cut::Clip::ILayEffectManipulator* GetEffect() override;
  // A further effect started at `startTicks` (its life frame; -1 the
  // default); null when none could be made.
  Application::Scene::Cut::Clip::ILayEffectManipulator* CreateEffect(std::int32_t startTicks) override;
  // The draw-environment binding applied again (never reset).
  void RefreshDrawEnv(bool) override { ApplyDrawEnvironment(false); }
  // Each drops the handles of the manipulators it gives back.
  void ReleaseEffects() override;
  void ReleaseAdditionalEffect(
      YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator* effect) override;

  // The draw-environment binding: environments and light sets go to the
  // map part's effects (nothing without one); the option to every effect.
  bool IsBackground() const override { return false; }
  bool SetOption(std::int32_t value) override;
  void ApplyDrawEnv(Layout::DrawEnv* drawEnv) override;
  Layout::DrawEnv* FindDrawEnv(const char* name) override { return ReadWeatherDrawEnvironment(name); }
  // The own light set becomes the map part's own (its local lights chosen);
  // another set or none is handed over as it is; then recorded.
  void SetLightSet(Layout::LightSet* lightSet) override;
  // The environment the instance data names, as found in the layout's table; null without one.
  Layout::DrawEnv* FindInstanceDrawEnvironment() { return ReadInstanceDrawEnvironment(); }

  // The map part over the primary effect (none without one): a weather
  // layout's effect starts invisible, then the draw environment is bound.
  // Answers whether it bound.
  bool Bind();
  void Unbind();
  Kinds::TalmereVfxInstanceObjectProperty* GetMapPart() { return mapPart_ ? &*mapPart_ : nullptr; }

  // The block's distance management: once the block is ready the range
  // record is made from the resource's report; while the map's focus lies
  // out of that range the effect is hidden, and shown again when it comes
  // back (only an effect this hid). Answers whether it is hidden by range.
  bool UpdateRangeVisibility();
  bool IsHiddenByRange() const { return hiddenByRange_; }

  // The weather environment's lights become the instance's own light set,
  // bound to its effects; from then on the weather's collection adds the
  // local lights chosen for it (none before: the instance is skipped).
  void ApplyWeatherLights(const YORB::Ulka::Engine::Dw::Renderer::LightSet* weatherLights);

 protected:
  // The current map's weather and the owning layout's weather key (tests put
  // their own in).
  virtual VfxMapView ReadMap();
  virtual VfxRangeView ReadRange();
  // Where the instance stands for its local lights: its layout's kind, the
  // translation of its world matrix, the map layout and library block as
  // the local lights' owners name them; the effect names no lights.
  virtual Kinds::EffectLightPlace ReadLightPlace();
  // The draw-environment binding's reads: the instance's own environment,
  // the weather's environment of a name (for a weather layout its own
  // record's), and whether the weather lights the instances.
  virtual Layout::DrawEnv* ReadInstanceDrawEnvironment();
  virtual Layout::DrawEnv* ReadWeatherDrawEnvironment(const char* name);
  virtual bool ReadWeatherLighting();

 private:
  class BindingContext final : public Layout::IDrawEnvBindingContext {
   public:
    explicit BindingContext(TalmereVfxInstanceObjectProperty& property) : property_(property) {}
    Layout::DrawEnv* GetInstanceDrawEnvironment() override { return property_.ReadInstanceDrawEnvironment(); }
    Layout::DrawEnv* GetDefaultDrawEnvironment() override { return nullptr; }
    bool IsWeatherLightingOn() override { return property_.ReadWeatherLighting(); }

   private:
    TalmereVfxInstanceObjectProperty& property_;
  };

  // The clip face's handle of the manipulator, made on first use.
  VfxClipEffectHandle* HandleOf(
      YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator* effect);
  void DropHandles() { handles_.clear(); }
  void DropHandle(const YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator* effect);

  std::vector<std::unique_ptr<VfxClipEffectHandle>> handles_;
  std::optional<ManipulatorKindEffect> primary_;
  std::optional<Kinds::TalmereVfxInstanceObjectProperty> mapPart_;
  std::optional<Kinds::WeatherManagerKindWeather> weather_;
  bool hiddenByRange_ = false;
  BindingContext context_{*this};
};

// The application effect base object, also its effect resource as the range
// rules read it: the box of the effect an instance starts comes from the
// bound effect-instance resource's placement query; the near and far
// distances and the fade block are kept here (the resources carry none:
// both distances 0, no limit of the resource's own, and a zero block).
class TalmereVfxBaseObject : public YORB::Ulka::Engine::Lay::Parvel::Layout::VfxBaseObject,
                             public Kinds::IKindEffectResource {
 public:
  bool GetDistances(std::uint32_t item, Kinds::EffectResourceDistances& out) const override;
  bool GetFadeParameters(Kinds::EffectFadeBlock& out) const override {
    out = fade_;
    return true;
  }
  void SetFadeParameters(const Kinds::EffectFadeBlock& block) override { fade_ = block; }
  void SetDistances(float nearDistance, float farDistance) {
    near_ = nearDistance;
    far_ = farDistance;
  }

  void OnInstanceBound(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
                       const YORB::Ulka::Engine::Math::Matrix* parentTransform) override;
  void OnInstanceReleased(YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance) override;

 private:
  Kinds::EffectFadeBlock fade_;
  float near_ = 0.0f;
  float far_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
