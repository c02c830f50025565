#pragma once

// The clip kinds a layout time line may use that are the engine's own clips
// under a layout name: each derives from the engine clip and changes nothing
// but its class, except the environment-map clip, which also listens to the
// layout it was built in.

#include "src/Cut/Plugins/Actor/MovementClips.h"
#include "src/Cut/Plugins/Actor/ObjectClips.h"
#include "src/Cut/Plugins/Actor/TransformClip.h"
#include "src/Cut/Plugins/Flow/MessageValueClips.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Lay/CutClips/FogParamClip.h"
#include "src/Lay/CutClips/LightKindClips.h"
#include "src/Lay/CutClips/WindClips.h"
#include "src/Lay/Interfaces/ILayoutManagerListener.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Clip {

using ClipType = Engine::Cut::Scheduler::ClipType;

// kName is the name the layout scheduler registers the kind under.
#define CORVANE_LAYOUT_CLIP(Name, Base, RegistryName)                          \
  class Name : public Base {                                                   \
   public:                                                                     \
    static constexpr const char* kName = RegistryName;                         \
    Name(const std::uint8_t* data, const ClipType* type) : Base(data, type) {} \
    ~Name() override = default;                                                \
    Name(const Name&) = delete;                                                \
    Name& operator=(const Name&) = delete;                                     \
  }

CORVANE_LAYOUT_CLIP(LayGetNumberClip, Engine::Cut::Plugins::GetNumberClip, "GetNumberClip");
CORVANE_LAYOUT_CLIP(LayRandomClip, Engine::Cut::Plugins::RandomClip, "RandomClip");
CORVANE_LAYOUT_CLIP(LayShowHideClip, Engine::Cut::Plugins::ShowHideClip, "ShowHideClip");
CORVANE_LAYOUT_CLIP(LayMovePosClip, Engine::Cut::Plugins::MovePosClip, "LayMovePosClip");
CORVANE_LAYOUT_CLIP(LaySetPosClip, Engine::Cut::Plugins::SetPosClip, "LaySetPosClip");
CORVANE_LAYOUT_CLIP(LayTransformClip, Engine::Cut::Plugins::TransformClip, "LayTransformClip");
CORVANE_LAYOUT_CLIP(LayAmbientLightClip, CutClips::AmbientLightClip, "LayAmbientLightClip");
CORVANE_LAYOUT_CLIP(LayDirectionalLightClip, CutClips::DirectionalLightClip, "LayDirectionalLightClip");
CORVANE_LAYOUT_CLIP(LayPointLightClip, CutClips::PointLightClip, "LayPointLightClip");
CORVANE_LAYOUT_CLIP(LaySpotLightClip, CutClips::SpotLightClip, "LaySpotLightClip");
CORVANE_LAYOUT_CLIP(LayFogParamClip, CutClips::FogParamClip, "LayFogParamClip");
CORVANE_LAYOUT_CLIP(LayWindParamClip, CutClips::WindParamClip, "LayWindParamClip");

#undef CORVANE_LAYOUT_CLIP

// The engine environment-map clip that also listens to the layout it was
// built in: when that layout is torn down, the clip resolves its maps again
// (and, the layout being gone, waits without one).
class LayEnvMapClip : public CutClips::EnvMapClip, public Parvel::ILayoutManagerListener {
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
