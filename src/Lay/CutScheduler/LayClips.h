#pragma once

// The clip kinds a layout time line may use that are the engine's own clips
// under a layout name: each derives from the engine clip and changes nothing
// but its class, except the environment-map clip, which also listens to the
// layout it was built in.

#include "src/Cut/Plugins/FogParamClip.h"
#include "src/Cut/Plugins/LightKindClips.h"
#include "src/Cut/Plugins/MessageValueClips.h"
#include "src/Cut/Plugins/MovementClips.h"
#include "src/Cut/Plugins/ObjectClips.h"
#include "src/Cut/Plugins/TransformClip.h"
#include "src/Cut/Plugins/WindClips.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Lay/Interfaces/ILayoutManagerListener.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip {

namespace Plugins = Engine::Cut::Plugins;
using ClipType = Engine::Cut::Scheduler::ClipType;

// kName is the name the layout scheduler registers the kind under.
#define CORVANE_LAYOUT_CLIP(Name, Base, RegistryName)                          \
  class Name : public Plugins::Base {                                          \
   public:                                                                     \
    static constexpr const char* kName = RegistryName;                         \
    Name(const std::uint8_t* data, const ClipType* type) : Base(data, type) {} \
    ~Name() override = default;                                                \
    Name(const Name&) = delete;                                                \
    Name& operator=(const Name&) = delete;                                     \
  }

CORVANE_LAYOUT_CLIP(LayGetNumberClip, GetNumberClip, "GetNumberClip");
CORVANE_LAYOUT_CLIP(LayRandomClip, RandomClip, "RandomClip");
CORVANE_LAYOUT_CLIP(LayShowHideClip, ShowHideClip, "ShowHideClip");
CORVANE_LAYOUT_CLIP(LayMovePosClip, MovePosClip, "LayMovePosClip");
CORVANE_LAYOUT_CLIP(LaySetPosClip, SetPosClip, "LaySetPosClip");
CORVANE_LAYOUT_CLIP(LayTransformClip, TransformClip, "LayTransformClip");
CORVANE_LAYOUT_CLIP(LayAmbientLightClip, AmbientLightClip, "LayAmbientLightClip");
CORVANE_LAYOUT_CLIP(LayDirectionalLightClip, DirectionalLightClip, "LayDirectionalLightClip");
CORVANE_LAYOUT_CLIP(LayPointLightClip, PointLightClip, "LayPointLightClip");
CORVANE_LAYOUT_CLIP(LaySpotLightClip, SpotLightClip, "LaySpotLightClip");
CORVANE_LAYOUT_CLIP(LayFogParamClip, FogParamClip, "LayFogParamClip");
CORVANE_LAYOUT_CLIP(LayWindParamClip, WindParamClip, "LayWindParamClip");

#undef CORVANE_LAYOUT_CLIP

// The engine environment-map clip that also listens to the layout it was
// built in: when that layout is torn down, the clip resolves its maps again
// (and, the layout being gone, waits without one).
class LayEnvMapClip : public Plugins::EnvMapClip, public Parvel::ILayoutManagerListener {
 public:
  static constexpr const char* kName = "LayEnvMapClip";
  LayEnvMapClip(const std::uint8_t* data, const ClipType* type);
  ~LayEnvMapClip() override;
  LayEnvMapClip(const LayEnvMapClip&) = delete;
  LayEnvMapClip& operator=(const LayEnvMapClip&) = delete;

  void OnFinalize(Parvel::Layout::ILayoutManager* manager) override;
  // The layout it listens to; null after that layout's teardown.
  Parvel::LayoutManager* GetListenedLayout() const { return listened_; }

 private:
  Parvel::LayoutManager* listened_ = nullptr;
};

// Registers (name, creator) of each kind; a name already registered keeps
// its first creator.
void RegistLayGetNumberClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayRandomClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayShowHideClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayMovePosClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLaySetPosClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayTransformClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayAmbientLightClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayDirectionalLightClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayPointLightClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLaySpotLightClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayEnvMapClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayFogParamClip(Engine::Cut::Scheduler::ClipFactory& registry);
void RegistLayWindParamClip(Engine::Cut::Scheduler::ClipFactory& registry);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip
