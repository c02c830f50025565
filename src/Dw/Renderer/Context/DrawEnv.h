#pragma once

// The surroundings a group of drawables is lit and fogged with: a light set
// and an embedded light environment, a fog set (a base fog and up to seven
// fogs that depend on the viewing direction), four vertical-fog vectors, 32
// environment cube maps, the wind, an active byte and a name. Drawables and
// the draw context hold plain pointers to environments; the owners (map
// layout, weather, cut-scene code, characters) keep them alive.

#include <cstdint>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Context/DrawEnvFog.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class LightSet;
class TextureResourceNode;

class DrawEnv : public DwMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
  static constexpr std::uint32_t kGuard = 0x44524556;  // "VERD" in memory order
  static constexpr std::int32_t kMaxFogs = DrawEnvFogSet::kEntries;
  static constexpr std::int32_t kCubeMapSlots = 32;

  explicit DrawEnv(bool ownsWindPowerSets);
  ~DrawEnv() override;
  DrawEnv(const DrawEnv&) = delete;
  DrawEnv& operator=(const DrawEnv&) = delete;

  // Everything but the fog source; the wind is assigned (power sets shared,
  // ownership as constructed).
  void Copy(const DrawEnv& other);

  // The base stores the pointer; derived environments may keep a copy.
  virtual void SetName(const char* text) { name_ = text; }
  const char* GetName() const { return name_; }

  LightSet* GetLightSet() const { return lightSet_; }
  void SetLightSet(LightSet* set) { lightSet_ = set; }
  LightEnv* GetLightEnv() { return &lightEnv_; }
  const LightEnv* GetLightEnv() const { return &lightEnv_; }

  const void* GetFogSource() const { return fogSource_; }
  void SetFogSource(const void* source) { fogSource_ = source; }

  std::int32_t GetFogCount() const { return fogs_.count; }
  // Counts outside 0-8 are refused (false, count unchanged).
  bool SetFogCount(std::int32_t n);
  // Null outside 0-7.
  DrawEnvFog* GetFog(std::int32_t i);
  const DrawEnvFog* GetFog(std::int32_t i) const;
  DrawEnvFog* GetFogs() { return fogs_.entries; }
  DrawEnvFogSet* GetFogBlock() { return &fogs_; }
  const DrawEnvFogSet* GetFogBlock() const { return &fogs_; }
  // Entry setters ignore entries outside 0-7.
  void SetFogColour(std::int32_t i, const Math::Vector& colour);
  void SetFogParameters(std::int32_t i, float nearDistance, float farDistance, float parameter);
  void SetFogDirection(std::int32_t i, const Math::Vector& direction);
  void SetFogSpread(std::int32_t i, float spread);
  // Entry 0, and the count becomes 1.
  void SetSingleFogColour(const Math::Vector& colour);
  void SetSingleFogParameters(float nearDistance, float farDistance, float parameter);
  const DrawEnvFog& GetEvaluatedFog() const { return evaluatedFog_; }

  // Null outside 0-31; setting outside 0-31 is ignored (false).
  TextureResourceNode* GetCubeMap(std::int32_t slot) const;
  bool SetCubeMap(std::int32_t slot, TextureResourceNode* node);

  WindParameter* GetWindParameter() { return &wind_; }
  const WindParameter* GetWindParameter() const { return &wind_; }
  void UpdateWind(Common::FrameTicks elapsed) { wind_.Update(elapsed); }

  std::uint8_t GetFlags() const { return active_; }
  void SetFlags(std::uint8_t flags) { active_ = flags; }

  void SetVerticalFogRange(const Math::Vector& v) { verticalFogRange_ = v; }
  void SetVerticalFogTopColor(const Math::Vector& v) { verticalFogTop_ = v; }
  void SetVerticalFogMidColor(const Math::Vector& v) { verticalFogMid_ = v; }
  void SetVerticalFogBottomColor(const Math::Vector& v) { verticalFogBottom_ = v; }
  const Math::Vector* GetVerticalFogRange() const { return &verticalFogRange_; }
  const Math::Vector* GetVerticalFogTopColor() const { return &verticalFogTop_; }
  const Math::Vector* GetVerticalFogMidColor() const { return &verticalFogMid_; }
  const Math::Vector* GetVerticalFogBottomColor() const { return &verticalFogBottom_; }

  // Evaluates the fog for the context's view direction: the environment's
  // fog set when it has entries and the fog switch is on, else the context's
  // default set. The result goes into the evaluated fog and the context's
  // fog colour, near, far and parameter.
  void Apply(DrawContext& context);

  std::uint32_t GetHeadGuard() const { return headGuard_; }
  std::uint32_t GetTailGuard() const { return tailGuard_; }

  // The one process-wide draw-environment fog switch (default on): camera
  // and post-effect code turn it off while they override the fog.
  static void SetFogSwitch(bool on);
  static bool GetFogSwitch();

 private:
  static bool ValidFog(std::int32_t i) { return i >= 0 && i < kMaxFogs; }

  std::uint32_t headGuard_ = kGuard;
  DrawEnvFogSet fogs_;
  const void* fogSource_ = nullptr;
  LightEnv lightEnv_;
  LightSet* lightSet_ = nullptr;
  DrawEnvFog evaluatedFog_;
  TextureResourceNode* cubeMaps_[kCubeMapSlots] = {};
  WindParameter wind_;
  std::uint8_t active_ = 0;
  const char* name_ = nullptr;
  std::uint32_t tailGuard_ = kGuard;
  Math::Vector verticalFogRange_{0.0f, -5.0f, -10.0f, 1.0f};
  Math::Vector verticalFogTop_{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector verticalFogMid_{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector verticalFogBottom_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
