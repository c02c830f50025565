#pragma once

// The light-node and fog-parameter clips of weather layouts: the engine's
// light and fog clips with two biased copies beside the animated base
// values, a character copy and an effect copy, each scaled every frame by
// colour curves of its own ("CharaBias", "VfxBias": channels tx, ty, tz). The
// weather and draw-environment code reads the three copies.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Lay/CutClips/FogParamClip.h"
#include "src/Lay/CutClips/LightClip.h"

namespace Application::Scene::Cut::Clip {

using LightNode = YORB::Ulka::Engine::Dw::Renderer::LightNode;

class TalmereLightNodeClip : public YORB::Ulka::Engine::Lay::CutClips::LightClip,
                             public YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObjectListener {
 public:
  // The curve resource of the light record's fixed part.
  static constexpr std::size_t kCurveResourceOffset = 26;
  // Fields after the light record's fixed 32 bytes.
  static constexpr std::size_t kEffectRelativeOffset = 32;
  static constexpr std::size_t kLightIdOffset = 36;
  static constexpr std::size_t kNameIndexOffset = 40;
  static constexpr std::size_t kEnvironmentFlagOffset = 44;
  static constexpr std::size_t kExtendedSize = 48;
  static constexpr std::int32_t kFindByName = -1;

  TalmereLightNodeClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereLightNodeClip() override;
  TalmereLightNodeClip(const TalmereLightNodeClip&) = delete;
  TalmereLightNodeClip& operator=(const TalmereLightNodeClip&) = delete;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void BindLight(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnInstanceObjectReleased(LayoutInstance* object) override;

  // The bound light node (null while unbound) and its two copies.
  LightNode* GetBoundLightNode() const { return GetLightNode(); }
  const LightNode& GetCharaLightNode() const { return chara_; }
  const LightNode& GetVfxLightNode() const { return vfx_; }
  std::int32_t GetEnvironmentFlag() const;
  LayoutInstance* GetListenedInstance() const { return listened_; }

 private:
  std::int32_t ExtendedField(std::size_t offset, std::int32_t fallback) const;
  void Listen(LayoutInstance* instance);
  void Bind(LayoutInstance* instance);

  // The layout under set-up when the clip was built, searched by name.
  LayoutManagerApi* layout_;
  LightNode chara_;
  LightNode vfx_;
  LayoutInstance* listened_ = nullptr;
};

// The layout variant of the light-node clip, and the four light kinds
// under their layout class names (each adds only its name).
class LayTalmereLightNodeClip : public TalmereLightNodeClip {
 public:
  using TalmereLightNodeClip::TalmereLightNodeClip;
};
#define TALMERE_LAYOUT_LIGHT_CLIP(Name)                                                      \
  class Name : public LayTalmereLightNodeClip {                                              \
   public:                                                                                   \
    static constexpr const char* kName = #Name;                                              \
    Name(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type) \
        : LayTalmereLightNodeClip(data, type) {}                                             \
    ~Name() override = default;                                                              \
    Name(const Name&) = delete;                                                              \
    Name& operator=(const Name&) = delete;                                                   \
  }
TALMERE_LAYOUT_LIGHT_CLIP(LayTalmereAmbientLightClip);
TALMERE_LAYOUT_LIGHT_CLIP(LayTalmereDirectionalLightClip);
TALMERE_LAYOUT_LIGHT_CLIP(LayTalmerePointLightClip);
TALMERE_LAYOUT_LIGHT_CLIP(LayTalmereSpotLightClip);
#undef TALMERE_LAYOUT_LIGHT_CLIP

class TalmereFogParamClip : public YORB::Ulka::Engine::Lay::CutClips::FogParamClip {
 public:
  static constexpr std::size_t kFogNameOffset = 36;
  // The name runs up to the flag at 68: at most 32 bytes.
  static constexpr std::size_t kFogNameSize = 32;
  static constexpr std::size_t kEffectRelativeOffset = 68;

  TalmereFogParamClip(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type);
  ~TalmereFogParamClip() override = default;
  TalmereFogParamClip(const TalmereFogParamClip&) = delete;
  TalmereFogParamClip& operator=(const TalmereFogParamClip&) = delete;

  void OnEnter(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;

  IWeatherLayoutClipTarget* GetWeatherLayout() const { return weather_; }
  const FogBiasBlock& GetCharaBlock() const { return chara_; }
  const FogBiasBlock& GetVfxBlock() const { return vfx_; }
  const char* GetFogName() const { return name_; }

 private:
  bool EffectRelative() const;

  LayoutManagerApi* layout_;
  LayoutCurves bias_;
  IWeatherLayoutClipTarget* weather_ = nullptr;
  FogBiasBlock chara_;
  FogBiasBlock vfx_;
  char name_[kFogNameSize + 1] = {};
};

class LayTalmereFogParamClip : public TalmereFogParamClip {
 public:
  static constexpr const char* kName = "LayTalmereFogParamClip";
  using TalmereFogParamClip::TalmereFogParamClip;
};

}  // namespace Application::Scene::Cut::Clip
