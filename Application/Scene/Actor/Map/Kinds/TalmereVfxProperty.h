#pragma once

// The application effect instance: effects of weather layouts fade in and
// out with the weather transition ("cbind_" effects also with the interior
// fade), and each effect gets a near / far visibility range from its
// resource and its layout, by which the block culls it by camera distance.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"

namespace Application::Scene::Actor::Map::Kinds {

inline constexpr std::string_view kInteriorBoundMarker = "cbind_";
// Layout kind of the whole-map low layout.
inline constexpr std::int32_t kLowLayoutKind = 4096;
// The far distance of a layout that is absent or not set up.
inline constexpr float kDefaultLayoutFarDistance = 128.0f;

struct EffectBox {
  KindVector minimum{};
  KindVector maximum{};
};

// What the effect resource reports: its local box, near and far distances.
struct EffectResourceDistances {
  EffectBox localBox;
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
};

struct EffectRangeRecord {
  EffectBox box;  // in world space
  float nearDistance = 0.0f;
  float farDistance = 0.0f;
};

// The layouts the range rules read: the instance's own and the map actor's
// current one (far distance 128 when absent or not set up).
struct EffectRangeLayouts {
  std::int32_t ownKind = 0;
  float ownFarDistance = kDefaultLayoutFarDistance;
  float currentFarDistance = kDefaultLayoutFarDistance;
};

// The range record of an effect: far limited by the own layout's far
// distance (0 takes it) except on the whole-map low layout, which instead
// limits the near distance by the current layout's far distance; negative
// values store 0. `blockTransformed` is the box already in world space.
EffectRangeRecord MakeEffectRangeRecord(const EffectResourceDistances& reported,
                                        const EffectBox& blockTransformed, const EffectRangeLayouts& layouts);
// Out of range: farther than far + bias from the nearest point of the box,
// or nearer than max(near - bias, 0) less the box diagonal.
bool IsEffectOutOfRange(const EffectRangeRecord& range, const KindVector& camera, float bias);

// One fade of an effect resource: where it starts, over what width, and an
// offset.
struct EffectFadeTriple {
  float start = 0.0f;
  float width = 0.0f;
  float offset = 0.0f;
};

// The effect resource's fade parameter block, read and written as one.
struct EffectFadeBlock {
  EffectFadeTriple nearFade;
  EffectFadeTriple farFade;
};

// The effect resource of an effect base object as the kinds read it.
class IKindEffectResource {
 public:
  virtual ~IKindEffectResource() = default;
  // The resource's local box of the effect an instance starts (its item) and
  // its near and far distances; false while the resource cannot tell.
  virtual bool GetDistances(std::uint32_t item, EffectResourceDistances& out) const = 0;
  // False when the resource has no fade parameter block.
  virtual bool GetFadeParameters(EffectFadeBlock& out) const = 0;
  virtual void SetFadeParameters(const EffectFadeBlock& block) = 0;
};

// The fade block fitted to the layout: on the whole-map low layout the near
// fade starts where the current layout's far distance ends (when its start is
// 0 or would lie inside that distance); on any other layout the far fade
// ends within the own layout's far distance (when its start is 0 or its end
// lies beyond it). Weather and sky layouts keep the block. Answers whether
// the block changed.
bool FitEffectFadeBlock(EffectFadeBlock& block, const EffectRangeLayouts& layouts);
// The same on the resource's own block, written back; nothing without one.
void AdaptEffectFadeDistances(IKindEffectResource* resource, const EffectRangeLayouts& layouts);
// The resource's report for `item`; none without a resource or a report.
std::optional<EffectResourceDistances> ReportEffectDistances(const IKindEffectResource* resource,
                                                             std::uint32_t item);

// Where a lit effect instance stands when its local lights are chosen: its
// layout's kind, the translation of its world matrix, its layout and block
// (the keys the local lights' owners carry) and the lights it names (0 to 2).
struct EffectLightPlace {
  std::int32_t layoutKind = kWeatherLayoutKind;
  KindVector position{};
  const void* layout = nullptr;
  const void* block = nullptr;
  std::vector<YORB::Ulka::Engine::Dw::Renderer::LightNode*> named;
};

// The instance is one of the weather's lit instances while it is bound: when
// its own light set is bound, the collection refills that set from the
// weather environment's light set and adds the local lights chosen for it.
class TalmereVfxInstanceObjectProperty : public Environment::ILocalLightClient {
 public:
  // layoutKey names the owning layout for the weather manager.
  TalmereVfxInstanceObjectProperty(std::string_view instanceId, const void* layoutKey, IKindEffect* effect);

  bool NeedsGlobalTimeUpdate() const { return interiorBound_; }
  // The engine's frame for the effect, then the weather alpha.
  void UpdateGlobalTime(const IKindWeather* weather) { UpdateWeatherAlpha(weather); }
  bool IsInteriorBound() const { return interiorBound_; }

  // Weather alpha 0, limit 1; a weather layout's effect starts invisible.
  void ApplyInitialAlpha(const IKindWeather* weather);
  // The frame's alpha of a weather layout's effect.
  void UpdateWeatherAlpha(const IKindWeather* weather);

  // Computes the range record once (when `reported` is given: the block is
  // ready and the effect resource exists) and answers whether it limits.
  bool HasRangeLimits(const std::optional<EffectResourceDistances>& reported,
                      const EffectBox& blockTransformed, const EffectRangeLayouts& layouts);
  bool IsOutOfRange(const KindVector& camera, float bias) const;

  // The effects the instance made besides the primary one.
  void AddEffect(IKindEffect* effect);
  // The primary effect's draw object and that of every additional effect
  // that has one; false without the primary one's.
  bool SetDrawEnvironment(const void* environment);
  // As SetDrawEnvironment with the light set, which is then recorded.
  bool SetLightSet(const void* lightSet);
  const void* GetRecordedLightSet() const { return lightSet_; }
  // The option word on every effect of the instance.
  void ApplyOption(std::uint32_t option);
  IKindEffectDrawObject* GetPrimaryDrawObject() const;

  // Bracket the time the effect exists: Bind starts a weather layout's
  // effect invisible and clears the draw environment; Unbind clears it.
  void Bind(const IKindWeather* weather);
  void Unbind();

  // Local lights. The reader tells where the instance stands (none: it is
  // never lit).
  void SetLightPlaceReader(std::function<EffectLightPlace()> reader) { placeReader_ = std::move(reader); }
  // Joins the weather's lit instances and has its lights chosen at once;
  // leaving is the reverse.
  void JoinLitInstances(IKindWeather& weather);
  void LeaveLitInstances(IKindWeather& weather);
  bool IsLitInstance() const { return lit_; }
  // The own light set takes the weather environment's lights (none: empty)
  // and is handed to the effects; it stays bound while no other set is.
  void BindOwnLightSet(const YORB::Ulka::Engine::Dw::Renderer::LightSet* weatherLights);
  bool IsOwnLightSetBound() const { return lightSet_ == &ownLightSet_ && lightSet_ != nullptr; }
  const YORB::Ulka::Engine::Dw::Renderer::LightSet& GetOwnLightSet() const { return ownLightSet_; }
  // Skipped (false) unless the own light set is bound and the layout is a
  // map layout (not weather, sky or the whole-map low layout): the own set
  // is refilled and is the target; filter mode 2 over the instance's layout,
  // its named lights first, as many lights as it names.
  bool PrepareLocalLightQuery(const Environment::WeatherManager& weather,
                              Environment::LocalLightQuery& query) override;
  const std::optional<EffectRangeRecord>& GetRange() const { return range_; }

  float GetWeatherAlpha() const { return weatherAlpha_; }
  float GetAlphaLimit() const { return alphaLimit_; }

 private:
  void ApplyColor();

  bool interiorBound_;
  const void* layoutKey_;
  IKindEffect* effect_;
  float weatherAlpha_ = 0.0f;
  float alphaLimit_ = 1.0f;
  std::optional<EffectRangeRecord> range_;
  std::vector<IKindEffect*> additional_;
  const void* lightSet_ = nullptr;
  YORB::Ulka::Engine::Dw::Renderer::LightSet ownLightSet_;
  const YORB::Ulka::Engine::Dw::Renderer::LightSet* weatherLights_ = nullptr;
  std::function<EffectLightPlace()> placeReader_;
  bool lit_ = false;
};

// What the application effect base object reaches of the instance it binds.
class IKindVfxInstance {
 public:
  virtual ~IKindVfxInstance() = default;
  virtual bool GetInitTypeSpecOnResBound() const = 0;
  // The engine kind's build; false while the resources are not ready.
  virtual bool BuildInstance() = 0;
  // True when the instance belongs to a unit tree whose owning instance is hidden.
  virtual bool IsUnitOwnerHidden() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // The block's effect distance adaptation for this instance.
  virtual void AdaptEffectDistances() = 0;
  virtual TalmereVfxInstanceObjectProperty* GetProperty() = 0;
};

// The application effect base object's instance hooks.
class TalmereVfxBaseObject {
 public:
  // Builds, hides an effect of a hidden unit tree, adapts the distances and
  // binds; an effect whose build fails does none of that. Answers whether it bound.
  static bool OnInstanceBound(IKindVfxInstance& instance, const IKindWeather* weather);
  static void OnInstanceReleased(IKindVfxInstance& instance);
};

}  // namespace Application::Scene::Actor::Map::Kinds
